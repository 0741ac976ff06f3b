#include "sources/gameplay/map/map_grid.h"

#include <cstdlib>

#include "core/prerequisites.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"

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
    : mIsSpace(isSpace), mCells(size_t(kGridWidth) * kGridHeight), mWeights(size_t(kGridWidth) * kGridHeight, 0.f) {
    for (int32_t row = 0; row < kGridHeight; ++row)
        for (int32_t col = 0; col < kGridWidth; ++col) {
            GridNode& n = mCells[size_t(row) * kGridWidth + col];
            n.column = col;
            n.row = row;
            n.walkable = !isSpace;
            n.buildable = !isSpace;
        }
}

GridNode* Grid::node(int32_t column, int32_t row) {
    return contains(column, row) ? &mCells[size_t(row) * kGridWidth + column] : nullptr;
}

const GridNode* Grid::node(int32_t column, int32_t row) const {
    return contains(column, row) ? &mCells[size_t(row) * kGridWidth + column] : nullptr;
}

float Grid::getWeight(int32_t column, int32_t row) const {
    return contains(column, row) ? mWeights[size_t(row) * kGridWidth + column] : 0.f;
}

void Grid::setWeight(int32_t column, int32_t row, float weight) {
    if (contains(column, row)) mWeights[size_t(row) * kGridWidth + column] = weight;
}

void fillCellsWithObject(glm::vec2 corner, int32_t size, GameLuaObject* object) {
    if (!object || !gGrid) return;
    if (object->isSpacePlatform()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Try to fill cells with space platform!");
        return;
    }
    const bool walkable = gameplay::callLuaObjBool(object->getScriptRef(), "isWalkable");
    const int32_t x = cellOf(corner.x), y = cellOf(corner.y);
    for (int32_t i = 0; i < size; ++i)
        for (int32_t k = 0; k < size; ++k) {
            GridNode* n = gGrid->node(x + i, y + k);
            if (!n) {
                QUV_ASSERT_AT(__FILE__, __LINE__, "Try to set object from invalid coords!");
                continue;
            }
            n->object = object;
            n->buildable = false;
            const bool ring = i == 0 || k == 0 || i == size - 1 || k == size - 1;
            // The outer ring of a large footprint stays open so that units walk round it.
            n->walkable = (size >= 3 && ring) ? true : walkable;
        }
}

void releaseCellsWithObject(glm::vec2 corner, int32_t size) {
    if (!gGrid) return;
    const int32_t x = cellOf(corner.x), y = cellOf(corner.y);
    for (int32_t i = 0; i < size; ++i)
        for (int32_t k = 0; k < size; ++k) {
            GridNode* n = gGrid->node(x + i, y + k);
            if (!n) {
                QUV_ASSERT_AT(__FILE__, __LINE__, "Try to set object from invalid coords!");
                continue;
            }
            n->object = nullptr;
            n->walkable = true;
            n->buildable = true;
        }
}

GameLuaObject* getObjectAt(glm::vec2 cell) {
    if (!gGrid) return nullptr;
    const GridNode* n = gGrid->node(cellOf(cell.x), cellOf(cell.y));
    return n ? n->object : nullptr;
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

void resetFrameCounter(float) { gFrameCounter = 0; }

int32_t getFrameCounter() { return gFrameCounter; }

}  // namespace pathfinder
