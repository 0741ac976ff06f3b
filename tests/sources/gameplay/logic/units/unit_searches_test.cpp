// The unit's searches on a small drawn map: free points in a ring, free points near a
// target, the closest foe unit of a defender and the nearest foe hero.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "tests/sources/gameplay/logic/units/FakeScripts.h"
#include "tests/support/LogCapture.h"

namespace units_test {
namespace {

class TestHero : public UnitUpdateLogic {
public:
    using UnitUpdateLogic::UnitUpdateLogic;
    bool isHero() const override { return true; }
};

class SearchMap : public ::testing::Test {
protected:
    map::Grid& grid() { return *pathfinder::getGrid(); }

    // Draws rows from the cell `corner`: '#' a wall (weight 2), 'x' closed ground.
    void draw(int32_t column, int32_t row, std::initializer_list<const char*> rows) {
        for (const char* line : rows) {
            for (int32_t c = 0; line[c]; ++c) {
                if (line[c] == '#') grid().setWeight(column + c, row, 2.f);
                if (line[c] == 'x') grid().node(column + c, row)->walkable = false;
            }
            ++row;
        }
    }

    template <class Logic = UnitUpdateLogic>
    Logic& unitAt(float x, float y, bool enemy, int32_t ref) {
        GamePosition& p = mPositions.emplace_back();
        p.x = x;
        p.y = y;
        auto logic = std::make_unique<Logic>(&p, nullptr, true);
        logic->setIsEnemy(enemy);
        logic->setScriptRef(ref);
        Logic& out = *logic;
        mUnits.push_back(std::move(logic));
        return out;
    }

    std::set<std::pair<float, float>> freePoints(UnitUpdateLogic& unit, float maxRange, float minRange, int calls) {
        std::set<std::pair<float, float>> out;
        for (int i = 0; i < calls; ++i) {
            const glm::vec2 p = unit.getFreePosNearInRange(maxRange, minRange, 1.f);
            out.insert({p.x, p.y});
        }
        return out;
    }

    FakeScripts mScripts;
    battle::Runner mRunner{3};
    std::deque<GamePosition> mPositions;
    std::vector<std::unique_ptr<UnitUpdateLogic>> mUnits;
};

TEST_F(SearchMap, FreePointsFillTheWholeSquareLessTheInnerDisc) {
    UnitUpdateLogic& unit = unitAt(40.f, 40.f, true, 1);
    const auto points = freePoints(unit, 3.f, 1.f, 1500);
    EXPECT_EQ(points.size(), 48u);
    EXPECT_EQ(points.count({40.f, 40.f}), 0u);
    EXPECT_EQ(points.count({43.f, 43.f}), 1u);
    EXPECT_EQ(points.count({37.f, 43.f}), 1u);
    for (const auto& [x, y] : points) {
        EXPECT_LE(std::fabs(x - 40.f), 3.f);
        EXPECT_LE(std::fabs(y - 40.f), 3.f);
    }
    // A wider inner disc leaves out the cells within it.
    const auto ring = freePoints(unit, 3.f, 2.f, 1500);
    EXPECT_EQ(ring.size(), 48u - 8u);
}

TEST_F(SearchMap, FreePointsStayOffWallsAndOutOfTheirShadow) {
    draw(42, 37, {"#", "#", "#", "#", "#", "#", "#"});
    draw(38, 38, {"x"});
    UnitUpdateLogic& unit = unitAt(40.f, 40.f, true, 1);
    const auto points = freePoints(unit, 3.f, 1.f, 1500);
    for (const auto& [x, y] : points) EXPECT_LT(x, 42.f) << x << "," << y;
    EXPECT_EQ(points.count({38.f, 38.f}), 0u);
    EXPECT_EQ(points.size(), 48u - 14u - 1u);
}

TEST_F(SearchMap, FreePointRequestsThatCannotEndAnswerTheOwnPosition) {
    UnitUpdateLogic& unit = unitAt(40.f, 40.f, true, 1);
    struct Case {
        float maxRange, minRange, step;
        const char* logged;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.f, 1.f, 1.f, "maxRange > minRange"}, {1.f, 2.f, 1.f, "maxRange > minRange"},
        {3.f, 1.f, 0.f, "refused"},             {3.f, 1.f, -1.f, "refused"},
        {3.f, 1.f, nan, "refused"},             {inf, 1.f, 1.f, "refused"},
        {3.f, 1.f, 1e-6f, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxRange << " " << c.minRange << " " << c.step);
        test::LogCapture log;
        const glm::vec2 p = unit.getFreePosNearInRange(c.maxRange, c.minRange, c.step);
        EXPECT_EQ(p, glm::vec2(40.f, 40.f));
        EXPECT_TRUE(log.asserted(c.logged) || log.contains(c.logged));
    }
    // Walled in: nothing to collect.
    draw(38, 38, {"#####", "#...#", "#...#", "#...#", "#####"});
    draw(39, 39, {"xxx", "x.x", "xxx"});
    EXPECT_EQ(unit.getFreePosNearInRange(3.f, 1.f, 1.f), glm::vec2(40.f, 40.f));
}

TEST_F(SearchMap, PointsNearATargetAreFreshUntilTheBestRepeats) {
    GameLuaObject* target = mRunner.addObject({30.5f, 30.5f}, 2, nullptr);
    GameLuaObject* other = mRunner.addObject({50.5f, 30.5f}, 2, nullptr);
    draw(30, 30, {"xx", "xx"});
    draw(50, 30, {"xx", "xx"});
    UnitUpdateLogic& unit = unitAt(36.f, 30.f, true, 1);
    const glm::vec2 none(-1.f, -1.f);
    const glm::vec2 from(36.f, 30.f);

    const glm::vec2 first = unit.gotoAnotherPointNearTarget(from, target, 2.f);
    ASSERT_NE(first, none);
    EXPECT_NE(first, from);
    // A unit heading there makes the spot crowded: the next best is another one.
    grid().addOccupancy(int32_t(first.x), int32_t(first.y), 1);
    const glm::vec2 second = unit.gotoAnotherPointNearTarget(from, target, 2.f);
    ASSERT_NE(second, none);
    EXPECT_NE(second, first);
    EXPECT_EQ(unit.getVisitedPoints().size(), 2u);
    // Nothing changed: the best repeats, and every point is forgotten.
    EXPECT_EQ(unit.gotoAnotherPointNearTarget(from, target, 2.f), none);
    EXPECT_TRUE(unit.getVisitedPoints().empty());
    EXPECT_EQ(unit.gotoAnotherPointNearTarget(from, target, 2.f), second);
    // Another target starts a list of its own.
    const glm::vec2 near = unit.gotoAnotherPointNearTarget({45.f, 30.f}, other, 2.f);
    ASSERT_NE(near, none);
    EXPECT_EQ(unit.getVisitedPoints().size(), 1u);
    // Out of reach, or no target: none, and the list stays.
    EXPECT_EQ(unit.gotoAnotherPointNearTarget({5.f, 70.f}, other, 2.f), none);
    EXPECT_EQ(unit.gotoAnotherPointNearTarget(from, nullptr, 2.f), none);
    EXPECT_EQ(unit.getVisitedPoints().size(), 1u);
}

TEST_F(SearchMap, PointsNearATargetAreNotBehindAWall) {
    GameLuaObject* target = mRunner.addObject({30.5f, 30.5f}, 2, nullptr);
    draw(30, 30, {"xx", "xx"});
    UnitUpdateLogic& unit = unitAt(25.f, 30.f, true, 1);
    EXPECT_EQ(unit.gotoAnotherPointNearTarget({25.f, 30.f}, target, 3.f), glm::vec2(27.f, 30.f));
    // A wall at column 26 between the unit and the target: every point in reach lies
    // behind it.
    for (int32_t row = 15; row <= 45; ++row) grid().setWeight(26, row, 2.f);
    EXPECT_EQ(unit.gotoAnotherPointNearTarget({25.f, 30.f}, target, 3.f), glm::vec2(-1.f, -1.f));
}

TEST_F(SearchMap, ADefenderPicksTheNearestAttackerItCanHitWhateverTheRange) {
    mScripts.answerNumber(1, "getPriorityBuildingGroup", 1);
    UnitUpdateLogic& defender = unitAt(40.f, 40.f, false, 1);
    unitAt(41.f, 40.f, false, 2);                                 // own side
    unitAt(42.f, 40.f, true, 3).setState(UnitUpdateLogic::stateDead);
    unitAt(43.f, 40.f, true, 4).setIsFlying(true);                // in the air
    TestHero& hacked = unitAt<TestHero>(44.f, 40.f, true, 5);
    hacked.setHackTime(3.f);
    unitAt(70.f, 70.f, true, 6);                                  // far, on the ground
    defender.setTargetType(UnitUpdateLogic::ttGround);
    EXPECT_EQ(defender.findClosestTarget(0.f), 6);
    defender.setTargetType(UnitUpdateLogic::ttAll);
    EXPECT_EQ(defender.findClosestTarget(0.f), 4);
    defender.setTargetType(UnitUpdateLogic::ttAir);
    EXPECT_EQ(defender.findClosestTarget(0.f), 4);
    hacked.setHackTime(0.f);
    defender.setTargetType(UnitUpdateLogic::ttGround);
    EXPECT_EQ(defender.findClosestTarget(0.f), 5);
    EXPECT_EQ(mScripts.count(1, "getPriorityBuildingGroup"), 1);
}

TEST_F(SearchMap, PriorityGroupZeroTakesAFoeHeroInRangeFirst) {
    mScripts.answerNumber(1, "getPriorityBuildingGroup", 0);
    UnitUpdateLogic& defender = unitAt(40.f, 40.f, false, 1);
    unitAt(41.f, 40.f, true, 2);
    unitAt<TestHero>(45.f, 40.f, true, 3);
    EXPECT_EQ(defender.findClosestTarget(6.f), 3);
    EXPECT_EQ(defender.findClosestTarget(4.f), 2);
}

TEST_F(SearchMap, APriorityGroupAnswerThatIsNoNumberIsLoggedAndReadsZero) {
    test::LogCapture log;
    mScripts.answerString(1, "getPriorityBuildingGroup", "towers");
    UnitUpdateLogic& attacker = unitAt(40.f, 40.f, true, 1);
    unitAt<TestHero>(41.f, 40.f, false, 2);
    EXPECT_EQ(attacker.findClosestTarget(3.f), 2);
    EXPECT_EQ(attacker.getPriorityBuildingGroup(), 0);
    EXPECT_TRUE(log.contains("function must return a number, actual return type is [string]"));
}

TEST_F(SearchMap, WhichHeroesAreFoes) {
    struct Case {
        const char* name;
        bool meEnemy, heroEnemy, hacked, flying, dead;
        float x;
        bool foe;
    };
    const Case cases[] = {
        {"a defending hero of an attacker", true, false, false, false, false, 42.f, true},
        {"a hacked attacking hero of an attacker", true, true, true, false, false, 42.f, true},
        {"an attacking hero of an attacker", true, true, false, false, false, 42.f, false},
        {"a hacked defending hero of an attacker", true, false, true, false, false, 42.f, false},
        {"an attacking hero of a defender", false, true, false, false, false, 42.f, true},
        {"a hacked attacking hero of a defender", false, true, true, false, false, 42.f, false},
        {"a flying hero of a ground shooter", true, false, false, true, false, 42.f, false},
        {"a dead hero", true, false, false, false, true, 42.f, false},
        {"a hero out of range", true, false, false, false, false, 46.f, false},
        {"a hero exactly at the range", true, false, false, false, false, 45.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mUnits.clear();
        UnitUpdateLogic& me = unitAt(40.f, 40.f, c.meEnemy, 1);
        TestHero& hero = unitAt<TestHero>(c.x, 40.f, c.heroEnemy, 2);
        hero.setHackTime(c.hacked ? 1.f : 0.f);
        hero.setIsFlying(c.flying);
        if (c.dead) hero.setState(UnitUpdateLogic::stateDead);
        EXPECT_EQ(me.findNearestHero(5.f), c.foe ? 2 : -1);
    }
}

TEST_F(SearchMap, TheNearestHeroWinsAndNeverTheSearcherItself) {
    TestHero& me = unitAt<TestHero>(40.f, 40.f, true, 1);
    unitAt<TestHero>(44.f, 40.f, false, 2);
    unitAt<TestHero>(42.f, 41.f, false, 3);
    unitAt<TestHero>(38.f, 38.f, false, 4);
    EXPECT_EQ(me.findNearestHero(10.f), 3);
}

TEST_F(SearchMap, TheVisitedPointsHold128AndTheNextIsStillHandedOut) {
    test::LogCapture log;
    GameLuaObject* target = mRunner.addObject({40.5f, 40.5f}, 2, nullptr);
    draw(40, 40, {"xx", "xx"});
    UnitUpdateLogic& unit = unitAt(40.f, 30.f, true, 1);
    for (int32_t i = 0; i < UnitUpdateLogic::kMaxVisitedPoints; ++i) {
        const glm::vec2 p = unit.gotoAnotherPointNearTarget({40.f, 30.f}, target, 30.f);
        ASSERT_NE(p, glm::vec2(-1.f, -1.f)) << i;
        grid().addOccupancy(int32_t(p.x), int32_t(p.y), 1);
    }
    EXPECT_FALSE(log.asserted("canAdd()"));
    const glm::vec2 next = unit.gotoAnotherPointNearTarget({40.f, 30.f}, target, 30.f);
    EXPECT_NE(next, glm::vec2(-1.f, -1.f));
    EXPECT_TRUE(log.asserted("canAdd()"));
    EXPECT_EQ(unit.getVisitedPoints().size(), size_t(UnitUpdateLogic::kMaxVisitedPoints));
}

TEST_F(SearchMap, AttackLinesRunFromTheFootprintsCorner) {
    // Walls on column 20 (the corner's) and on column 21 (the centre's), both above.
    GameLuaObject* cornerWall = mRunner.addObject({20.f, 15.f}, 1, nullptr);
    cornerWall->setScriptRef(20);
    GameLuaObject* centreWall = mRunner.addObject({21.f, 17.f}, 1, nullptr);
    centreWall->setScriptRef(21);
    grid().node(20, 15)->object = cornerWall;
    grid().node(21, 17)->object = centreWall;
    mScripts.answerBool(20, "isWall", true);
    mScripts.answerBool(21, "isWall", true);
    GamePosition& p = mPositions.emplace_back();
    p.x = 21.f;
    p.y = 21.f;
    p.size = 3;
    UnitUpdateLogic big(&p, nullptr, false);
    EXPECT_EQ(big.findClosestTargetOnAttackLines(true, false, false, false), 20);
    EXPECT_EQ(big.findClosestTargetOnAttackLines(false, true, true, true), -1);
}

TEST_F(SearchMap, ACrowdIsTwoOtherUnitsOnTheSameSpot) {
    UnitUpdateLogic& me = unitAt(40.f, 40.f, true, 1);
    unitAt(40.f, 40.f, true, 2);
    EXPECT_FALSE(me.mayBeNeedAnotherPosNearTarget());
    unitAt(40.f, 40.5f, true, 3);
    EXPECT_FALSE(me.mayBeNeedAnotherPosNearTarget());
    unitAt(40.f, 40.f, false, 4);
    EXPECT_TRUE(me.mayBeNeedAnotherPosNearTarget());
}

}  // namespace
}  // namespace units_test
