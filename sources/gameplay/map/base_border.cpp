#include "sources/gameplay/map/base_border.h"

#include "sources/gameplay/map/map_grid.h"

namespace {
base_border::BorderVisualizator* gBorder = nullptr;

const map::GridNode* nodeAt(glm::vec2 cell) {
    map::Grid* grid = pathfinder::getGrid();
    if (!grid || !(cell.x >= 0.f) || !(cell.y >= 0.f)) return nullptr;
    return grid->node(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y));
}
}  // namespace

namespace base_border {

bool BorderVisualizator::isInsideBase(glm::vec2 cell) const {
    const map::GridNode* n = nodeAt(cell);
    if (!n) return false;
    return mType == tSpace ? n->platform != nullptr : n->object != nullptr;
}

bool BorderVisualizator::isOutsideSpace(glm::vec2 cell) const {
    if (mType != tSpace) return false;
    const map::GridNode* n = nodeAt(cell);
    return !n || n->platform == nullptr;
}

void create(bool isSpace) {
    delete gBorder;
    gBorder = new BorderVisualizator(isSpace ? tSpace : tGround);
}

void destroy() {
    delete gBorder;
    gBorder = nullptr;
}

BorderVisualizator* get() { return gBorder; }

}  // namespace base_border
