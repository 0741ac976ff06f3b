#pragma once
// The battle input: turns touches on the battle map into taps, selection and drags of map
// objects, and during an attack into spawns of units, heroes and mercenaries, technology
// aims and spawn-zone choices. The map objects' script objects decide what a touch means
// ("getInside", "singleTapped", "canDrag", ...); what it causes goes to script procedures
// ("spawnUnit", "useTech", ...). Everything runs between battle steps (input events and the
// per-frame update), so a spawn enters the battle at a step boundary. Main thread only.

#include <cstdint>
#include <glm/vec2.hpp>

#include "core/input_event.h"

class GameLuaObject;

namespace gameAPI {
struct ScriptArg;
}

namespace input_manager {

// Spawn type values beside the unit types.
constexpr int32_t kSpawnMercenaries = 101;
constexpr int32_t kSpawnHeroBase = 1000;
constexpr int32_t kSpawnZones = 5000;

// Clears the input state and the selection (without script calls); the touch cells stay.
void reset();
// Event 128, kind 0.
void onTouch(const app::InputEvent& event);
// Event 128, kind 1; `passToCamera` (starts true) is cleared when the input keeps the touch.
void onTouchMove(const app::InputEvent& event, bool& passToCamera);
// Event 128, kind 2: spawn zones, taps, spawns, the technology's end, the end of a drag.
void onUntouch(const app::InputEvent& event);
// Per frame: hold-to-spawn and the robomine preview.
void update(float dt);

// Selects `object` (null clears): the previous one gets "setSelected"(false) (and
// "establishHere" in the own base), the new one "setSelected"(true).
void selectObject(GameLuaObject* object);
GameLuaObject* getSelectedObject();

void spawnUnitAt(glm::vec2 cell, bool fromTap);
// The script's landing of a tap's unit, in one call: the session records the spawn from
// the group the tap was checked against (another call finds the first group of the type
// with units left), then the map object "unit" stands on the whole cell under `cell`.
// Null after a logged error (no session, no units left, a cell that is no number, the
// session or the scripts refusing); `level` and `left` get the group's level and the
// units it has left.
GameLuaObject* landUnit(int32_t unitType, glm::vec2 cell, int32_t& level, int32_t& left);
// Test hook: how often spawns read the army's counts since the process started.
int32_t countChecks();
void spawnHeroAt(int32_t slot, glm::vec2 cell);
void spawnMercenariesAt(glm::vec2 cell);
void useTech(glm::vec2 mapPoint);
// A free spawn cell at or near `cell` for a unit of `places`; may move `cell`.
bool findSpawnCell(glm::vec2& cell, int32_t places);
// The places the whole mercenary army takes; -1 (logged) when it takes none.
int32_t getMercenaryPlaces();

// The script globals' state.
void setSpawnType(int32_t type);
int32_t getSpawnType();
void setTechType(int32_t type);
int32_t getTechType();
void selectScrollElement(int32_t index);
void setPrebuilderMode();
bool isPrebuilderMode();
bool isBuilderMode();
// The latest cell given to the placed building in prebuilder mode ((-1, -1) none).
glm::vec2 getPrebuilderCell();

// The script procedures the input reports to, installed by the script layer. `table` may
// be null; otherwise the function is taken from that global table when it exists, else
// from the globals. A failed call is logged by the script side and the input goes on.
struct ScriptProcs {
    void (*call)(const char* table, const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) = nullptr;
    // Whether the global table `table` holds a function `name`.
    bool (*hasFunction)(const char* table, const char* name) = nullptr;
};
void setScriptProcs(const ScriptProcs& procs);
ScriptProcs scriptProcs();

// A space spawn zone as the input reads it.
struct SpawnZone {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool used = false;
    bool selected = false;
};
// Where the input reads and toggles the space spawn zones: their count, one zone by index
// (false for an index beyond the list) and the selection. Empty: the space base's zones.
struct SpawnZones {
    int32_t (*count)() = nullptr;
    bool (*get)(int32_t index, SpawnZone& zone) = nullptr;
    void (*setSelected)(int32_t index, bool selected) = nullptr;
};
void setSpawnZones(const SpawnZones& zones);
// The zone a tap on `cell` toggles: the largest containing one (the earlier on ties, never
// one of area 0); -1 when none contains it or a containing zone is used already.
int32_t pickSpawnZone(const SpawnZone* zones, int32_t count, int32_t cellX, int32_t cellY);

// The performance counter the tap timing reads (null: the platform's).
void setTickSource(int64_t (*ticks)());

// Installs the map objects' destruction hook that drops a destroyed selection, the
// technologies' view of the spawn choice, and (once) the script globals "input_*".
void init();

}  // namespace input_manager
