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

// The search's per-cell fields and its open list, indexed by row * width + column. A cell's
// fields are valid only when its mark carries the current search's stamp: a search touches
// the cells it meets instead of clearing the whole grid. Marks and parents are small arrays
// of their own, as every neighbour looked at reads a mark. The open list knows each entry's
// place, so a cheaper way to an open cell re-sorts it without a scan.
struct Workspace {
    enum Flags : uint32_t { kInOpen = 1, kClosed = 2, kPassKnown = 4, kPassable = 8, kCostless = 16 };
    // Marks are stamp << 8 | flags.
    static constexpr uint32_t kStampEnd = 1u << 24;
    struct Node {
        float g, f, h, steps;
        // What entering the cell adds; kCostless: entering it costs infinitely, it is skipped.
        float wallCost;
        int32_t heapPos;
    };
    // The open list keeps each entry's f beside its cell: sorting reads no node.
    struct Entry {
        float f;
        int32_t cell;
    };
    Node nodes[kGridCells];
    uint32_t marks[kGridCells] = {};
    static_assert(kGridCells <= 32767, "a parent cell fits 16 bits");
    int16_t parents[kGridCells];
    Entry heap[kOpenListCapacity];
    int32_t count = 0;
    uint32_t stamp = 0;

    void begin() {
        if (++stamp == kStampEnd) {
            std::fill(std::begin(marks), std::end(marks), 0u);
            stamp = 1;
        }
        count = 0;
    }

    bool current(int32_t cell) const { return (marks[cell] >> 8) == stamp; }

    Node& touch(int32_t cell) {
        Node& n = nodes[cell];
        if (!current(cell)) {
            n.g = n.f = n.h = n.steps = n.wallCost = 0.f;
            n.heapPos = -1;
            parents[cell] = -1;
            marks[cell] = stamp << 8;
        }
        return n;
    }

    void place(int32_t index, Entry e) {
        heap[index] = e;
        nodes[e.cell].heapPos = index;
    }

    // Moves the entry at `i` toward the root while it is strictly cheaper than its parent.
    void siftUp(int32_t i, int32_t floor) {
        const Entry e = heap[i];
        while (i > floor) {
            const int32_t up = (i - 1) / 2;
            if (!(e.f < heap[up].f)) break;
            place(i, heap[up]);
            i = up;
        }
        place(i, e);
    }

    // Moves the smaller child into the hole down to a leaf, then `saved` up from there.
    void siftDown(int32_t i, Entry saved) {
        int32_t hole = i;
        for (;;) {
            const int32_t left = hole * 2 + 1;
            if (left >= count) break;
            const int32_t right = left + 1;
            const int32_t child = (right < count && heap[right].f <= heap[left].f) ? right : left;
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
        marks[cell] |= kInOpen;
        place(count, {nodes[cell].f, cell});
        ++count;
        siftUp(count - 1, 0);
        return true;
    }

    int32_t pop() {
        const Entry last = heap[--count];
        nodes[last.cell].heapPos = -1;
        if (count == 0) return last.cell;
        const int32_t top = heap[0].cell;
        nodes[top].heapPos = -1;
        siftDown(0, last);
        return top;
    }

    // The cell's f fell: re-sort it where it stands.
    void update(int32_t cell) {
        const int32_t i = nodes[cell].heapPos;
        if (i < 0) return;
        heap[i].f = nodes[cell].f;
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

    // Whether the cell may be entered, asked once per cell and search; a passable cell's
    // wall cost is worked out with the answer.
    // `inside`: the caller knows the cell is on the grid.
    bool enterable(Workspace& ws, int32_t column, int32_t row, bool inside) const {
        if (!inside && !grid.contains(column, row)) return false;
        const int32_t index = row * map::kGridWidth + column;
        const uint32_t mark = ws.marks[index];
        if ((mark >> 8) == ws.stamp && (mark & Workspace::kPassKnown)) return (mark & Workspace::kPassable) != 0;
        return firstLook(ws, column, row);
    }

    bool firstLook(Workspace& ws, int32_t column, int32_t row) const {
        const int32_t index = row * map::kGridWidth + column;
        const map::GridNode& cell = *grid.node(column, row);
        const float w = grid.getWeight(column, row);
        // What breaking into the cell is divided by: attackers on it and this walker's damage.
        const float divisor = (float(grid.getWallTargets(column, row)) + request.attackerFactor) * request.dps;
        const bool ignoreCosts = ignoresCosts();
        // A wall that a walker without damage cannot break is no way for it.
        const bool breakable = ignoreCosts || !(w > 1.f) || divisor > 0.f;
        if (!(ruleHolds(cell) && (request.ignoreWeights || w == 1.f) && breakable) &&
            !(request.target &&
              (cell.object == request.target || (targetIsUnit && column == targetColumn && row == targetRow)))) {
            // A closed cell is never reached: only its mark is needed.
            uint32_t& mark = ws.marks[index];
            mark = (ws.current(index) ? mark : ws.stamp << 8) | Workspace::kPassKnown;
            return false;
        }
        Workspace::Node& n = ws.touch(index);
        uint32_t& mark = ws.marks[index];
        mark |= Workspace::kPassKnown | Workspace::kPassable;
        // Without damage, ground costs nothing extra (walls are closed above).
        if (!ignoreCosts && w > 0.f && divisor > 0.f) {
            n.wallCost = w * 0.5f / divisor;
            if (request.isAfterBattle) n.wallCost *= kAfterBattleWallFactor;
            // Entering it would cost no number: the cell is passed over as a way.
            if (!std::isfinite(n.wallCost)) mark |= Workspace::kCostless;
        }
        return true;
    }
};

}  // namespace

bool PathPoints::refuseFull() {
    QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd() && where >= begin() && where <= end()");
    return false;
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
    ws.begin();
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
    ws.touch(start);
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
        Workspace::Node& qn = ws.nodes[q];
        ws.marks[q] |= Workspace::kClosed;
        ++gCellsExpanded;
        const int32_t qc = q % width, qr = q / width;
        bool stops = q == end;
        if (!stops && earlyStop && ws.parents[q] >= 0) {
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
            for (int32_t c = q; c >= 0 && length < kMaxPathPoints; c = ws.parents[c]) chain[length++] = c;
            for (int32_t i = length - 1; i >= 0; --i)
                path.add(glm::vec2(float(chain[i] % width), float(chain[i] / width)));
            result.status = kFound;
            result.cost = qn.g;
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
        const float progression = ignoreCosts ? 1.f : request.wayProgressionCoef * qn.steps + 1.f;
        // Offers the way through q to a neighbour that may be entered.
        const auto relax = [&](int32_t n, bool diagonal) {
            Workspace::Node& nn = ws.nodes[n];
            const uint32_t mark = ws.marks[n];
            if (mark & (Workspace::kClosed | Workspace::kCostless)) return;
            float moveCost = diagonal ? diagonalStep : step;
            if (!ignoreCosts) moveCost *= progression;
            const float g = moveCost + nn.wallCost + qn.g;
            const bool open = (mark & Workspace::kInOpen) != 0;
            if (open && !(nn.g > g)) return;
            nn.g = g;
            nn.steps = qn.steps + 1.f;
            if (!(nn.h > 0.f)) {
                const int32_t nc = n % width, nr = n / width;
                const float dr = float(request.endRow - nr), dc = float(request.endColumn - nc);
                nn.h = std::sqrt(dr * dr + dc * dc) * step;
            }
            nn.f = nn.h + g;
            ws.parents[n] = int16_t(q);
            if (open)
                ws.update(n);
            else
                ws.push(n);
        };
        // Away from the edges every neighbour is on the grid.
        const bool inside = qc > 0 && qr > 0 && qc < width - 1 && qr < map::kGridHeight - 1;
        bool taken[4];
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t c = qc + kOrtho[i][0], r = qr + kOrtho[i][1];
            taken[i] = search.enterable(ws, c, r, inside);
            if (taken[i]) relax(r * width + c, false);
        }
        if (request.walker != kRoboMineWalker) {
            for (const auto& d : kDiag) {
                const int32_t c = qc + d[0], r = qr + d[1];
                if ((taken[d[2]] || taken[d[3]]) && search.enterable(ws, c, r, inside)) relax(r * width + c, true);
            }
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
