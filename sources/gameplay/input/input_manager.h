#pragma once
// The battle input: turns touches on the battle map into taps, selection and drags of map
// objects. The map objects' script objects decide what a touch means ("getInside",
// "singleTapped", "canDrag", ...). Main thread only.

#include <glm/vec2.hpp>

#include "core/input_event.h"

class GameLuaObject;

namespace input_manager {

// Clears the input state and the selection (without script calls).
void reset();
// Event 128, kind 0.
void onTouch(const app::InputEvent& event);
// Event 128, kind 1; `passToCamera` (starts true) is cleared when the input keeps the touch.
void onTouchMove(const app::InputEvent& event, bool& passToCamera);
// Event 128, kind 2: taps, selection and the end of a drag.
void onUntouch(const app::InputEvent& event);
// Per frame, the hold step.
void update(float dt);

// Selects `object` (null clears): the previous one gets "setSelected"(false) (and
// "establishHere" in the own base), the new one "setSelected"(true).
void selectObject(GameLuaObject* object);
GameLuaObject* getSelectedObject();

// Installs the map objects' destruction hook that drops a destroyed selection.
void init();

}  // namespace input_manager
