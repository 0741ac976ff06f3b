// The path finder's A* on the 84 x 84 battle grid (empty, 20 % and 40 % closed cells, a
// maze, rows of walls crossed at a cost) against Boost Graph's astar_search on the same graph
// in the same iteration: the same moves, entry costs and heuristic, Boost stopping at the goal
// as ours does. Each layout is searched from corner to corner and between seeded random pairs
// of open cells. x_boost = ours / Boost (goal: at most 0.8). Before timing, both costs of
// every search are checked against a Dijkstra oracle.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/pathfinder.h"
#include "tests/sources/gameplay/map/pathfinder_oracle.h"

namespace {

constexpr int kW = map::kGridWidth;
constexpr int kH = map::kGridHeight;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct FoundGoal {};

// Boost's A* has no stop of its own: the documented way out at the goal.
struct GoalVisitor : boost::default_astar_visitor {
    Vertex goal;
    explicit GoalVisitor(Vertex g) : goal(g) {}
    void examine_vertex(Vertex u, const Graph&) const {
        if (u == goal) throw FoundGoal{};
    }
};

// Ours: the straight-line distance to the end times the cost of a straight step.
struct Heuristic : boost::astar_heuristic<Graph, float> {
    int endColumn, endRow;
    float step;
    Heuristic(int c, int r, float s) : endColumn(c), endRow(r), step(s) {}
    float operator()(Vertex v) const {
        const float dr = float(endRow - int(v) / kW), dc = float(endColumn - int(v) % kW);
        return std::sqrt(dr * dr + dc * dc) * step;
    }
};

enum Layout { kEmpty, kClosed20, kClosed40, kMaze, kWalls };
const char* const kLayoutNames[] = {"empty", "closed_20", "closed_40", "maze", "weighted_walls"};

void openAll(map::Grid& grid) {
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            grid.node(c, r)->walkable = true;
            grid.setWeight(c, r, 1.f);
        }
}

void closeRandom(map::Grid& grid, double share, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) grid.node(c, r)->walkable = u(gen) >= share;
    grid.node(0, 0)->walkable = true;
    grid.node(kW - 1, kH - 1)->walkable = true;
}

// A perfect maze of corridors one cell wide on the even cells, cut by a seeded depth-first walk.
void carveMaze(map::Grid& grid, uint32_t seed) {
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) grid.node(c, r)->walkable = false;
    std::mt19937 gen(seed);
    const int cw = (kW + 1) / 2, ch = (kH + 1) / 2;
    std::vector<bool> seen(size_t(cw * ch), false);
    std::vector<int> stack{0};
    seen[0] = true;
    grid.node(0, 0)->walkable = true;
    while (!stack.empty()) {
        const int cell = stack.back();
        const int cx = cell % cw, cy = cell / cw;
        int options[4], n = 0;
        static constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + kDirs[d][0], ny = cy + kDirs[d][1];
            if (nx >= 0 && ny >= 0 && nx < cw && ny < ch && !seen[size_t(ny * cw + nx)]) options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[gen() % uint32_t(n)];
        const int nx = cx + kDirs[d][0], ny = cy + kDirs[d][1];
        seen[size_t(ny * cw + nx)] = true;
        grid.node(cx * 2 + kDirs[d][0], cy * 2 + kDirs[d][1])->walkable = true;
        grid.node(nx * 2, ny * 2)->walkable = true;
        stack.push_back(ny * cw + nx);
    }
    // The far corner joins the maze's last row and column.
    grid.node(kW - 1, kH - 1)->walkable = true;
    grid.node(kW - 2, kH - 1)->walkable = true;
}

// Rows of walls of rising weight with one gap each, far from the straight line: crossing
// costs, going round costs more steps.
void buildWalls(map::Grid& grid) {
    openAll(grid);
    for (int i = 0; i < 8; ++i) {
        const int row = 8 + i * 9;
        const int gap = (i % 2 == 0) ? 2 : kW - 3;
        for (int c = 0; c < kW; ++c)
            if (c != gap) grid.setWeight(c, row, float(10 + i * 5));
    }
}

struct Scenario {
    pathfinder::SearchRequest request;
    Graph graph;
    std::string error;
};

// The graph of every move the request may make from each cell, weighted by the entry cost.
void buildGraph(Scenario& s) {
    const pathfinder_oracle::CostModel model{s.request, *pathfinder::getGrid()};
    s.graph = Graph(size_t(kW * kH));
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const glm::ivec2 a(c, r), b(c + dc, r + dr);
                    if (!model.allowed(a, b)) continue;
                    const float cost = float(model.enterCost(b.x, b.y, dc != 0 && dr != 0));
                    boost::add_edge(Vertex(r * kW + c), Vertex(b.y * kW + b.x), cost, s.graph);
                }
}

// Boost's cost to the end; infinity when the end is not reached.
float boostSearch(const Graph& graph, const pathfinder::SearchRequest& request, std::vector<Vertex>& pred,
                  std::vector<float>& dist) {
    const Vertex start = Vertex(request.startRow * kW + request.startColumn);
    const Vertex goal = Vertex(request.endRow * kW + request.endColumn);
    const Heuristic h(request.endColumn, request.endRow, 1.f / request.speed);
    try {
        boost::astar_search(graph, start, h,
                            boost::predecessor_map(pred.data()).distance_map(dist.data()).visitor(GoalVisitor(goal)));
    } catch (const FoundGoal&) {
        return dist[goal];
    }
    return std::numeric_limits<float>::infinity();
}

float ourSearch(const pathfinder::SearchRequest& request, pathfinder::PathPoints& path) {
    pathfinder::beginBattleStep();
    const pathfinder::SearchResult r = pathfinder::findPath(request, path);
    return r.status == pathfinder::kFound ? r.cost : std::numeric_limits<float>::infinity();
}

bool close(double a, double b) {
    if (std::isinf(a) || std::isinf(b)) return std::isinf(a) && std::isinf(b);
    return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
}

// Both searches of `request` on the scenario's grid against the oracle's cost `best`: whether
// all three agree, and the costs in `text`.
bool check(const Scenario& s, const pathfinder::SearchRequest& request, double best, std::string& text) {
    std::vector<Vertex> pred(size_t(kW * kH));
    std::vector<float> dist(size_t(kW * kH));
    pathfinder::PathPoints path;
    const float ours = ourSearch(request, path);
    const float boost = boostSearch(s.graph, request, pred, dist);
    char line[200];
    std::snprintf(line, sizeof line, "(%d,%d)-(%d,%d): oracle %.6f, ours %.6f, boost %.6f", request.startColumn,
                  request.startRow, request.endColumn, request.endRow, best, double(ours), double(boost));
    text = line;
    return !std::isinf(best) && close(ours, best) && close(boost, best);
}

// Lays out the grid, builds the graph and checks the corner-to-corner searches; `error` says
// what differs.
void prepare(Scenario& s, Layout layout) {
    pathfinder::create(false);
    map::Grid& grid = *pathfinder::getGrid();
    openAll(grid);
    switch (layout) {
        case kEmpty:
            break;
        case kClosed20:
        case kClosed40: {
            // The first seed whose map joins the corners, so that both search to the end.
            for (uint32_t seed = 1;; ++seed) {
                closeRandom(grid, layout == kClosed20 ? 0.2 : 0.4, seed);
                const pathfinder_oracle::CostModel model{s.request, grid};
                if (!std::isinf(model.oracle()) || seed > 1000) break;
            }
            break;
        }
        case kMaze:
            carveMaze(grid, 7);
            break;
        case kWalls:
            buildWalls(grid);
            break;
    }
    buildGraph(s);
    std::string text;
    if (!check(s, s.request, pathfinder_oracle::CostModel{s.request, grid}.oracle(), text))
        s.error = "costs differ: " + text;
    static bool printed[kWalls + 1] = {};
    if (!printed[layout]) std::printf("%s: %s\n", kLayoutNames[layout], text.c_str());
    printed[layout] = true;
}

pathfinder::SearchRequest cornerToCorner() {
    pathfinder::SearchRequest r;
    r.startColumn = 0;
    r.startRow = 0;
    r.endColumn = kW - 1;
    r.endRow = kH - 1;
    r.speed = 1.f;
    r.dps = 1.f;
    r.attackerFactor = 1.f;
    r.ignoreWeights = true;
    r.shootOverWall = false;
    return r;
}

// Lays out the benchmark's layout with the corner-to-corner request.
Layout start(benchmark::State& state, Scenario& s) {
    const Layout layout = Layout(state.range(0));
    s.request = cornerToCorner();
    pathfinder::setCellBudgetPerStep(1 << 30);
    prepare(s, layout);
    state.SetLabel(kLayoutNames[layout]);
    return layout;
}

// Boost's searches and ours of all `requests` in turn in each iteration, unless the scenario
// has an error.
void timeSearches(benchmark::State& state, const Scenario& s, const std::vector<pathfinder::SearchRequest>& requests) {
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        pathfinder::destroy();
        return;
    }
    std::vector<Vertex> pred(size_t(kW * kH));
    std::vector<float> dist(size_t(kW * kH));
    pathfinder::PathPoints path;
    bench::Paired paired(state, "boost");
    for (auto _ : state) {
        paired.run(
            [&] {
                for (const pathfinder::SearchRequest& r : requests)
                    benchmark::DoNotOptimize(boostSearch(s.graph, r, pred, dist));
            },
            [&] {
                for (const pathfinder::SearchRequest& r : requests) benchmark::DoNotOptimize(ourSearch(r, path));
            });
    }
    paired.report();
    pathfinder::destroy();
}

void BM_AStarCornerToCorner(benchmark::State& state) {
    Scenario s;
    start(state, s);
    timeSearches(state, s, {s.request});
}

constexpr int kRandomPairs = 32;

// Seeded pairs of cells the request may enter that the oracle finds joined, short and long
// searches as units ask for them.
void BM_AStarRandomPairs(benchmark::State& state) {
    Scenario s;
    const Layout layout = start(state, s);
    std::vector<pathfinder::SearchRequest> requests;
    std::mt19937 random(0x5eed0000u + uint32_t(layout));
    const pathfinder_oracle::CostModel rules{s.request, *pathfinder::getGrid()};
    const auto openCell = [&](int& column, int& row) {
        do {
            column = int(random() % uint32_t(kW));
            row = int(random() % uint32_t(kH));
        } while (!rules.passable(column, row));
    };
    for (int tries = 0; s.error.empty() && int(requests.size()) < kRandomPairs && tries < 100 * kRandomPairs; ++tries) {
        pathfinder::SearchRequest r = s.request;
        openCell(r.startColumn, r.startRow);
        openCell(r.endColumn, r.endRow);
        const double best = pathfinder_oracle::CostModel{r, *pathfinder::getGrid()}.oracle();
        if (std::isinf(best)) continue;
        std::string text;
        if (!check(s, r, best, text)) s.error = "costs differ: " + text;
        requests.push_back(r);
    }
    if (s.error.empty() && int(requests.size()) < kRandomPairs) s.error = "too few joined pairs";
    timeSearches(state, s, requests);
}

BENCHMARK(BM_AStarCornerToCorner)->DenseRange(kEmpty, kWalls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarRandomPairs)->DenseRange(kEmpty, kWalls)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
