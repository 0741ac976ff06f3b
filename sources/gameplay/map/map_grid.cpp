#include "sources/gameplay/map/map_grid.h"

#include <algorithm>
#include <cstdlib>

#include "core/prerequisites.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/map/space_map.h"

namespace {
map::Grid* gGrid = nullptr;
int32_t gFrameCounter = 0;

// Whole cells of a script coordinate: truncated toward zero.
int32_t cellOf(float v) {
    if (!(v > -2147483648.f && v < 2147483648.f)) return -1;
    return static_cast<int32_t>(v);
}
}  // namespace

namespace map {

glm::vec2 cellToPos(glm::vec2 cell) {
    const float x = (cell.x * kCellX + kOriginX) + cell.y * kCellX;
    const float y = (cell.y * kCellY + kOriginY) - cell.x * kCellY;
    return {x, y};
}

glm::vec2 posToCell(glm::vec2 point) {
    const float a = (point.x - kOriginX) / kCellX;
    const float b = (point.y - kOriginY) / kCellY;
    return {(a - b) * 0.5f, (b + a) * 0.5f};
}

glm::vec2 scaleCellToMap(glm::vec2 cell) {
    return {cell.y * kCellX + cell.x * kCellX, cell.y * kCellY - cell.x * kCellY};
}

Grid::Grid(bool isSpace)
    : mIsSpace(isSpace),
      mCells(size_t(kGridWidth) * kGridHeight),
      mWeights(size_t(kGridWidth) * kGridHeight, 0.f),
      mWallTargets(size_t(kGridWidth) * kGridHeight, 0),
      mOccupancy(size_t(kGridWidth) * kGridHeight, 0),
      mChanged(size_t(kGridWidth) * kGridHeight, 0) {
    static_assert(size_t(kGridWidth) * kGridHeight <= 65536, "cell indices are 16 bits");
    mChangedList.reserve(mCells.size());
    for (size_t index = 0; index < mCells.size(); ++index) markChanged(index);
    for (int32_t row = 0; row < kGridHeight; ++row)
        for (int32_t col = 0; col < kGridWidth; ++col) {
            GridNode& n = mCells[size_t(row) * kGridWidth + col];
            n.column = col;
            n.row = row;
            n.walkable = !isSpace;
            n.buildable = !isSpace;
        }
}

void Grid::setWeight(int32_t column, int32_t row, float weight) {
    if (!contains(column, row)) return;
    mWeights[size_t(row) * kGridWidth + column] = weight;
    markChanged(size_t(row) * kGridWidth + column);
}

void Grid::setWallTargets(int32_t column, int32_t row, int32_t count) {
    if (!contains(column, row)) return;
    mWallTargets[size_t(row) * kGridWidth + column] = count;
    markChanged(size_t(row) * kGridWidth + column);
}

int32_t Grid::getOccupancy(int32_t column, int32_t row) const {
    return contains(column, row) ? mOccupancy[size_t(row) * kGridWidth + column] : 0;
}

void Grid::addOccupancy(int32_t column, int32_t row, int32_t delta) {
    if (!contains(column, row)) return;
    mOccupancy[size_t(row) * kGridWidth + column] += delta;
    markChanged(size_t(row) * kGridWidth + column);
}

namespace {

// Calls `fn`(cell, column offset, row offset) for every cell of a footprint on the grid;
// a cell off it is skipped, asserted with `offGrid` when one is given.
template <typename Fn>
void forFootprintCells(glm::vec2 corner, int32_t size, const char* offGrid, Fn fn) {
    if (!gGrid) return;
    const int32_t x = cellOf(corner.x), y = cellOf(corner.y);
    for (int32_t i = 0; i < size; ++i)
        for (int32_t k = 0; k < size; ++k) {
            GridNode* n = gGrid->node(x + i, y + k);
            if (n)
                fn(*n, i, k);
            else if (offGrid)
                QUV_ASSERT_AT(__FILE__, __LINE__, offGrid);
        }
}

template <typename Fn>
void forFootprint(glm::vec2 corner, int32_t size, Fn fn) {
    forFootprintCells(corner, size, nullptr, [&](GridNode& n, int32_t, int32_t) { fn(n); });
}

}  // namespace

void fillCellsWithObject(glm::vec2 corner, int32_t size, GameLuaObject* object) {
    if (!object || !gGrid) return;
    if (object->isSpacePlatform()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Try to fill cells with space platform!");
        return;
    }
    const bool walkable = gameplay::callLuaObjBool(object->getScriptRef(), "isWalkable");
    forFootprintCells(corner, size, "Try to set object from invalid coords!", [&](GridNode& n, int32_t i, int32_t k) {
        n.object = object;
        n.buildable = false;
        const bool ring = i == 0 || k == 0 || i == size - 1 || k == size - 1;
        // The outer ring of a large footprint stays open so that units walk round it.
        n.walkable = (size >= 3 && ring) ? true : walkable;
    });
}

void releaseCellsWithObject(glm::vec2 corner, int32_t size) {
    forFootprintCells(corner, size, "Try to set object from invalid coords!", [](GridNode& n, int32_t, int32_t) {
        n.object = nullptr;
        n.walkable = true;
        n.buildable = true;
    });
}

GameLuaObject* getObjectAt(glm::vec2 cell) {
    if (!gGrid) return nullptr;
    const GridNode* n = gGrid->node(cellOf(cell.x), cellOf(cell.y));
    return n ? n->object : nullptr;
}

void fillCellsWithSpacePlatform(glm::vec2 corner, int32_t size, GameLuaObject* platform) {
    if (!platform || !gGrid) return;
    if (!platform->isSpacePlatform()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Try to fill cells with object!");
        return;
    }
    // Cells open in attacks and replays, and in the own base once the platform building is
    // above level 0. Map objects hold no building logic yet, so no level can be read: a
    // platform without one stands for a built one and opens its cells.
    const bool open = true;
    forFootprintCells(corner, size, "Try to set space platform from invalid coords!",
                      [&](GridNode& n, int32_t, int32_t) {
                          if (n.platform && n.platform != platform)
                              QUV_ASSERT_AT(__FILE__, __LINE__, "Try to move space platform to seized cell!");
                          else
                              n.platform = platform;
                          n.buildable = open;
                          n.walkable = open;
                      });
}

void releaseCellsWithSpacePlatform(glm::vec2 corner, int32_t size) {
    forFootprint(corner, size, [](GridNode& n) {
        n.platform = nullptr;
        n.walkable = false;
        n.buildable = false;
    });
}

void fillCellsWithWeight(glm::vec2 corner, int32_t size, int32_t weight, GameLuaObject* object) {
    const bool platform = object && object->isSpacePlatform();
    forFootprint(corner, size, [&](GridNode& n) {
        if (!platform) n.object = object;
        n.buildable = false;
        gGrid->setWeight(n.column, n.row, float(weight));
    });
}

void releaseCellsWithWeight(glm::vec2 corner, int32_t size) {
    forFootprint(corner, size, [](GridNode& n) {
        n.object = nullptr;
        n.buildable = true;
        gGrid->setWeight(n.column, n.row, 0.f);
    });
}

void fillCellsWithObjectType(glm::vec2 corner, int32_t size, int32_t type) {
    forFootprint(corner, size, [type](GridNode& n) { n.objectType = static_cast<uint8_t>(type); });
}

bool isBaseCell(glm::vec2 cell, int32_t) {
    const base_border::StarBaseBorderVisualizatorBase* border = base_border::get();
    return border && border->isInsideBase(cell);
}

bool isCanPlaceTeleportHere(glm::vec2 cell, float r) {
    if (!gGrid) return false;
    const base_border::StarBaseBorderVisualizatorBase* border = base_border::get();
    const int32_t x0 = std::min(std::max(0, cellOf(cell.x - r * 0.5f)), kGridWidth - 1);
    const int32_t y0 = std::min(std::max(0, cellOf(cell.y - r * 0.5f)), kGridHeight - 1);
    // Radii beyond the grid scan the same cells as the grid's width; no overflow.
    const int32_t n = 2 * (r >= float(kGridWidth) ? kGridWidth : cellOf(r));
    const int32_t cols = x0 + n >= kGridWidth ? kGridWidth - x0 - 1 : n;
    const int32_t rows = y0 + n >= kGridHeight ? kGridHeight - y0 - 1 : n;
    bool freeSeen = false, baseSeen = false;
    for (int32_t col = x0; col < x0 + cols; ++col)
        for (int32_t row = y0; row < y0 + rows; ++row) {
            const float dx = float(col) - cell.x, dy = float(row) - cell.y;
            if (!(r * r > dx * dx + dy * dy)) continue;
            if (gGrid->node(col, row)->walkable && !(gGrid->getWeight(col, row) > 1.f)) freeSeen = true;
            if (border && border->isInsideBase(glm::vec2(float(col), float(row)))) baseSeen = true;
            if (freeSeen && baseSeen) return true;
        }
    return false;
}

glm::vec2 getUnitLastJorneyDestination() {
    if (gGrid && gGrid->isSpace()) {
        const std::vector<glm::vec2> platforms = getSpacePlatformPositions();
        if (platforms.empty()) return {0.f, 0.f};
        const glm::vec2 p = platforms[size_t(battle::rand()) % platforms.size()];
        const int32_t a = battle::rand() % 10;
        const int32_t b = battle::rand() % 10;
        return {p.x + 0.5f + float(b), p.y + 0.5f + float(a)};
    }
    switch (battle::rand() % 4) {
        case 0:
            return {float(battle::rand() % kGridWidth), 0.f};
        case 1:
            return {0.f, float(battle::rand() % kGridHeight)};
        case 2:
            return {float(kGridWidth - 1), float(battle::rand() % kGridHeight)};
        default:
            return {float(battle::rand() % kGridWidth), float(kGridHeight - 1)};
    }
}

bool isCellOutOfSpace(glm::vec2 cell) {
    if (cell.x < 0.f || cell.y < 0.f || cell.x >= float(kGridWidth) || cell.y >= float(kGridHeight)) return true;
    const base_border::StarBaseBorderVisualizatorBase* border = base_border::get();
    return border && border->isOutsideSpace(cell);
}

bool checkEstablishHere(glm::vec2 corner, glm::vec2 size) {
    const int32_t x = cellOf(corner.x), y = cellOf(corner.y);
    if (x < kFirstBuildCell || y < kFirstBuildCell) return false;
    if (float(x) + size.x - 1.f >= float(kEndBuildCell) || float(y) + size.y - 1.f >= float(kEndBuildCell))
        return false;
    if (!(size.x > 0.f) || !(size.y > 0.f)) return true;
    if (!gGrid) return false;
    for (int32_t i = 0; float(i) < size.x; ++i)
        for (int32_t j = 0; float(j) < size.y; ++j) {
            const GridNode* n = gGrid->node(x + i, y + j);
            if (!n || !n->walkable || !n->buildable) return false;
        }
    return true;
}

std::vector<glm::vec2> getSpacePlatformPositions() {
    std::vector<glm::vec2> out;
    if (!gGrid) return out;
    for (int32_t row = 6; row < kGridHeight; row += 10)
        for (int32_t col = 6; col < kGridWidth; col += 10) {
            const GridNode* n = gGrid->node(col, row);
            if (n && n->platform) out.push_back(n->platform->getCornerCell());
        }
    return out;
}

bool checkEstablishPlatformHere(glm::vec2 corner, int32_t size, bool checkConnection) {
    if (!gGrid) return false;
    const int32_t col = cellOf(corner.x), row = cellOf(corner.y);
    if (col < kFirstBuildCell || row < kFirstBuildCell) return false;
    const int32_t col2 = col + size - 1, row2 = row + size - 1;
    if (col2 >= kEndBuildCell || row2 >= kEndBuildCell) return false;
    if (pathfinder::getSpacePlatformAt(col, row) || pathfinder::getSpacePlatformAt(col2, row) ||
        pathfinder::getSpacePlatformAt(col, row2) || pathfinder::getSpacePlatformAt(col2, row2))
        return false;
    if (!checkConnection) return true;
    std::vector<glm::vec2> left = getSpacePlatformPositions();
    if (left.empty()) return true;
    std::vector<glm::vec2> joined{corner};
    const size_t passes = left.size();
    for (size_t pass = 0; pass < passes; ++pass) {
        for (size_t idx = 0; idx < left.size();) {
            const glm::vec2 p = left[idx];
            bool touches = false;
            for (const glm::vec2& c : joined) {
                const int32_t dx = std::abs(cellOf(p.x) - cellOf(c.x)), dy = std::abs(cellOf(p.y) - cellOf(c.y));
                if ((dx == size && dy < size) || (dy == size && dx < size)) {
                    touches = true;
                    break;
                }
            }
            if (touches) {
                joined.push_back(p);
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(idx));
            } else {
                ++idx;
            }
        }
    }
    return left.empty();
}

}  // namespace map

namespace pathfinder {

void create(bool isSpace) {
    delete gGrid;
    gGrid = new map::Grid(isSpace);
    gFrameCounter = 0;
}

void destroy() {
    delete gGrid;
    gGrid = nullptr;
    // The space layout goes with the grid: the session ended or the base changed sides.
    space_map::clear();
}

map::Grid* getGrid() { return gGrid; }

GameLuaObject* getSpacePlatformAt(int32_t column, int32_t row) {
    const map::GridNode* n = gGrid ? gGrid->node(column, row) : nullptr;
    if (!n) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Try to get space platform from invalid coords!");
        return nullptr;
    }
    return n->platform;
}

// The session's per-frame reset; outside the battle runner the search budget is a frame's.
void resetFrameCounter(float) {
    gFrameCounter = 0;
    beginBattleStep();
}

int32_t getFrameCounter() { return gFrameCounter; }

void hashGrid(battle::StepHash& h) {
    if (!gGrid) return;
    h.add(gGrid->isSpace());
    for (int32_t row = 0; row < map::kGridHeight; ++row)
        for (int32_t col = 0; col < map::kGridWidth; ++col) {
            const map::GridNode& n = *gGrid->node(col, row);
            h.add(n.walkable);
            h.add(n.buildable);
            h.add(n.object != nullptr);
            h.add(n.platform != nullptr);
            h.add(uint32_t(n.objectType));
            h.add(gGrid->getWeight(col, row));
            h.add(gGrid->getWallTargets(col, row));
            h.add(gGrid->getOccupancy(col, row));
        }
}

}  // namespace pathfinder
