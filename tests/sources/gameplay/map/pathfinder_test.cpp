// The path finder: moves and costs on small drawn maps, wall crossing by damage, the cell
// budget per battle step, targets and walls, and a Dijkstra oracle on random maps.
#include "sources/gameplay/map/pathfinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/sources/gameplay/map/pathfinder_oracle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace {

using pathfinder::SearchRequest;
using pathfinder::SearchResult;

class KindLogic : public UpdateLogic {
public:
    explicit KindLogic(LogicType type) : mType(type) {}
    bool update(float) override { return true; }
    LogicType getType() const override { return mType; }

private:
    LogicType mType;
};

// The oracle's view of one search, and the test's check of a found path against it.
struct CostModel : pathfinder_oracle::CostModel {
    // The path's cost, checking that it runs from start to end by allowed moves.
    double pathCost(const pathfinder::PathPoints& path) const {
        const auto& p = path.points();
        EXPECT_FALSE(p.empty());
        if (p.empty()) return -1.0;
        EXPECT_EQ(p.front(), glm::vec2(float(r.startColumn), float(r.startRow)));
        EXPECT_EQ(p.back(), glm::vec2(float(r.endColumn), float(r.endRow)));
        double cost = 0.0;
        for (size_t i = 1; i < p.size(); ++i) {
            const glm::ivec2 a(p[i - 1]), b(p[i]);
            EXPECT_TRUE(allowed(a, b)) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
            cost += enterCost(b.x, b.y, a.x != b.x && a.y != b.y);
        }
        return cost;
    }
};

class PathFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        pathfinder::create(false);
        pathfinder::setCellBudgetPerStep(pathfinder::kDefaultCellBudgetPerStep);
        pathfinder::beginBattleStep();
    }
    void TearDown() override {
        gameplay::setScriptHooks({});
        pathfinder::destroy();
    }
    map::Grid& grid() { return *pathfinder::getGrid(); }

    // Draws a map with its top left cell at `origin`; every other cell is closed ground.
    // '.' ground (weight 1), '#' closed, 'W' a wall of weight 10, 'S'/'E' ground where the
    // search starts and ends.
    void draw(const std::vector<std::string>& rows, glm::ivec2 origin = {10, 10}) {
        for (int r = 0; r < map::kGridHeight; ++r)
            for (int c = 0; c < map::kGridWidth; ++c) {
                grid().node(c, r)->walkable = false;
                grid().setWeight(c, r, 0.f);
            }
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) {
                const int c = origin.x + int(x), r = origin.y + int(y);
                const char ch = rows[y][x];
                grid().node(c, r)->walkable = ch != '#';
                grid().setWeight(c, r, ch == 'W' ? 10.f : 1.f);
                if (ch == 'S') request.startColumn = c, request.startRow = r;
                if (ch == 'E') request.endColumn = c, request.endRow = r;
            }
    }
    SearchResult find() { return pathfinder::findPath(request, path); }
    bool pathPasses(int c, int r) const {
        for (const glm::vec2& p : path.points())
            if (p == glm::vec2(float(c), float(r))) return true;
        return false;
    }

    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    SearchRequest request;
    pathfinder::PathPoints path;
};

TEST_F(PathFinderTest, StartEqualToEndIsAOnePointPath) {
    draw({"S"});
    request.endColumn = request.startColumn, request.endRow = request.startRow;
    const SearchResult r = find();
    EXPECT_EQ(r.status, pathfinder::kFound);
    ASSERT_EQ(path.size(), 1);
    EXPECT_EQ(path.points()[0], glm::vec2(10.f, 10.f));
}

TEST_F(PathFinderTest, DiagonalsNeedOneOpenSideAndRoboMinesNeverTakeThem) {
    // Speed 2 and attacker factor 1, dps 1: a straight step costs 0.5, a diagonal one
    // 0.5 x 1.4142135, and each cell entered adds 1 x 0.5 / 1 for walkers that pay costs.
    const struct {
        const char* name;
        std::vector<std::string> map;
        int walker;
        int status;
        int points;
        float cost;
    } cases[] = {
        {"open square", {"S.", ".E"}, pathfinder::kDefaulWalker, 1, 2, 0.70710677f + 0.5f},
        {"one side closed", {"S#", ".E"}, pathfinder::kDefaulWalker, 1, 2, 0.70710677f + 0.5f},
        {"both sides closed", {"S#", "#E"}, pathfinder::kDefaulWalker, 0, 0, 0.f},
        {"both sides closed, civilian", {"S#", "#E"}, pathfinder::kCivilianWalker, 0, 0, 0.f},
        {"open square, civilian pays no cell costs", {"S.", ".E"}, pathfinder::kCivilianWalker, 1, 2, 0.70710677f},
        {"robomine goes round the corner", {"S.", ".E"}, pathfinder::kRoboMineWalker, 1, 3, 2.f},
        {"robomine passes closed ground", {"S#", "#E"}, pathfinder::kRoboMineWalker, 1, 3, 2.f},
        {"robomine long way", {"S....", "####.", "E...."}, pathfinder::kRoboMineWalker, 1, 3, 2.f},
        {"default walker long way", {"S....", "####.", "E...."}, pathfinder::kDefaulWalker, 1, 9, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request = {};
        request.speed = 2.f;
        request.attackerFactor = 1.f;
        request.walker = c.walker;
        draw(c.map);
        const SearchResult r = find();
        EXPECT_EQ(r.status, c.status);
        if (c.status != pathfinder::kFound) continue;
        EXPECT_EQ(path.size(), c.points);
        if (c.cost > 0.f) EXPECT_NEAR(r.cost, c.cost, 1e-5f);
        const CostModel model{request, grid()};
        EXPECT_NEAR(model.pathCost(path), r.cost, 1e-4);
        EXPECT_NEAR(model.oracle(), r.cost, 1e-4);
    }
}

TEST_F(PathFinderTest, WallsAreCrossedWhenBreakingThemCostsLessThanTheWayRound) {
    // Straight through the wall: 10 steps, 9 ground cells at 0.5 / D and the wall at
    // 5 / Dw; round it through the gap: 13.314 and 10 ground cells at 0.5 / D, where
    // D = attackerFactor x dps and Dw = (attackers + attackerFactor) x dps.
    const std::vector<std::string> map = {
        "S....W....E", ".....W.....", ".....W.....", ".....W.....", "...........",
    };
    const struct {
        float dps;
        int attackers;
        bool afterBattle;
        bool crosses;
    } cases[] = {
        {1.f, 0, false, false},  // 19.5 against 18.31
        {4.f, 0, false, true},   // 12.375 against 14.56
        {1.f, 4, false, true},   // 15.5 against 18.31: others already break the wall
        {4.f, 0, true, false},   // after the battle every way round wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dps " << c.dps << " attackers " << c.attackers);
        request = {};
        request.ignoreWeights = true;
        request.attackerFactor = 1.f;
        request.dps = c.dps;
        request.isAfterBattle = c.afterBattle;
        draw(map);
        grid().setWallTargets(15, 10, c.attackers);
        const SearchResult r = find();
        ASSERT_EQ(r.status, pathfinder::kFound);
        EXPECT_EQ(pathPasses(15, 10), c.crosses);
        const CostModel model{request, grid()};
        EXPECT_NEAR(model.oracle(), r.cost, 1e-4 * r.cost);
    }
}

TEST_F(PathFinderTest, WeightsBelowOneCloseGroundUnlessIgnored) {
    draw({"S.E"});
    grid().setWeight(11, 10, 0.f);
    EXPECT_EQ(find().status, pathfinder::kNoWay);
    request.ignoreWeights = true;
    request.attackerFactor = 1.f;
    EXPECT_EQ(find().status, pathfinder::kFound);
    EXPECT_EQ(path.size(), 3);
}

TEST_F(PathFinderTest, ZeroSpeedOrDamageNeverGivesInfiniteOrNaNCosts) {
    const std::vector<std::string> map = {"S.W.E", "..W..", "....."};
    for (const float speed : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        test::LogCapture log;
        request = {};
        draw(map);
        request.speed = speed;
        EXPECT_EQ(find().status, pathfinder::kNoWay);
        EXPECT_TRUE(log.contains("speed"));
    }
    // No damage: ground costs nothing extra and the wall cannot be broken.
    request = {};
    request.ignoreWeights = true;
    request.dps = 0.f;
    draw(map);
    SearchResult r = find();
    ASSERT_EQ(r.status, pathfinder::kFound);
    EXPECT_TRUE(std::isfinite(r.cost));
    EXPECT_FALSE(pathPasses(12, 10) || pathPasses(12, 11));
    draw({"S.W.E"});
    EXPECT_EQ(find().status, pathfinder::kNoWay);
}

TEST_F(PathFinderTest, LaneMapOpeningMoreCellsThanTheOldOpenListHeldFindsTheCheapestWay) {
    // Cheap lanes on even columns joined along row 0, heavy walls on odd columns: every
    // lane is walked before any wall is opened, so about 3,500 walls wait in the open
    // list at once (the old list held 3,072 and corrupted its heap past that).
    for (int r = 0; r < map::kGridHeight; ++r)
        for (int c = 0; c < map::kGridWidth; ++c) grid().setWeight(c, r, (c % 2 == 1 && r > 0) ? 2000.f : 1.f);
    request.ignoreWeights = true;
    request.attackerFactor = 1.f;
    request.endColumn = 83, request.endRow = 83;
    test::LogCapture log;
    const SearchResult r = find();
    ASSERT_EQ(r.status, pathfinder::kFound);
    EXPECT_TRUE(log.assertions().empty());
    const CostModel model{request, grid()};
    EXPECT_NEAR(model.oracle(), r.cost, 1e-4 * r.cost);
    EXPECT_NEAR(model.pathCost(path), r.cost, 1e-4 * r.cost);
    EXPECT_GT(pathfinder::getCellsExpandedThisStep(), 3500);
}

TEST_F(PathFinderTest, SearchesPastTheStepBudgetWaitForTheNextStep) {
    pathfinder::setCellBudgetPerStep(10);
    request.endColumn = 40, request.endRow = 40;
    for (int r = 0; r < map::kGridHeight; ++r)
        for (int c = 0; c < map::kGridWidth; ++c) grid().setWeight(c, r, 1.f);
    grid().node(20, 20)->walkable = false;
    EXPECT_EQ(find().status, pathfinder::kFound);  // a search that starts finishes
    EXPECT_GT(pathfinder::getCellsExpandedThisStep(), 0);
    const int before = path.size();
    EXPECT_EQ(find().status, pathfinder::kDeferred);
    EXPECT_EQ(path.size(), before);
    pathfinder::beginBattleStep();
    EXPECT_EQ(pathfinder::getCellsExpandedThisStep(), 0);
    EXPECT_EQ(find().status, pathfinder::kFound);
    // The session's per-frame reset and a battle clock's step refill it too.
    EXPECT_EQ(find().status, pathfinder::kDeferred);
    pathfinder::resetFrameCounter(0.f);
    EXPECT_EQ(find().status, pathfinder::kFound);
    EXPECT_EQ(find().status, pathfinder::kDeferred);
    battle::Clock clock;
    clock.advance(battle::kStep);
    ASSERT_TRUE(clock.beginStep());
    EXPECT_EQ(find().status, pathfinder::kFound);
    request.endColumn = 84;  // off the grid: refused before the budget is looked at
    EXPECT_EQ(find().status, pathfinder::kNoWay);
}

TEST_F(PathFinderTest, RandomMapsMatchADijkstraOracle) {
    std::mt19937 random(20261214u);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const float weights[] = {0.f, 1.f, 1.f, 1.f, 1.f, 1.f, 3.f, 8.f};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        pathfinder::create(pick(4) == 0);
        for (int r = 0; r < map::kGridHeight; ++r)
            for (int c = 0; c < map::kGridWidth; ++c) {
                map::GridNode* n = grid().node(c, r);
                n->walkable = pick(5) != 0;
                grid().setWeight(c, r, weights[pick(8)]);
                grid().setWallTargets(c, r, pick(3));
            }
        request = {};
        request.walker = pick(5);
        request.ignoreWeights = pick(2) == 0;
        request.speed = pick(2) ? 1.f : 2.5f;
        request.dps = pick(2) ? 1.f : 3.f;
        request.attackerFactor = pick(2) ? 1.f : 0.5f;
        request.startColumn = pick(84), request.startRow = pick(84);
        request.endColumn = pick(84), request.endRow = pick(84);
        pathfinder::beginBattleStep();
        const SearchResult r = find();
        const CostModel model{request, grid()};
        const double best = model.oracle();
        if (!std::isfinite(best)) {
            EXPECT_EQ(r.status, pathfinder::kNoWay);
            continue;
        }
        ASSERT_EQ(r.status, pathfinder::kFound);
        EXPECT_NEAR(r.cost, best, 1e-4 * best + 1e-4);
        EXPECT_NEAR(model.pathCost(path), best, 1e-4 * best + 1e-4);
    }
}

// Among ways of equal cost the open list's order decides which one a unit takes, and a
// battle replays bit for bit only while that order never changes: these paths and counts of
// expanded cells were recorded from the search and must stay as they are.
TEST_F(PathFinderTest, WaysOfEqualCostAreChosenAsRecorded) {
    // Open ground, where many ways cost the same: which one is taken shows how equal keys
    // leave the open list, and how a cell whose key fell settles among equal ones.
    const struct {
        const char* name;
        std::vector<std::string> map;
        int walker;
        float speed;
        std::vector<glm::vec2> path;
        int cells;
    } cases[] = {
        {"default walker",
         {"S.....", "......", "......", "......", ".....E"},
         pathfinder::kDefaulWalker,
         1.f,
         {{10.f, 10.f}, {11.f, 11.f}, {12.f, 12.f}, {13.f, 13.f}, {14.f, 13.f}, {15.f, 14.f}},
         19},
        {"civilian at speed 2",
         {"....S....", ".........", "........E"},
         pathfinder::kCivilianWalker,
         2.f,
         {{14.f, 10.f}, {15.f, 11.f}, {16.f, 11.f}, {17.f, 11.f}, {18.f, 12.f}},
         9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request = {};
        request.walker = c.walker;
        request.speed = c.speed;
        request.attackerFactor = 1.f;
        draw(c.map);
        pathfinder::beginBattleStep();
        ASSERT_EQ(find().status, pathfinder::kFound);
        EXPECT_EQ(path.points(), c.path);
        EXPECT_EQ(pathfinder::getCellsExpandedThisStep(), c.cells);
    }

    // Seeded maps, open or sparsely closed with walls of a few weights crossed at a cost, or
    // closed walls across them with one gap each; every walker, speeds whose steps round, and
    // costs that grow with the steps (cheaper ways found to cells already open): the points
    // of every path and the cells each search expanded, folded into one number.
    std::mt19937 random(7u);
    uint64_t digest = 1469598103934665603ull;
    const auto fold = [&digest](int64_t v) { digest = (digest ^ uint64_t(v)) * 1099511628211ull; };
    const float weights[] = {1.f, 1.f, 1.f, 1.f, 1.f, 3.f, 8.f, 0.f};
    const float speeds[] = {1.f, 2.5f, 0.7f};
    for (int round = 0; round < 64; ++round) {
        SCOPED_TRACE(round);
        pathfinder::create(false);
        const bool wallRows = round % 2 == 1;
        const int closedPerMille = int(random() % 3u) * 80;
        for (int r = 0; r < map::kGridHeight; ++r)
            for (int c = 0; c < map::kGridWidth; ++c) {
                grid().node(c, r)->walkable = wallRows || int(random() % 1000u) >= closedPerMille;
                grid().setWeight(c, r,
                                 wallRows ? (r % 9 == 8 && c != r * 7 % 84 ? 10.f : 1.f) : weights[random() % 8u]);
                grid().setWallTargets(c, r, wallRows ? 0 : int(random() % 3u));
            }
        request = {};
        request.walker = int(random() % 5u);
        request.ignoreWeights = !wallRows && random() % 4u != 0;
        request.speed = speeds[random() % 3u];
        request.attackerFactor = 1.f;
        request.dps = random() % 2u ? 1.f : 4.f;
        request.wayProgressionCoef = random() % 3u == 0 ? 0.05f : 0.f;
        request.startColumn = int(random() % 84u), request.startRow = int(random() % 84u);
        request.endColumn = int(random() % 84u), request.endRow = int(random() % 84u);
        pathfinder::beginBattleStep();
        const SearchResult r = find();
        fold(r.status);
        fold(pathfinder::getCellsExpandedThisStep());
        for (const glm::vec2& p : path.points()) fold(int64_t(p.y) * map::kGridWidth + int64_t(p.x));
    }
    EXPECT_EQ(digest, 7465470921419051462ull);
}

// Map objects for the target and wall tests: a building or unit placed on the grid.
class TargetTest : public PathFinderTest {
protected:
    GameLuaObject* place(UpdateLogic::LogicType type, float x, float y, int size) {
        objects.push_back(std::make_unique<GameLuaObject>());
        GameLuaObject* o = objects.back().get();
        o->setUpdateLogic(new KindLogic(type));
        o->getGamePosition().x = x;
        o->getGamePosition().y = y;
        o->getGamePosition().size = size;
        return o;
    }
    // Marks a footprint as a wall of `weight` held by `o`.
    void wall(GameLuaObject* o, int c, int r, float weight = 10.f) {
        grid().node(c, r)->object = o;
        grid().setWeight(c, r, weight);
    }
    void groundEverywhere() {
        for (int r = 0; r < map::kGridHeight; ++r)
            for (int c = 0; c < map::kGridWidth; ++c) grid().setWeight(c, r, 1.f);
    }
    std::vector<std::unique_ptr<GameLuaObject>> objects;
};

TEST_F(TargetTest, ClosestPointOfATargetAndWhetherItIsInRange) {
    using LT = UpdateLogic::LogicType;
    GameLuaObject* building = place(LT::ltBuilding, 20.f, 20.f, 3);
    GameLuaObject* unit = place(LT::ltUnit, 40.7f, 12.2f, 1);
    // No blocking cell in the footprint: its middle.
    EXPECT_EQ(pathfinder::getClosestPointToTarget(building, {30.f, 10.f}), glm::vec2(20.f, 20.f));
    EXPECT_EQ(pathfinder::getClosestPointToTarget(unit, {0.f, 0.f}), glm::vec2(40.f, 12.f));
    // Blocking cells: the one nearest to the asker, ties to the first row then column.
    grid().setWeight(21, 19, 5.f);
    grid().node(19, 21)->walkable = false;
    EXPECT_EQ(pathfinder::getClosestPointToTarget(building, {30.f, 10.f}), glm::vec2(21.f, 19.f));
    EXPECT_EQ(pathfinder::getClosestPointToTarget(building, {10.f, 30.f}), glm::vec2(19.f, 21.f));
    EXPECT_EQ(pathfinder::getClosestPointToTarget(nullptr, {1.f, 1.f}), glm::vec2(0.f, 0.f));

    // A wall of another object between asker and target blocks the line unless ignored.
    grid().setWeight(21, 19, 0.f);
    grid().node(19, 21)->walkable = true;
    GameLuaObject* barrier = place(LT::ltBuilding, 20.f, 15.f, 1);
    wall(barrier, 20, 16);
    EXPECT_FALSE(pathfinder::targetInRange(building, {20.f, 14.f}, 6.f, false));
    EXPECT_TRUE(pathfinder::targetInRange(building, {20.f, 14.f}, 6.f, true));
    EXPECT_FALSE(pathfinder::targetInRange(building, {20.f, 14.f}, 5.9f, true));
    // A blocking cell of the target itself is what the range is measured to.
    wall(building, 20, 19);
    EXPECT_TRUE(pathfinder::targetInRange(building, {20.f, 24.f}, 5.f, false));
    EXPECT_FALSE(pathfinder::targetInRange(nullptr, {20.f, 24.f}, 5.f, true));
}

TEST_F(TargetTest, PathStopsWhereTheTargetIsInRangeOrAtTheWallInTheWay) {
    using LT = UpdateLogic::LogicType;
    groundEverywhere();
    GameLuaObject* building = place(LT::ltBuilding, 30.f, 10.f, 1);
    wall(building, 30, 10, 1.f);
    request.startColumn = 10, request.startRow = 10;
    request.endColumn = 30, request.endRow = 10;
    request.target = building;
    request.attackRange = 3.f;
    request.attackerFactor = 1.f;
    SearchResult r = find();
    ASSERT_EQ(r.status, pathfinder::kFound);
    EXPECT_FALSE(r.meetsAnObstacle);
    EXPECT_EQ(path.points().back(), glm::vec2(27.f, 10.f));

    // A wall line across the way, too dear to go round for this attacker: the path ends
    // where the wall can be hit, and the wall is the obstacle.
    GameLuaObject* hit = nullptr;
    for (int row = 0; row < map::kGridHeight; ++row) {
        GameLuaObject* piece = place(LT::ltBuilding, 20.f, float(row), 1);
        wall(piece, 20, row, 2.f);
        if (row == 10) hit = piece;
    }
    request.ignoreWeights = true;
    request.dps = 100.f;
    r = find();
    ASSERT_EQ(r.status, pathfinder::kFound);
    EXPECT_TRUE(r.meetsAnObstacle);
    EXPECT_EQ(r.obstacle.get(), hit);
    EXPECT_EQ(path.points().back(), glm::vec2(17.f, 10.f));
    // The obstacle is held by a checked handle: once the wall is gone it reads as null.
    grid().node(20, 10)->object = nullptr;
    for (auto& o : objects)
        if (o.get() == hit) o.reset();
    EXPECT_EQ(r.obstacle.get(), nullptr);
}

TEST_F(TargetTest, WallScanAndLastWalkableCell) {
    using LT = UpdateLogic::LogicType;
    GameLuaObject* east = place(LT::ltBuilding, 0.f, 0.f, 1);
    GameLuaObject* north = place(LT::ltBuilding, 0.f, 0.f, 1);
    GameLuaObject* plain = place(LT::ltBuilding, 0.f, 0.f, 1);
    east->setScriptRef(1);
    north->setScriptRef(2);
    plain->setScriptRef(3);
    gameplay::ScriptHooks hooks;
    hooks.call = [](int32_t ref, const char* method, const gameAPI::ScriptArg*, int32_t, gameAPI::ScriptResult* out) {
        if (out && std::string(method) == "isWall") {
            out->kind = gameAPI::ScriptResult::kBool;
            out->boolean = ref != 3;
        }
        return true;
    };
    gameplay::setScriptHooks(hooks);
    grid().node(41, 40)->object = plain;  // not a wall: the scan goes on past it
    grid().node(43, 40)->object = east;
    grid().node(40, 37)->object = north;
    // Both walls 3 cells away: the column scan runs first and keeps the tie.
    EXPECT_EQ(pathfinder::findClosestWallOnAttackLines({40.f, 40.f}, true, true, true, true), 1);
    EXPECT_EQ(pathfinder::findClosestWallOnAttackLines({40.f, 40.f}, true, true, true, false), 2);
    EXPECT_EQ(pathfinder::findClosestWallOnAttackLines({40.f, 40.f}, false, true, true, false), -1);
    EXPECT_EQ(pathfinder::findClosestWallOnAttackLines({1e9f, 40.f}, true, true, true, true), -1);

    // Open ground runs to the first closed cell on the main axis.
    grid().node(50, 40)->walkable = false;
    EXPECT_EQ(pathfinder::getLastWallkablePos({45.f, 40.f}, {60.f, 41.f}), glm::vec2(50.f, 40.f));
    EXPECT_EQ(pathfinder::getLastWallkablePos({45.f, 40.f}, {30.f, 41.f}), glm::vec2(30.f, 41.f));
    EXPECT_EQ(pathfinder::getLastWallkablePos({50.f, 45.f}, {51.f, 30.f}), glm::vec2(50.f, 40.f));
    EXPECT_EQ(pathfinder::getLastWallkablePos({45.f, 0.f}, {45.f, -5.f}), glm::vec2(45.f, 0.f));
    grid().node(50, 40)->object = plain;  // a cell holding an object counts as open
    EXPECT_EQ(pathfinder::getLastWallkablePos({45.f, 40.f}, {60.f, 41.f}), glm::vec2(60.f, 41.f));
}

}  // namespace
