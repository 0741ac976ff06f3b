#pragma once
// The battle map's path finder: an A* search over the grid of map_grid.h with eight
// neighbours, walker types, wall costs that fall as more attackers break the same wall, a
// cost per step that may grow along the way, an early stop once the target is in attack
// range, and a pass that cuts the path at the first point from which the target (or the
// wall in the way) can be attacked. Also the geometric questions units ask about targets
// and walls.
//
// Searches are bounded by work, never by wall-clock time, so a battle and its replay
// agree: each battle step may expand a budget of cells; a search asked for once the
// budget is spent answers kDeferred and its owner asks again in a later step. A search
// that starts always runs to its end.

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "core/live_ref.h"
#include "sources/gameplay/map/map_grid.h"

class GameLuaObject;

namespace pathfinder {

enum WalkerType : int32_t {
    kDefaulWalker = 0,
    kFlyWalker = 1,
    kCivilianWalker = 2,
    kRoboMineWalker = 3,
    kHeroDefencer = 4,
};

enum SearchStatus : int32_t { kNoWay = 0, kFound = 1, kDeferred = 2 };

constexpr int32_t kGridCells = map::kGridWidth * map::kGridHeight;
// Every cell may be open at once, and a path visits a cell at most once.
constexpr int32_t kOpenListCapacity = kGridCells;
constexpr int32_t kMaxPathPoints = kGridCells;
// Cells a battle step may expand. A search that has to open the whole grid expands about
// 5,900 cells in 0.85 ms on the reference machine (-O2, no sanitizers), so this is about
// the 10 ms of searching a frame was once allowed.
constexpr int32_t kDefaultCellBudgetPerStep = 60000;

// A map object held past the call that gave it: null once the object is gone.
using MapObjectRef = LiveRef<GameLuaObject>;

// Points of a path in cells, from its start; room for kMaxPathPoints, kept by the caller.
class PathPoints {
public:
    PathPoints() { mPoints.reserve(kMaxPathPoints); }
    const std::vector<glm::vec2>& points() const { return mPoints; }
    int32_t size() const { return static_cast<int32_t>(mPoints.size()); }
    void clear() { mPoints.clear(); }
    // False (with a logged assertion) when full.
    bool add(glm::vec2 point) {
        if (size() >= kMaxPathPoints) return refuseFull();
        mPoints.push_back(point);
        return true;
    }
    // Keeps the first `count` points.
    void truncate(int32_t count);

private:
    static bool refuseFull();

    std::vector<glm::vec2> mPoints;
};

struct SearchRequest {
    int32_t startColumn = 0, startRow = 0, endColumn = 0, endRow = 0;
    float attackRange = 0.f;
    int32_t walker = kDefaulWalker;
    GameLuaObject* target = nullptr;  // may be null
    bool shootOverWall = false;
    // Passable ground needs weight exactly 1 unless set; with it walls are passable at a cost.
    bool ignoreWeights = false;
    float speed = 1.f;
    float dps = 1.f;
    float attackerFactor = 0.f;
    float wayProgressionCoef = 0.f;
    // Walls cost a million times more, so any way round wins.
    bool isAfterBattle = false;
};

struct SearchResult {
    int32_t status = kNoWay;
    bool meetsAnObstacle = false;
    MapObjectRef obstacle;
    // Cost of the way to the path's last point, as the search summed it.
    float cost = 0.f;
};

// Searches from the start to the end cell into `path`. kNoWay for coordinates off the grid,
// a missing grid, a speed that is not positive or no way; kDeferred once this step's budget
// is spent (nothing changes then).
SearchResult findPath(const SearchRequest& request, PathPoints& path);

// Starts a battle step: the budget of cells is whole again.
void beginBattleStep();
// Cells expanded since the step began.
int32_t getCellsExpandedThisStep();
// The budget setting; values below 1 are taken as 1.
void setCellBudgetPerStep(int32_t cells);
int32_t getCellBudgetPerStep();

// The point of a target to aim at from `from`: a unit's or hero's own cell, else the
// blocking cell of its footprint closest to `from`, else the footprint's middle cell.
// (0, 0) for a missing target.
glm::vec2 getClosestPointToTarget(const GameLuaObject* target, glm::vec2 from);
// Whether a cell heavier than 1 lies on the line (the end point excluded); cells of the own
// object do not block.
bool isLineBlocked(glm::vec2 from, glm::vec2 to, const GameLuaObject* own);
// Whether the target is within `range` of `position`, the line to it free unless
// ignoreWalls. False for a missing target.
bool targetInRange(const GameLuaObject* target, glm::vec2 position, float range, bool ignoreWalls);
// Cuts the path at the first point from which the target can be attacked; when a wall is
// met first, at the first point from which that wall can be, and answers the wall.
GameLuaObject* trimPathToTarget(PathPoints& path, const GameLuaObject* target, float range, bool shootOverWall,
                                int32_t walker);
// The last open cell from `start` toward `target` along the main axis.
glm::vec2 getLastWallkablePos(glm::vec2 start, glm::vec2 target);
// The closest map object answering "isWall" on the enabled scan lines from `position`;
// its script reference, or -1.
int32_t findClosestWallOnAttackLines(glm::vec2 position, bool decreasingRow, bool increasingRow, bool decreasingColumn,
                                     bool increasingColumn);

}  // namespace pathfinder
