#pragma once
// Landing zones of an attack on a space base: strips of empty space along the platforms'
// sides, marked on screen, that the attacker selects before his army lands. A selected zone
// becomes walkable ground; once as many zones are selected as the attack allows, the others
// go away. Built for each attack or replay on a space base, torn down with the map.

#include <cstdint>

namespace battle {
struct ViewSprite;
}

namespace space_spawn_zone {

// The marker grid: kCells x kCells markers, each over 2 x 2 map cells.
constexpr int32_t kCells = 42;

struct SpawnZone {
    int32_t x = 0;  // first map column and row
    int32_t y = 0;
    int32_t width = 0;  // in map cells
    int32_t height = 0;
    bool used = false;  // made walkable
    bool selected = false;
};

struct SpawnZoneCell {
    int32_t zoneCount = 0;      // zones over this marker
    int32_t selectedCount = 0;  // selected zones over it
    battle::ViewSprite* sprite = nullptr;
};

// Builds the zones along the platforms of the current grid and their markers (after reset).
// `platformLimit`: how many zones the attack lets the attacker select.
void init(int32_t platformLimit);
// No zones, no markers, markers visible again.
void reset();
// Selects or deselects a zone; selecting tells the scripts ("spawnSelectedSpaceZone") and
// removes the unselected zones once the attack's platform limit is reached.
void setZoneSelected(int32_t index, bool selected);

int32_t getNumZones();
// Null for an index out of range.
const SpawnZone* getZone(int32_t index);
// Marker (i, j); null outside the grid or before init.
const SpawnZoneCell* getCell(int32_t i, int32_t j);
int32_t getSelectedZoneCount();

// Shows or hides the markers of unselected cells; gives its argument back (script global
// "space_spawn_zone_setIsSpawnZoneAppeared").
bool setIsSpawnZoneAppeared(bool visible);
bool isSpawnZoneAppeared();

}  // namespace space_spawn_zone
