#pragma once
// The battle camera: which part of the battle map is on screen and at what zoom. Its
// position P is the renderer's view centre (the map point at the view centre times the
// scale) and its scale is the scale of the battle render layer (sprite layers -4000 to
// 6000), so a sprite of that layer placed at map point m is drawn at worldToScreen(m).
// Main thread only.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/input_event.h"

namespace camerakrv {

enum Action : int32_t { aAnimate = 1, aForce = 2, numActions = 3 };
constexpr int32_t kLayerMin = -4000;
constexpr int32_t kLayerMax = 6000;

// Game start: scale 0.5, createLayer, reset, clearMotion and the resize handler for
// event 20, in this order. Undone by shutdown.
void init();
// Registers the battle render layer (sprite layers -4000 to 6000, scale 1.0; one left over
// is removed first), sets its scale and the 3D sound distance scale from the camera scale,
// and gives its key.
int32_t createLayer();
// Unregisters the resize handler and removes the battle layer.
void shutdown();
// The battle layer's key in the renderer's layer-scale registry; -1 without one.
int32_t getLayer();

// Re-derives the scale limits from the view size, keeps the scale within them and the
// position on the map.
void reset();
// Clears velocity, scroll keys, target position, following, slow and frozen.
void clearMotion();
// Handler of event 20 (render size changed).
void onResize(uint8_t id, void* data);
void registerResizeHandler();
void unregisterResizeHandler();

// Moves toward (x, y) (clamped to the map); aForce moves at once, others ease in update.
void setPos(float x, float y, int32_t action);
void setPosImmediate(float x, float y);
glm::vec2 getPos();

// The scale limited to the camera's range, keeping the screen point `pivot` still (in
// centre mode `pivot` is the map point brought to the view centre).
void applyScale(float scale, glm::vec2 pivot);
// The scale before any limits (game start sets 0.5 before reset clamps it).
void setScale(float scale);
float getScale();
float getMinScale();
float getMaxScale();
float getScalePrc();
// Target scale, with the screen point kept still; aForce applies it at once.
void setTargetScale(float scale, glm::vec2 screenCentre, int32_t action);
// Target scale easing around the map point `centre`, kept at the view centre.
void setTargetScaleAndCenter(float scale, glm::vec2 centre);
void setSlow(bool slow);
void setFrozen(bool frozen);
void setFollowingArmy(bool on);
bool isPanning();

glm::vec2 screenToWorld(glm::vec2 screen);
glm::vec2 worldToScreen(glm::vec2 world);

// Per frame: scroll keys, inertia and easing.
void update(float dt);
// Touches, wheel and arrow keys of event 128.
void onTouch(const app::InputEvent& event);

}  // namespace camerakrv
