#pragma once
// The battle map's grid of 84 x 84 cells (the process-wide path finder's grid), the marks
// scripts set on it as map objects appear and leave, the placement checks for buildings
// and space platforms, and the cell <-> map point conversions.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "sources/gameplay/battle/step_hash.h"

class GameLuaObject;

namespace map {

constexpr int32_t kGridWidth = 84;
constexpr int32_t kGridHeight = 84;
// The map area in map points, used by the camera.
constexpr float kMapWidth = 6144.f;
constexpr float kMapHeight = 3601.f;
// Buildings stand within cells kFirstBuildCell .. kEndBuildCell - 1 on both axes.
constexpr int32_t kFirstBuildCell = 6;
constexpr int32_t kEndBuildCell = 78;

// Cell to map point and back (the back conversion is fractional).
glm::vec2 cellToPos(glm::vec2 cell);
glm::vec2 posToCell(glm::vec2 point);
// A cell vector as a map vector (no offset).
glm::vec2 scaleCellToMap(glm::vec2 cell);

struct GridNode {
    int32_t column = 0;
    int32_t row = 0;
    bool walkable = true;
    bool buildable = true;
    GameLuaObject* object = nullptr;    // not owned
    GameLuaObject* platform = nullptr;  // not owned
    uint8_t objectType = 0;
};

class Grid {
public:
    explicit Grid(bool isSpace);
    virtual ~Grid() = default;
    bool isSpace() const { return mIsSpace; }
    bool contains(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < kGridWidth && row < kGridHeight;
    }
    // Null outside the grid. Inline: the path finder asks for every cell it meets. A cell
    // handed out for writing counts as changed (see takeChangedCells), so a writer uses the
    // pointer at once and keeps none past the battle step.
    GridNode* node(int32_t column, int32_t row) {
        if (!contains(column, row)) return nullptr;
        const size_t index = size_t(row) * kGridWidth + size_t(column);
        markChanged(index);
        return &mCells[index];
    }
    const GridNode* node(int32_t column, int32_t row) const {
        return contains(column, row) ? &mCells[size_t(row) * kGridWidth + size_t(column)] : nullptr;
    }
    float getWeight(int32_t column, int32_t row) const {
        return contains(column, row) ? mWeights[size_t(row) * kGridWidth + size_t(column)] : 0.f;
    }
    // Calls fn(index) (row * width + column) once for every cell written since the last
    // call, in the order first written, and forgets them. A new grid has every cell written,
    // so the battle's step hash keeps each cell's share up to date without walking the grid.
    template <typename Fn>
    void takeChangedCells(Fn&& fn) {
        for (const uint16_t index : mChangedList) {
            mChanged[index] = 0;
            fn(uint32_t(index));
        }
        mChangedList.clear();
    }
    void setWeight(int32_t column, int32_t row, float weight);
    // Attackers breaking through the wall on a cell (the path finder's wall cost falls as
    // they grow); 0 off the grid.
    int32_t getWallTargets(int32_t column, int32_t row) const {
        return contains(column, row) ? mWallTargets[size_t(row) * kGridWidth + size_t(column)] : 0;
    }
    void setWallTargets(int32_t column, int32_t row, int32_t count);
    // Unit paths ending on a cell minus those starting there; 0 off the grid. Whole ints,
    // so a crowd on one cell never wraps.
    int32_t getOccupancy(int32_t column, int32_t row) const;
    void addOccupancy(int32_t column, int32_t row, int32_t delta);

private:
    void markChanged(size_t index) {
        if (mChanged[index]) return;
        mChanged[index] = 1;
        mChangedList.push_back(uint16_t(index));
    }

    bool mIsSpace;
    std::vector<GridNode> mCells;  // row * width + column
    std::vector<float> mWeights;
    std::vector<int32_t> mWallTargets;
    std::vector<int32_t> mOccupancy;
    // Cells written since takeChangedCells: a mark per cell and the cells in order.
    std::vector<uint8_t> mChanged;
    std::vector<uint16_t> mChangedList;
};

// Footprints are squares of `size` cells from the corner (int(corner.x), int(corner.y)).
// Marks the cells as taken by `object`: not buildable; walkable as its script's
// "isWalkable" answers inside, always on the outer ring of a footprint of 3 or more.
void fillCellsWithObject(glm::vec2 corner, int32_t size, GameLuaObject* object);
// Frees the cells: no object, walkable and buildable.
void releaseCellsWithObject(glm::vec2 corner, int32_t size);
// The cell's object; null outside the grid or without a grid.
GameLuaObject* getObjectAt(glm::vec2 cell);
// Puts a space platform under the cells (a cell under another platform keeps it, with a
// logged assertion); they open when the base is attacked or replayed or the platform is
// built, and stay closed in the own base while it is at level 0.
void fillCellsWithSpacePlatform(glm::vec2 corner, int32_t size, GameLuaObject* platform);
// Takes the platform away: the cells close.
void releaseCellsWithSpacePlatform(glm::vec2 corner, int32_t size);
// Weighs the cells (above 1 blocks, as walls do) and gives them `object` (null clears it;
// a space platform is never put there); not buildable. Walkable is left as it is.
void fillCellsWithWeight(glm::vec2 corner, int32_t size, int32_t weight, GameLuaObject* object);
// No object, buildable, weight 0.
void releaseCellsWithWeight(glm::vec2 corner, int32_t size);
// The scripts' type tag of the cells, truncated to 8 bits.
void fillCellsWithObjectType(glm::vec2 corner, int32_t size, int32_t type);
// Off the grid, or outside space by the base border (false without one).
bool isCellOutOfSpace(glm::vec2 cell);
// Whether a cell belongs to the base by the base border (false without one). Teleports that
// would make a cell of their area count as outside do not exist yet: `capacity` waits for them.
bool isBaseCell(glm::vec2 cell, int32_t capacity);
// Whether a teleport of radius `r` may stand at `cell`: within r of it (scanning from half a
// radius before it) lie both free ground (walkable, weight not above 1) and a base cell.
bool isCanPlaceTeleportHere(glm::vec2 cell, float r);
// Where a unit leaving the battle heads, from the battle's random source: a cell of a random
// platform on a space map ((0, 0) without one), a random cell of a random map edge on ground.
glm::vec2 getUnitLastJorneyDestination();

// Whether a building of w x h cells may stand with its corner at `corner`: x and y at least
// 6, the far edge below 78, every cell walkable and buildable. False without a grid.
bool checkEstablishHere(glm::vec2 corner, glm::vec2 size);
// Whether a space platform of `size` may stand at `corner`: the same borders, no platform on
// its corner cells, and, with `checkConnection`, joined edge to edge with the platforms
// already placed (or the first one).
bool checkEstablishPlatformHere(glm::vec2 corner, int32_t size, bool checkConnection);
// The corner cells of the platforms on the lattice rows/columns 6, 16, ..., 76.
std::vector<glm::vec2> getSpacePlatformPositions();

}  // namespace map

namespace pathfinder {

// Creates the process-wide grid for a ground or a space map (replacing one left over).
void create(bool isSpace);
// Deletes the grid; nothing without one.
void destroy();
// The grid; null before create and after destroy.
map::Grid* getGrid();
// The space platform under a cell; null (with a logged assertion) outside the grid.
GameLuaObject* getSpacePlatformAt(int32_t column, int32_t row);

// The per-frame reset of the search budget, for update queue 9.
void resetFrameCounter(float dt);
// Searches run in the current frame; cleared by resetFrameCounter.
int32_t getFrameCounter();

// Adds the grid's marks and counts to a battle step's hash (objects by presence only);
// nothing without a grid.
void hashGrid(battle::StepHash& h);

}  // namespace pathfinder
