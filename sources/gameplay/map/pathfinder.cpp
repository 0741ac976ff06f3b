#include "sources/gameplay/map/pathfinder.h"

#include <algorithm>
#include <cmath>

#include "core/live_object.h"
#include "core/prerequisites.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

namespace pathfinder {

namespace {

constexpr float kDiagonal = 1.4142135f;
constexpr float kAfterBattleWallFactor = 1000000.f;

int32_t gCellBudget = kDefaultCellBudgetPerStep;
int32_t gCellsExpanded = 0;

// Whole cells of a coordinate, truncated toward zero; -1 for values no cell can have.
int32_t cellOf(float v) {
    if (!(v > -2147483648.f && v < 2147483648.f)) return -1;
    return static_cast<int32_t>(v);
}

float distance(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool isUnitOrHero(const GameLuaObject* object) {
    const UpdateLogic* logic = object ? object->getUpdateLogic() : nullptr;
    if (!logic) return false;
    const UpdateLogic::LogicType type = logic->getType();
    return type == UpdateLogic::LogicType::ltUnit || type == UpdateLogic::LogicType::ltHero;
}

// The weight a line or a path sees: 1 off the grid.
float weightSeen(const map::Grid& grid, int32_t column, int32_t row) {
    return grid.contains(column, row) ? grid.getWeight(column, row) : 1.f;
}

// The search's per-cell fields and its open list, indexed by row * width + column. The
// open list knows each entry's place, so a cheaper way to an open cell re-sorts it without
// a scan.
struct Workspace {
    float g[kGridCells];
    float f[kGridCells];
    float h[kGridCells];
    float steps[kGridCells];
    bool inOpen[kGridCells];
    bool closed[kGridCells];
    int32_t parent[kGridCells];
    int32_t heapPos[kGridCells];
    int32_t heap[kOpenListCapacity];
    int32_t count = 0;

    void reset() {
        std::fill(std::begin(g), std::end(g), 0.f);
        std::fill(std::begin(f), std::end(f), 0.f);
        std::fill(std::begin(h), std::end(h), 0.f);
        std::fill(std::begin(steps), std::end(steps), 0.f);
        std::fill(std::begin(inOpen), std::end(inOpen), false);
        std::fill(std::begin(closed), std::end(closed), false);
        std::fill(std::begin(parent), std::end(parent), -1);
        std::fill(std::begin(heapPos), std::end(heapPos), -1);
        count = 0;
    }

    void place(int32_t index, int32_t cell) {
        heap[index] = cell;
        heapPos[cell] = index;
    }

    // Moves the entry at `i` toward the root while it is strictly cheaper than its parent.
    void siftUp(int32_t i, int32_t floor) {
        const int32_t cell = heap[i];
        while (i > floor) {
            const int32_t up = (i - 1) / 2;
            if (!(f[cell] < f[heap[up]])) break;
            place(i, heap[up]);
            i = up;
        }
        place(i, cell);
    }

    // Moves the smaller child into the hole down to a leaf, then `saved` up from there.
    void siftDown(int32_t i, int32_t saved) {
        int32_t hole = i;
        for (;;) {
            const int32_t left = hole * 2 + 1;
            if (left >= count) break;
            const int32_t right = left + 1;
            const int32_t child = (right < count && f[heap[right]] <= f[heap[left]]) ? right : left;
            place(hole, heap[child]);
            hole = child;
        }
        place(hole, saved);
        siftUp(hole, i);
    }

    // False (nothing added, the cell not marked open) when the list is full.
    bool push(int32_t cell) {
        if (count >= kOpenListCapacity) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
            return false;
        }
        inOpen[cell] = true;
        place(count, cell);
        ++count;
        siftUp(count - 1, 0);
        return true;
    }

    int32_t pop() {
        const int32_t last = heap[--count];
        heapPos[last] = -1;
        if (count == 0) return last;
        const int32_t top = heap[0];
        heapPos[top] = -1;
        siftDown(0, last);
        return top;
    }

    // The cell's f fell: re-sort it where it stands.
    void update(int32_t cell) {
        const int32_t i = heapPos[cell];
        if (i < 0) return;
        siftUp(i, 0);
        siftDown(i, heap[i]);
    }
};

Workspace gWorkspace;

struct Search {
    const SearchRequest& request;
    const map::Grid& grid;
    bool targetIsUnit;
    int32_t targetColumn, targetRow;

    bool ruleHolds(const map::GridNode& n) const {
        switch (request.walker) {
            case kFlyWalker:
                return !grid.isSpace() || n.walkable || n.platform;
            case kRoboMineWalker:
                return true;
            default:
                return n.walkable;
        }
    }

    bool ignoresCosts() const {
        return request.walker == kFlyWalker || request.walker == kCivilianWalker || request.walker == kHeroDefencer;
    }

    // What breaking into the cell is divided by: attackers on it and this walker's damage.
    float wallDivisor(int32_t column, int32_t row) const {
        return (float(grid.getWallTargets(column, row)) + request.attackerFactor) * request.dps;
    }

    // A wall that a walker without damage cannot break is no way for it.
    bool breakable(int32_t column, int32_t row) const {
        return ignoresCosts() || !(grid.getWeight(column, row) > 1.f) || wallDivisor(column, row) > 0.f;
    }

    bool passable(int32_t column, int32_t row) const {
        const map::GridNode* n = grid.node(column, row);
        if (!n) return false;
        if (ruleHolds(*n) && (request.ignoreWeights || grid.getWeight(column, row) == 1.f) && breakable(column, row))
            return true;
        if (!request.target) return false;
        return n->object == request.target || (targetIsUnit && column == targetColumn && row == targetRow);
    }
};

}  // namespace

MapObjectRef::MapObjectRef(GameLuaObject* object) : mObject(object) {
    if (object) {
        mSlot = object->liveSlot();
        mGeneration = object->liveGeneration();
    }
}

GameLuaObject* MapObjectRef::get() const {
    return mObject && live_object::isLive(mSlot, mGeneration) ? mObject : nullptr;
}

bool PathPoints::add(glm::vec2 point) {
    if (size() >= kMaxPathPoints) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd() && where >= begin() && where <= end()");
        return false;
    }
    mPoints.push_back(point);
    return true;
}

void PathPoints::truncate(int32_t count) {
    if (count >= 0 && count < size()) mPoints.resize(size_t(count));
}

void beginBattleStep() { gCellsExpanded = 0; }

int32_t getCellsExpandedThisStep() { return gCellsExpanded; }

void setCellBudgetPerStep(int32_t cells) { gCellBudget = std::max(cells, 1); }

int32_t getCellBudgetPerStep() { return gCellBudget; }

SearchResult findPath(const SearchRequest& request, PathPoints& path) {
    SearchResult result;
    const map::Grid* grid = getGrid();
    if (!grid || !grid->contains(request.startColumn, request.startRow) ||
        !grid->contains(request.endColumn, request.endRow))
        return result;
    if (gCellsExpanded >= gCellBudget) {
        result.status = kDeferred;
        return result;
    }
    // A speed of 0 (or none at all) would make every step infinite.
    if (!(request.speed > 0.f) || !std::isfinite(1.f / request.speed)) {
        QUV_LOG_ERROR("pathfinder: refused a search with speed %f", double(request.speed));
        return result;
    }

    Workspace& ws = gWorkspace;
    path.clear();
    ws.reset();
    const int32_t width = map::kGridWidth;
    const int32_t start = request.startRow * width + request.startColumn;
    const int32_t end = request.endRow * width + request.endColumn;
    const GameLuaObject* target = request.target;
    Search search{request, *grid, isUnitOrHero(target), -1, -1};
    if (search.targetIsUnit) {
        const GamePosition& p = target->getGamePosition();
        search.targetColumn = cellOf(p.x);
        search.targetRow = cellOf(p.y);
    }
    ws.push(start);

    bool earlyStop = request.shootOverWall;
    if (target && !request.shootOverWall && search.targetIsUnit &&
        !grid->node(request.endColumn, request.endRow)->walkable)
        earlyStop = true;
    const float step = 1.f / request.speed;
    const float diagonalStep = step * kDiagonal;
    const bool ignoreCosts = search.ignoresCosts();
    const float range2 = request.attackRange * request.attackRange;

    while (ws.count > 0) {
        const int32_t q = ws.pop();
        ws.closed[q] = true;
        ++gCellsExpanded;
        const int32_t qc = q % width, qr = q / width;
        bool stops = q == end;
        if (!stops && earlyStop && ws.parent[q] >= 0) {
            const int32_t dr = qr - request.endRow, dc = qc - request.endColumn;
            if (float(dr * dr + dc * dc) <= range2) {
                stops = true;
            } else if (target) {
                const map::GridNode* n = grid->node(qc, qr);
                stops = n->walkable && (n->object == target ||
                                        (search.targetIsUnit && qc == search.targetColumn && qr == search.targetRow));
            }
        }
        if (stops) {
            int32_t chain[kMaxPathPoints];
            int32_t length = 0;
            for (int32_t c = q; c >= 0 && length < kMaxPathPoints; c = ws.parent[c]) chain[length++] = c;
            for (int32_t i = length - 1; i >= 0; --i)
                path.add(glm::vec2(float(chain[i] % width), float(chain[i] / width)));
            result.status = kFound;
            result.cost = ws.g[q];
            if (target) {
                GameLuaObject* obstacle =
                    trimPathToTarget(path, target, request.attackRange, request.shootOverWall, request.walker);
                result.meetsAnObstacle = obstacle != nullptr;
                result.obstacle = MapObjectRef(obstacle);
            }
            return result;
        }

        // Orthogonal neighbours first; a diagonal needs one of the two beside it.
        static constexpr int32_t kOrtho[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        static constexpr int32_t kDiag[4][4] = {{-1, -1, 3, 0}, {1, -1, 0, 1}, {1, 1, 1, 2}, {-1, 1, 2, 3}};
        bool taken[4];
        int32_t neighbours[8];
        bool diagonal[8];
        int32_t numNeighbours = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t c = qc + kOrtho[i][0], r = qr + kOrtho[i][1];
            taken[i] = search.passable(c, r);
            if (taken[i]) {
                neighbours[numNeighbours] = r * width + c;
                diagonal[numNeighbours++] = false;
            }
        }
        if (request.walker != kRoboMineWalker) {
            for (const auto& d : kDiag) {
                const int32_t c = qc + d[0], r = qr + d[1];
                if ((taken[d[2]] || taken[d[3]]) && search.passable(c, r)) {
                    neighbours[numNeighbours] = r * width + c;
                    diagonal[numNeighbours++] = true;
                }
            }
        }

        for (int32_t i = 0; i < numNeighbours; ++i) {
            const int32_t n = neighbours[i];
            if (ws.closed[n]) continue;
            const int32_t nc = n % width, nr = n / width;
            float wallCost = 0.f;
            if (!ignoreCosts) {
                const float w = grid->getWeight(nc, nr);
                const float divisor = search.wallDivisor(nc, nr);
                // Without damage, ground costs nothing extra (walls are closed by passable()).
                if (w > 0.f && divisor > 0.f) {
                    wallCost = w * 0.5f / divisor;
                    if (request.isAfterBattle) wallCost *= kAfterBattleWallFactor;
                    if (!std::isfinite(wallCost)) continue;
                }
            }
            float moveCost = diagonal[i] ? diagonalStep : step;
            if (!ignoreCosts) moveCost *= request.wayProgressionCoef * ws.steps[q] + 1.f;
            const float g = moveCost + wallCost + ws.g[q];
            if (ws.inOpen[n] && !(ws.g[n] > g)) continue;
            ws.g[n] = g;
            ws.steps[n] = ws.steps[q] + 1.f;
            if (!(ws.h[n] > 0.f)) {
                const float dr = float(request.endRow - nr), dc = float(request.endColumn - nc);
                ws.h[n] = std::sqrt(dr * dr + dc * dc) * step;
            }
            ws.f[n] = ws.h[n] + g;
            ws.parent[n] = q;
            if (ws.inOpen[n])
                ws.update(n);
            else
                ws.push(n);
        }
    }
    return result;
}

glm::vec2 getClosestPointToTarget(const GameLuaObject* target, glm::vec2 from) {
    if (!target) return {0.f, 0.f};
    const GamePosition& p = target->getGamePosition();
    if (isUnitOrHero(target)) return {float(cellOf(p.x)), float(cellOf(p.y))};
    const int32_t s = p.size;
    const float half = float(s - 1) / 2.f;
    const float left = p.x - half, top = p.y - half;
    glm::vec2 best(left + float(s / 2), top + float(s / 2));
    const map::Grid* grid = getGrid();
    if (!grid) return best;
    float bound = 1000000.f;
    const int32_t row0 = cellOf(top), row1 = cellOf(top + float(s));
    const int32_t col0 = cellOf(left), col1 = cellOf(left + float(s));
    for (int32_t row = row0; row < row1; ++row)
        for (int32_t col = col0; col < col1; ++col) {
            const map::GridNode* n = grid->node(col, row);
            if (n && n->walkable && !(grid->getWeight(col, row) > 1.f)) continue;
            const float dx = float(col) - from.x, dy = float(row) - from.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 < bound) {
                bound = d2;
                best = {float(col), float(row)};
            }
        }
    return best;
}

bool isLineBlocked(glm::vec2 from, glm::vec2 to, const GameLuaObject* own) {
    const map::Grid* grid = getGrid();
    if (!grid) return false;
    const int32_t n = cellOf(distance(from, to));
    if (n <= 0) return false;
    for (int32_t i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        const int32_t col = cellOf(k * (to.x - from.x) + from.x);
        const int32_t row = cellOf(k * (to.y - from.y) + from.y);
        if (!(weightSeen(*grid, col, row) > 1.f)) continue;
        const map::GridNode* cell = grid->node(col, row);
        if (!(own && cell && cell->object == own)) return true;
    }
    return false;
}

bool targetInRange(const GameLuaObject* target, glm::vec2 position, float range, bool ignoreWalls) {
    if (!target) return false;
    const glm::vec2 c = getClosestPointToTarget(target, position);
    if (!ignoreWalls && isLineBlocked(position, c, target)) return false;
    return range >= distance(position, c);
}

GameLuaObject* trimPathToTarget(PathPoints& path, const GameLuaObject* target, float range, bool shootOverWall,
                                int32_t walker) {
    const map::Grid* grid = getGrid();
    if (!grid || !target) return nullptr;
    const std::vector<glm::vec2>& pts = path.points();
    const bool wallsBlock = walker != kFlyWalker && walker != kHeroDefencer;
    int32_t blocking = -1;
    for (int32_t i = 0; i < path.size(); ++i) {
        const glm::vec2 p = pts[size_t(i)];
        if (wallsBlock && weightSeen(*grid, cellOf(p.x), cellOf(p.y)) > 1.f) {
            blocking = i;
            break;
        }
        const glm::vec2 c = getClosestPointToTarget(target, p);
        if (range >= distance(p, c) && (shootOverWall || !isLineBlocked(p, c, target))) {
            path.truncate(i + 1);
            return nullptr;
        }
    }
    if (blocking < 0) return nullptr;
    const glm::vec2 b = pts[size_t(blocking)];
    const map::GridNode* cell = grid->node(cellOf(b.x), cellOf(b.y));
    GameLuaObject* wall = cell ? cell->object : nullptr;
    // A weight set without an object leaves nothing to aim at: the path stays whole.
    if (!wall && !shootOverWall) return nullptr;
    for (int32_t j = 0; j <= blocking; ++j) {
        const glm::vec2 q = pts[size_t(j)];
        if (!(range >= distance(q, b))) continue;
        if (shootOverWall) {
            path.truncate(j + 1);
            break;
        }
        const glm::vec2 c = getClosestPointToTarget(wall, q);
        if (!isLineBlocked(q, c, wall) && range >= distance(q, c)) {
            path.truncate(j + 1);
            break;
        }
    }
    return wall;
}

glm::vec2 getLastWallkablePos(glm::vec2 start, glm::vec2 target) {
    glm::vec2 result = start;
    const map::Grid* grid = getGrid();
    if (!grid) return result;
    const auto open = [grid](int32_t column, int32_t row) {
        const map::GridNode* n = grid->node(column, row);
        return n && (n->walkable || n->object);
    };
    const int32_t sc = cellOf(start.x), sr = cellOf(start.y);
    if (std::fabs(target.x - start.x) > std::fabs(target.y - start.y)) {
        const int32_t dir = target.x > start.x ? 1 : -1;
        for (int32_t c = sc; dir > 0 ? c <= map::kGridWidth - 1 : c >= 1; c += dir) {
            if (!open(c, sr)) return {float(c), start.y};
            result = target;
        }
    } else {
        const int32_t dir = target.y > start.y ? 1 : -1;
        for (int32_t r = sr; dir > 0 ? r <= map::kGridHeight - 1 : r >= 1; r += dir) {
            if (!open(sc, r)) return {start.x, float(r)};
            result = target;
        }
    }
    return result;
}

int32_t findClosestWallOnAttackLines(glm::vec2 position, bool decreasingRow, bool increasingRow, bool decreasingColumn,
                                     bool increasingColumn) {
    const map::Grid* grid = getGrid();
    if (!grid) return -1;
    const GameLuaObject* best = nullptr;
    float bound = float(map::kGridWidth * 2);
    const int32_t pc = cellOf(position.x), pr = cellOf(position.y);
    // One scan line: the first wall on it, if closer than the best so far.
    const auto scan = [&](int32_t from, int32_t to, int32_t dir, bool alongColumns) {
        for (int32_t i = from; dir > 0 ? i <= to : i >= to; i += dir) {
            const int32_t col = alongColumns ? i : pc, row = alongColumns ? pr : i;
            const map::GridNode* n = grid->node(col, row);
            if (!n || !n->object || !gameplay::callLuaObjBool(n->object->getScriptRef(), "isWall")) continue;
            const float g = alongColumns ? std::fabs(position.x - float(col)) : std::fabs(position.y - float(row));
            if (g < bound) {
                bound = g;
                best = n->object;
            }
            return;
        }
    };
    // Starts off the grid begin at its edge: the cells skipped hold nothing.
    if (increasingColumn) scan(std::max(pc, 0), map::kGridWidth - 1, 1, true);
    if (decreasingColumn) scan(std::min(pc, map::kGridWidth - 1), 0, -1, true);
    if (increasingRow) scan(std::max(pr, 0), map::kGridHeight - 1, 1, false);
    if (decreasingRow) scan(std::min(pr, map::kGridHeight - 1), 0, -1, false);
    return best ? best->getScriptRef() : -1;
}

}  // namespace pathfinder
