#include "sources/gameplay/map/pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// Cells are looked at in runs of kRun along a row: whether each may be entered and what
// entering it adds are worked out for the whole run when a search first meets one of its
// cells. Asking per cell cost a hard-to-predict branch on every first meeting; a run costs
// one, and its cells are worked four at a time in the compiler's portable vectors.
constexpr int32_t kRun = 12;
static_assert(map::kGridWidth % kRun == 0 && kRun % 4 == 0, "runs do not cross rows, and are worked in fours");
using Floats4 = float __attribute__((vector_size(16)));
using Bits4 = uint32_t __attribute__((vector_size(16)));

constexpr float kNoKey = std::numeric_limits<float>::quiet_NaN();

// The search's per-cell fields and its open list, indexed by row * width + column. A cell's
// fields are valid only when its mark carries the current search's stamp: a search touches
// the runs it meets instead of clearing the whole grid. Marks, parents and heap places are
// small arrays of their own, as every neighbour looked at reads a mark and every heap move
// writes a place.
//
// The open list is a binary heap of (f, cell). Among equal f its moves decide which cell is
// expanded first, and so the paths battles take: every move below keeps the exact result of
// a plain sift-up, and of a sift-down to a leaf followed by a sift-up, as battles recorded
// before it were played with.
struct Workspace {
    enum Flags : uint32_t { kInOpen = 1, kClosed = 2, kPassable = 4, kCostless = 8 };
    // Marks are stamp << 8 | flags.
    static constexpr uint32_t kFlagMask = 0xFF;
    static constexpr uint32_t kStampEnd = 1u << 24;
    struct Node {
        // h, the distance to the end, is set when the cell is opened.
        float g, h, steps;
        // What entering the cell adds; kCostless: entering it costs infinitely, it is skipped.
        float wallCost;
    };
    // The open list keeps each entry's f beside its cell: sorting reads no node.
    struct Entry {
        float f;
        int32_t cell;
    };
    static_assert(kGridCells <= 32767, "a cell and a heap place fit 16 bits");
    Node nodes[kGridCells];
    uint32_t marks[kGridCells] = {};
    int16_t parents[kGridCells];
    int16_t heapPlaces[kGridCells];
    // One more than the list holds: the entry after the last always has a NaN f, so a last
    // parent with a left child only compares it without a branch and never picks it.
    Entry heap[kOpenListCapacity + 1];
    int32_t count = 0;
    uint32_t stamp = 0;
    // The current search's stamp, shifted as in the marks.
    uint32_t current = 0;
    // No f of this search was NaN: the heap is totally ordered and a sinking entry can stop
    // early (below).
    bool ordered = true;

    void begin() {
        if (++stamp == kStampEnd) {
            std::fill(std::begin(marks), std::end(marks), 0u);
            stamp = 1;
        }
        current = stamp << 8;
        count = 0;
        heap[0].f = kNoKey;
        ordered = true;
    }

    void place(int32_t index, Entry e) {
        heap[index] = e;
        heapPlaces[e.cell] = int16_t(index);
    }

    // Moves the entry at `i` toward the root while it is strictly cheaper than its parent.
    void siftUp(int32_t i, int32_t floor) {
        const Entry e = heap[i];
        while (i > floor) {
            const int32_t up = (i - 1) / 2;
            const Entry parent = heap[up];
            if (!(e.f < parent.f)) break;
            place(i, parent);
            i = up;
        }
        place(i, e);
    }

    // The smaller of the children at `left` and left + 1 (the right one on a tie), picked
    // without a branch, as which one wins is as good as random. A missing right child is the
    // NaN after the last entry, which never wins.
    int32_t smallerChild(int32_t left) const { return left + int32_t(heap[left + 1].f <= heap[left].f); }

    // Moves the smaller child into the hole down to a leaf, then `saved` up from there.
    void siftDown(int32_t i, Entry saved) {
        const int32_t n = count;
        int32_t hole = i;
        for (int32_t left; (left = hole * 2 + 1) < n;) {
            const int32_t child = smallerChild(left);
            place(hole, heap[child]);
            hole = child;
        }
        place(hole, saved);
        siftUp(hole, i);
    }

    // After an entry rose out of slot `i`, what now stands there is no dearer than anything
    // below it. A sift-down to a leaf would lift the chain of smaller children and sink it
    // back to just below the last child of equal f; in a totally ordered heap the chain's
    // f only grow, so the walk stops at the first dearer child with the same result.
    void sinkPastEquals(int32_t i) {
        if (!ordered) {
            siftDown(i, heap[i]);
            return;
        }
        const Entry x = heap[i];
        const int32_t n = count;
        int32_t hole = i;
        for (int32_t left; (left = hole * 2 + 1) < n;) {
            const int32_t child = smallerChild(left);
            const Entry c = heap[child];
            if (x.f < c.f) break;
            place(hole, c);
            hole = child;
        }
        if (hole != i) place(hole, x);
    }

    // False (nothing added, the cell not marked open) when the list is full.
    bool push(int32_t cell, float f) {
        if (count >= kOpenListCapacity) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
            return false;
        }
        if (f != f) ordered = false;
        marks[cell] |= kInOpen;
        place(count, {f, cell});
        heap[++count].f = kNoKey;
        siftUp(count - 1, 0);
        return true;
    }

    // Only called with entries left; a popped cell is closed and never looked up again.
    int32_t pop() {
        const Entry last = heap[--count];
        heap[count].f = kNoKey;
        if (count == 0) return last.cell;
        const int32_t top = heap[0].cell;
        siftDown(0, last);
        return top;
    }

    // The open cell's f fell: it is re-sorted where it stands.
    void decrease(int32_t cell, float f) {
        if (f != f) ordered = false;
        const int32_t i = heapPlaces[cell];
        heap[i].f = f;
        siftUp(i, 0);
        sinkPastEquals(i);
    }
};

Workspace gWorkspace;

// The search in progress; the workspace is the one global, named directly so that the
// compiler knows where its arrays are.
struct Search {
    const map::Grid& grid;
    const GameLuaObject* target;
    bool targetIsUnit;
    int32_t targetColumn, targetRow;
    int32_t endColumn, endRow;
    float step;
    // The walker's rule on the ground, by walkable | on a platform << 1: walkable cells;
    // flyers anywhere off space maps and over platforms in space; robomines anywhere.
    uint8_t rule[4];
    bool ignoreWeights;
    // Walls and ground cost this walker by its damage (flyers, civilians and hero defenders
    // pay nothing).
    bool paysCosts;
    float attackerFactor, dps;
    // Walls cost a million times more after the battle, else this is 1.
    float wallFactor;

    // Whether each cell of the run may be entered and, if so, what entering it adds; worked
    // out for every cell (only an enterable cell's cost is read), in a loop made for the
    // request's kind.
    [[gnu::noinline]] void lookAtRun(int32_t run) const {
        // Never true; it tells the compiler that every cell of the run is on the grid.
        if (uint32_t(run) >= uint32_t(kGridCells / kRun)) return;
        if (!ignoreWeights)
            paysCosts ? lookAtRunAs<false, true>(run) : lookAtRunAs<false, false>(run);
        else
            paysCosts ? lookAtRunAs<true, true>(run) : lookAtRunAs<true, false>(run);
    }

    template <bool kIgnoreWeights, bool kPaysCosts>
    [[gnu::always_inline]] void lookAtRunAs(int32_t run) const {
        const int32_t first = run * kRun;
        const int32_t row = run / (map::kGridWidth / kRun), column0 = run % (map::kGridWidth / kRun) * kRun;
        // The grid is read into locals first: the stores below then make the compiler read
        // no grid array again.
        uint32_t passes[kRun];
        float weights[kRun], attackers[kRun];
        for (int32_t i = 0; i < kRun; ++i) {
            const int32_t column = column0 + i;
            const map::GridNode& cell = *grid.node(column, row);
            passes[i] = rule[uint32_t(cell.walkable) | uint32_t(cell.platform != nullptr) << 1];
            weights[i] = grid.getWeight(column, row);
            if constexpr (kPaysCosts) attackers[i] = float(grid.getWallTargets(column, row));
        }
        // The target's own cells are always a way.
        if (target) {
            for (int32_t i = 0; i < kRun; ++i) {
                const int32_t column = column0 + i;
                passes[i] |= uint32_t(grid.node(column, row)->object == target ||
                                      (targetIsUnit && column == targetColumn && row == targetRow))
                             << 1;
            }
        }
        // Four cells at a time, branch-free (vector comparisons answer all bits set for true).
        const uint32_t current = gWorkspace.current;
        float costs[kRun];
        uint32_t marks[kRun];
        for (int32_t i = 0; i < kRun; i += 4) {
            Floats4 w;
            Bits4 passesHere;
            std::memcpy(&w, weights + i, sizeof w);
            std::memcpy(&passesHere, passes + i, sizeof passesHere);
            Bits4 enterable = passesHere & 1u;
            Floats4 cost = {0.f, 0.f, 0.f, 0.f};
            Bits4 costless = {0u, 0u, 0u, 0u};
            if constexpr (kPaysCosts) {
                Floats4 attackersHere;
                std::memcpy(&attackersHere, attackers + i, sizeof attackersHere);
                // What breaking into the cell is divided by: attackers on it and this walker's damage.
                const Floats4 d = (attackersHere + attackerFactor) * dps;
                // Ground of weight 1; with weights ignored any cell but a wall that a walker
                // without damage cannot break.
                if constexpr (kIgnoreWeights) enterable &= ~Bits4(w > 1.f) | Bits4(d > 0.f);
                // Without damage, ground costs nothing extra (walls are closed above).
                const Bits4 pays = Bits4(w > 0.f) & Bits4(d > 0.f);
                cost = Floats4(Bits4(w * 0.5f / d * wallFactor) & pays);
                // Entering it would cost no number (it is not finite): the cell is passed over.
                costless = ~Bits4(Floats4(Bits4(cost) & 0x7fffffffu) <= std::numeric_limits<float>::max());
            }
            if constexpr (!kIgnoreWeights) enterable &= Bits4(w == 1.f);
            const Bits4 passable = (enterable | passesHere >> 1) & 1u;
            const Bits4 mark = current | passable * uint32_t(Workspace::kPassable) |
                               (passable & costless) * uint32_t(Workspace::kCostless);
            std::memcpy(costs + i, &cost, sizeof cost);
            std::memcpy(marks + i, &mark, sizeof mark);
        }
        for (int32_t i = 0; i < kRun; ++i) gWorkspace.nodes[first + i].wallCost = costs[i];
        std::copy(std::begin(marks), std::end(marks), gWorkspace.marks + first);
    }
};

// One expanded cell q: its neighbours are looked at and offered the way through it.
struct Expansion {
    const Search& search;
    const uint32_t current;
    const int32_t q, qc, qr;
    const float qg, steps, straight, diagonal;

    // The mark of the cell at q + `offset`, (column, row), once it is known whether the cell
    // may be entered (kPassable); 0 off the grid. `kInside`: the caller knows the cell is on
    // the grid.
    template <bool kInside>
    [[gnu::always_inline]] uint32_t look(int32_t offset, int32_t column, int32_t row) const {
        if (!kInside && !search.grid.contains(column, row)) return 0;
        uint32_t* const marks = gWorkspace.marks;
        const int32_t n = q + offset;
        if ((marks[n] & ~Workspace::kFlagMask) != current) search.lookAtRun(n / kRun);
        return marks[n];
    }

    // Offers the way through q to the neighbour (dc, dr) away with `mark`.
    [[gnu::always_inline]] void offer(int32_t dc, int32_t dr, uint32_t mark, float moveCost) const {
        if ((mark & (Workspace::kPassable | Workspace::kClosed | Workspace::kCostless)) != Workspace::kPassable) return;
        const int32_t n = q + dr * map::kGridWidth + dc;
        Workspace& ws = gWorkspace;
        Workspace::Node& nn = ws.nodes[n];
        const float g = moveCost + nn.wallCost + qg;
        const bool open = (mark & Workspace::kInOpen) != 0;
        if (open && !(nn.g > g)) return;
        nn.g = g;
        nn.steps = steps;
        ws.parents[n] = int16_t(q);
        if (open) {
            ws.decrease(n, nn.h + g);
            return;
        }
        // The distance to the end, once per cell: only cells that are opened need one.
        const float hr = float(search.endRow - (qr + dr)), hc = float(search.endColumn - (qc + dc));
        nn.h = std::sqrt(hr * hr + hc * hc) * search.step;
        ws.push(n, nn.h + g);
    }

    // Offers the way to the neighbour (dc, dr) away if it may be entered; its mark.
    template <bool kInside>
    [[gnu::always_inline]] uint32_t visit(int32_t dc, int32_t dr, float moveCost) const {
        const uint32_t mark = look<kInside>(dr * map::kGridWidth + dc, qc + dc, qr + dr);
        offer(dc, dr, mark, moveCost);
        return mark;
    }

    // Orthogonal neighbours first; a diagonal needs one of the two beside it. Away from the
    // edges (`kInside`) every neighbour is on the grid.
    template <bool kInside>
    [[gnu::always_inline]] void run(bool diagonals) const {
        const uint32_t up = visit<kInside>(0, -1, straight);
        const uint32_t right = visit<kInside>(1, 0, straight);
        const uint32_t down = visit<kInside>(0, 1, straight);
        const uint32_t left = visit<kInside>(-1, 0, straight);
        if (!diagonals) return;
        if ((left | up) & Workspace::kPassable) visit<kInside>(-1, -1, diagonal);
        if ((up | right) & Workspace::kPassable) visit<kInside>(1, -1, diagonal);
        if ((right | down) & Workspace::kPassable) visit<kInside>(1, 1, diagonal);
        if ((down | left) & Workspace::kPassable) visit<kInside>(-1, 1, diagonal);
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
    const float step = 1.f / request.speed;
    const int32_t walker = request.walker;
    const bool ignoreCosts = walker == kFlyWalker || walker == kCivilianWalker || walker == kHeroDefencer;
    const bool anywhere = walker == kRoboMineWalker || (walker == kFlyWalker && !grid->isSpace());
    const bool targetIsUnit = isUnitOrHero(target);
    int32_t targetColumn = -1, targetRow = -1;
    if (targetIsUnit) {
        const GamePosition& p = target->getGamePosition();
        targetColumn = cellOf(p.x);
        targetRow = cellOf(p.y);
    }
    const Search search{*grid,
                        target,
                        targetIsUnit,
                        targetColumn,
                        targetRow,
                        request.endColumn,
                        request.endRow,
                        step,
                        {uint8_t(anywhere), 1, uint8_t(anywhere || walker == kFlyWalker), 1},
                        request.ignoreWeights,
                        !ignoreCosts,
                        request.attackerFactor,
                        request.dps,
                        request.isAfterBattle ? kAfterBattleWallFactor : 1.f};
    search.lookAtRun(start / kRun);
    ws.nodes[start].g = 0.f;
    ws.nodes[start].steps = 0.f;
    ws.parents[start] = -1;
    ws.push(start, 0.f);

    bool earlyStop = request.shootOverWall;
    if (target && !request.shootOverWall && targetIsUnit && !grid->node(request.endColumn, request.endRow)->walkable)
        earlyStop = true;
    const float diagonalStep = step * kDiagonal;
    const float range2 = request.attackRange * request.attackRange;
    const bool diagonals = request.walker != kRoboMineWalker;
    // Without a coefficient every step costs the same: 0 x steps + 1 is exactly 1.
    const bool progressive = !ignoreCosts && request.wayProgressionCoef != 0.f;
    // Counted here and stored once: the global would be reloaded after every store.
    int32_t expanded = gCellsExpanded;

    while (ws.count > 0) {
        const int32_t q = ws.pop();
        ws.marks[q] |= Workspace::kClosed;
        ++expanded;
        const int32_t qc = q % width, qr = q / width;
        bool stops = q == end;
        if (!stops && earlyStop && ws.parents[q] >= 0) {
            const int32_t dr = qr - request.endRow, dc = qc - request.endColumn;
            if (float(dr * dr + dc * dc) <= range2) {
                stops = true;
            } else if (target) {
                const map::GridNode* n = grid->node(qc, qr);
                stops = n->walkable && (n->object == target || (targetIsUnit && qc == targetColumn && qr == targetRow));
            }
        }
        if (stops) {
            gCellsExpanded = expanded;
            int32_t chain[kMaxPathPoints];
            int32_t length = 0;
            for (int32_t c = q; c >= 0 && length < kMaxPathPoints; c = ws.parents[c]) chain[length++] = c;
            for (int32_t i = length - 1; i >= 0; --i)
                path.add(glm::vec2(float(chain[i] % width), float(chain[i] / width)));
            result.status = kFound;
            result.cost = ws.nodes[q].g;
            if (target) {
                GameLuaObject* obstacle =
                    trimPathToTarget(path, target, request.attackRange, request.shootOverWall, request.walker);
                result.meetsAnObstacle = obstacle != nullptr;
                result.obstacle = MapObjectRef(obstacle);
            }
            return result;
        }

        // Every step out of q costs the same, grown by the steps taken so far.
        const Workspace::Node& qn = ws.nodes[q];
        float straight = step, diagonal = diagonalStep;
        if (progressive) {
            const float progression = request.wayProgressionCoef * qn.steps + 1.f;
            straight *= progression;
            diagonal *= progression;
        }
        const Expansion expansion{search, ws.current, q, qc, qr, qn.g, qn.steps + 1.f, straight, diagonal};
        if (qc > 0 && qr > 0 && qc < width - 1 && qr < map::kGridHeight - 1)
            expansion.run<true>(diagonals);
        else
            expansion.run<false>(diagonals);
    }
    gCellsExpanded = expanded;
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
