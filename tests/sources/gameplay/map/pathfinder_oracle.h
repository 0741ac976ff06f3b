#pragma once
// A Dijkstra oracle of the path finder's costs, shared by its tests and its benchmark: which
// cells a request may enter, what entering one costs, and the cheapest cost to the end.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/pathfinder.h"

namespace pathfinder_oracle {

// Which cells a request may enter, what entering one costs, and the cheapest cost.
struct CostModel {
    const pathfinder::SearchRequest& r;
    const map::Grid& grid;

    bool ignoresCosts() const {
        return r.walker == pathfinder::kFlyWalker || r.walker == pathfinder::kCivilianWalker ||
               r.walker == pathfinder::kHeroDefencer;
    }
    float divisor(int c, int row) const { return (float(grid.getWallTargets(c, row)) + r.attackerFactor) * r.dps; }
    bool passable(int c, int row) const {
        const map::GridNode* n = grid.node(c, row);
        if (!n) return false;
        bool rule = n->walkable;
        if (r.walker == pathfinder::kRoboMineWalker) rule = true;
        if (r.walker == pathfinder::kFlyWalker) rule = !grid.isSpace() || n->walkable || n->platform;
        if (!rule || !(r.ignoreWeights || grid.getWeight(c, row) == 1.f)) return false;
        // A walker that cannot hurt walls does not pass them.
        return ignoresCosts() || grid.getWeight(c, row) <= 1.f || divisor(c, row) > 0.f;
    }
    double enterCost(int c, int row, bool diagonal) const {
        const double step = 1.0 / double(r.speed);
        double cost = diagonal ? step * 1.4142135 : step;
        const float w = grid.getWeight(c, row);
        if (!ignoresCosts() && w > 0.f && divisor(c, row) > 0.f)
            cost += double(w) * 0.5 / double(divisor(c, row)) * (r.isAfterBattle ? 1e6 : 1.0);
        return cost;
    }
    // Whether a move between neighbours is one the search may make.
    bool allowed(glm::ivec2 a, glm::ivec2 b) const {
        const int dc = b.x - a.x, dr = b.y - a.y;
        if (std::abs(dc) > 1 || std::abs(dr) > 1 || (dc == 0 && dr == 0) || !passable(b.x, b.y)) return false;
        if (dc == 0 || dr == 0) return true;
        return r.walker != pathfinder::kRoboMineWalker && (passable(a.x + dc, a.y) || passable(a.x, a.y + dr));
    }
    // Cheapest cost to the end with no progression (Dijkstra); infinity when unreachable.
    double oracle() const {
        const int w = map::kGridWidth;
        std::vector<double> dist(size_t(pathfinder::kGridCells), std::numeric_limits<double>::infinity());
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        dist[size_t(r.startRow * w + r.startColumn)] = 0.0;
        open.push({0.0, r.startRow * w + r.startColumn});
        while (!open.empty()) {
            const auto [d, cell] = open.top();
            open.pop();
            if (d > dist[size_t(cell)]) continue;
            const glm::ivec2 a(cell % w, cell / w);
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const glm::ivec2 b(a.x + dc, a.y + dr);
                    if (!allowed(a, b)) continue;
                    const double nd = d + enterCost(b.x, b.y, dc != 0 && dr != 0);
                    if (nd < dist[size_t(b.y * w + b.x)]) {
                        dist[size_t(b.y * w + b.x)] = nd;
                        open.push({nd, b.y * w + b.x});
                    }
                }
        }
        return dist[size_t(r.endRow * w + r.endColumn)];
    }
};

}  // namespace pathfinder_oracle
