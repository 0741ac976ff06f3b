// Attackers leaving a wall lower its count of wall targets; a count driven below 0 (more
// leaves than arrivals) must not make breaking the wall free, negative or infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/pathfinder.h"

namespace {

class WallTargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pathfinder::create(false);
        pathfinder::setCellBudgetPerStep(pathfinder::kDefaultCellBudgetPerStep);
        pathfinder::beginBattleStep();
    }
    void TearDown() override { pathfinder::destroy(); }

    // Row 10 from column 10: '.' ground, 'W' a wall of weight 10; every other cell closed.
    void draw(const std::vector<std::string>& rows) {
        map::Grid& grid = *pathfinder::getGrid();
        for (int r = 0; r < map::kGridHeight; ++r)
            for (int c = 0; c < map::kGridWidth; ++c) {
                grid.node(c, r)->walkable = false;
                grid.setWeight(c, r, 0.f);
            }
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) {
                const int c = 10 + int(x), r = 10 + int(y);
                grid.node(c, r)->walkable = true;
                grid.setWeight(c, r, rows[y][x] == 'W' ? 10.f : 1.f);
            }
    }
};

TEST_F(WallTargetsTest, CountsBelowZeroGiveNoFreeNegativeOrInfiniteWalls) {
    const struct {
        std::vector<std::string> map;
        int32_t wallTargets;
        int32_t status;
    } cases[] = {
        {{"..W.."}, -1, pathfinder::kNoWay},  // the divisor (count + factor) x dps is 0
        {{"..W.."}, -4, pathfinder::kNoWay},  // and here below 0
        {{"..W..", "....."}, -1, pathfinder::kFound},
        {{"..W..", "....."}, -4, pathfinder::kFound},
        {{"..W.."}, 0, pathfinder::kFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.size() << " rows, wall targets " << c.wallTargets);
        draw(c.map);
        pathfinder::getGrid()->setWallTargets(12, 10, c.wallTargets);
        pathfinder::SearchRequest request;
        request.startColumn = 10;
        request.startRow = 10;
        request.endColumn = 14;
        request.endRow = 10;
        request.ignoreWeights = true;
        request.attackerFactor = 1.f;
        pathfinder::PathPoints path;
        const pathfinder::SearchResult r = pathfinder::findPath(request, path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(std::isfinite(r.cost));
        EXPECT_GE(r.cost, 0.f);
        if (r.status == pathfinder::kFound && c.wallTargets < 0)
            for (const glm::vec2& p : path.points()) EXPECT_NE(p, glm::vec2(12.f, 10.f));
    }
    // Leaves without arrivals drive the count below 0 the same way.
    draw({"..W.."});
    Path::setWallTargetsNumAt(11, 9, false);
    EXPECT_EQ(pathfinder::getGrid()->getWallTargets(12, 10), -1);
}

}  // namespace
