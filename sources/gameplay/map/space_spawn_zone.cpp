#include "sources/gameplay/map/space_spawn_zone.h"

#include <algorithm>
#include <vector>

#include <glm/vec2.hpp>

#include "core/prerequisites.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"

namespace space_spawn_zone {

namespace {

constexpr int32_t kPlatformSize = 10;
constexpr int32_t kStripDepth = 4;
constexpr float kMarkerAlpha = 0.6f;

std::vector<SpawnZone> gSpawnZones;
std::vector<SpawnZoneCell> gSpawnZoneCells;
int32_t gSelectedZoneCount = 0;
bool gSpawnZonesVisible = true;
int32_t gPlatformLimit = 0;

// Free: inside the grid and under no space platform.
bool isFree(int32_t column, int32_t row) {
    map::Grid* grid = pathfinder::getGrid();
    const map::GridNode* node = grid ? grid->node(column, row) : nullptr;
    return node && !node->platform;
}

void showUnselected(SpawnZoneCell& cell) {
    battle::view().setColor(cell.sprite, 0.4f, 1.f, 0.f, kMarkerAlpha);
}

void showSelected(SpawnZoneCell& cell) { battle::view().setColor(cell.sprite, 1.f, 1.f, 1.f, 1.f); }

// Calls `f` for each marker cell over the zone's free cells (index checked).
template <class F>
void forEachMarker(const SpawnZone& zone, F&& f) {
    for (int32_t i = zone.x / 2; i < (zone.x + zone.width) / 2; ++i) {
        for (int32_t j = zone.y / 2; j < (zone.y + zone.height) / 2; ++j) {
            if (!isFree(2 * i, 2 * j)) continue;
            const int32_t index = i + j * kCells;
            if (i < 0 || j < 0 || i >= kCells || index >= int32_t(gSpawnZoneCells.size())) {
                QUV_ASSERT_AT(__FILE__, __LINE__, "Invalid cell index!");
                continue;
            }
            f(gSpawnZoneCells[size_t(index)], i, j);
        }
    }
}

// The zone over the free cells of one strip: the bounding box of those cells.
void addStrip(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow) {
    bool any = false;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            if (!isFree(column, row)) continue;
            if (!any) {
                minX = maxX = column;
                minY = maxY = row;
                any = true;
            }
            minX = std::min(minX, column);
            maxX = std::max(maxX, column);
            minY = std::min(minY, row);
            maxY = std::max(maxY, row);
        }
    }
    if (!any) return;
    SpawnZone zone;
    zone.x = minX;
    zone.y = minY;
    zone.width = maxX - minX + 1;
    zone.height = maxY - minY + 1;
    gSpawnZones.push_back(zone);
}

void addMarkers(const SpawnZone& zone) {
    forEachMarker(zone, [](SpawnZoneCell& cell, int32_t i, int32_t j) {
        ++cell.zoneCount;
        if (cell.sprite) return;
        const glm::vec2 screen = map::toScreen(2.f * float(i) + 0.5f, 2.f * float(j) + 0.5f);
        cell.sprite = battle::view().createSprite("platform_spawn_zone", int32_t(screen.y) + 850);
        if (!cell.sprite) return;
        battle::view().setPosition(cell.sprite, screen);
        showUnselected(cell);
    });
}

void removeZone(size_t index) {
    forEachMarker(gSpawnZones[index], [](SpawnZoneCell& cell, int32_t, int32_t) {
        if (cell.zoneCount > 0) --cell.zoneCount;
        if (cell.zoneCount == 0 && cell.sprite) {
            battle::view().deleteSprite(cell.sprite);
            cell.sprite = nullptr;
        }
    });
    gSpawnZones.erase(gSpawnZones.begin() + std::ptrdiff_t(index));
}

void tellScripts(int32_t limit) {
    const techs_logic::Environment& env = techs_logic::getEnvironment();
    if (!env.callGlobalProc) {
        QUV_LOG_ERROR("space spawn zones: no script to tell of a selected zone\n");
        return;
    }
    const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::num(gSelectedZoneCount),
                                        gameAPI::ScriptArg::num(limit)};
    battle::checkGlobalCall("spawnSelectedSpaceZone", args);
    env.callGlobalProc("spawnSelectedSpaceZone", args, 2);
}

}  // namespace

void reset() {
    for (SpawnZoneCell& cell : gSpawnZoneCells)
        if (cell.sprite) battle::view().deleteSprite(cell.sprite);
    gSpawnZoneCells.clear();
    gSpawnZones.clear();
    gSelectedZoneCount = 0;
    gSpawnZonesVisible = true;
    gPlatformLimit = 0;
}

void init(int32_t platformLimit) {
    reset();
    gPlatformLimit = platformLimit;
    gSpawnZoneCells.assign(size_t(kCells) * kCells, SpawnZoneCell{});
    for (const glm::vec2 corner : map::getSpacePlatformPositions()) {
        const int32_t x0 = int32_t(corner.x);
        const int32_t y0 = int32_t(corner.y);
        const int32_t x1 = x0 + kPlatformSize - 1;
        const int32_t y1 = y0 + kPlatformSize - 1;
        // below, above, left, right; each cut at the map's edges
        addStrip(x0, x1, std::max(0, y0 - kStripDepth), y0 - 1);
        addStrip(x0, x1, y1 + 1, std::min(map::kGridHeight - 1, y1 + kStripDepth));
        addStrip(std::max(0, x0 - kStripDepth), x0 - 1, y0, y1);
        addStrip(x1 + 1, std::min(map::kGridWidth - 1, x1 + kStripDepth), y0, y1);
    }
    for (const SpawnZone& zone : gSpawnZones) addMarkers(zone);
}

void setZoneSelected(int32_t index, bool selected) {
    if (index < 0 || index >= int32_t(gSpawnZones.size())) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Invalid index for spawn zone!");
        return;
    }
    SpawnZone& zone = gSpawnZones[size_t(index)];
    if (zone.selected == selected) return;
    zone.selected = selected;
    forEachMarker(zone, [selected](SpawnZoneCell& cell, int32_t, int32_t) {
        if (!cell.sprite) return;
        cell.selectedCount = std::max(0, cell.selectedCount + (selected ? 1 : -1));
        if (cell.selectedCount == 0) showUnselected(cell);
        else showSelected(cell);
    });
    if (!selected) return;

    gSelectedZoneCount =
        int32_t(std::count_if(gSpawnZones.begin(), gSpawnZones.end(), [](const SpawnZone& z) { return z.selected; }));
    const int32_t limit = gPlatformLimit;
    tellScripts(limit);
    map::Grid* grid = pathfinder::getGrid();
    for (size_t i = 0; i < gSpawnZones.size();) {
        SpawnZone& z = gSpawnZones[i];
        if (z.selected) {
            z.used = true;
            for (int32_t row = z.y; row < z.y + z.height; ++row)
                for (int32_t column = z.x; column < z.x + z.width; ++column)
                    if (map::GridNode* node = grid ? grid->node(column, row) : nullptr) node->walkable = true;
            ++i;
        } else if (gSelectedZoneCount >= limit) {
            removeZone(i);
        } else {
            ++i;
        }
    }
}

int32_t getNumZones() { return int32_t(gSpawnZones.size()); }

const SpawnZone* getZone(int32_t index) {
    return index >= 0 && index < int32_t(gSpawnZones.size()) ? &gSpawnZones[size_t(index)] : nullptr;
}

const SpawnZoneCell* getCell(int32_t i, int32_t j) {
    if (i < 0 || j < 0 || i >= kCells || j >= kCells || gSpawnZoneCells.empty()) return nullptr;
    return &gSpawnZoneCells[size_t(i + j * kCells)];
}

int32_t getSelectedZoneCount() { return gSelectedZoneCount; }

bool setIsSpawnZoneAppeared(bool visible) {
    if (visible == gSpawnZonesVisible) return visible;
    gSpawnZonesVisible = visible;
    for (SpawnZoneCell& cell : gSpawnZoneCells)
        if (cell.sprite && cell.selectedCount <= 0) battle::view().setAlpha(cell.sprite, visible ? kMarkerAlpha : 0.f);
    return visible;
}

bool isSpawnZoneAppeared() { return gSpawnZonesVisible; }

}  // namespace space_spawn_zone
