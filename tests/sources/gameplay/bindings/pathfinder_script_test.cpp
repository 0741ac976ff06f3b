// The script globals of the grid's cell marks and of the path finder on a real script
// state, with a map object the scripts created.
#include <gtest/gtest.h>

#include <string>

#include "core/Vary.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/BattleMap.h"

namespace {

constexpr const char* kViewScript = R"(
View = {}
View.__index = View
function LuaCreateGameObject(className, obj)
    obj:getGamePosition():setSize(3)
    return setmetatable({obj = obj, name = "the wall"}, View)
end
function View:setupWithAPI() self.obj:getGamePosition():setPosition(Vec2(20, 20)) end
function View:establishHere()
    fillCellsWithObject(self.obj:getPosition(), self.obj:getSize(), self.obj)
end
function View:isWalkable() return false end
function View:isWall() return true end
function View:destroy() end
)";

class PathFinderScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mMap.start(kViewScript));
    }
    void TearDown() override { mMap.stop(); }

    test::LogCapture mLog;
    test::BattleMap mMap;
    test::ScriptRunner& mScript = mMap.script;
};

TEST_F(PathFinderScriptTest, CellMarksAndPathFinderQueries) {
    GameLuaObject* o = GameLuaObject::create("wall");
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->setupLuaMapObject("wall", {20.f, 20.f}));
    ASSERT_EQ(map::getObjectAt({21.f, 21.f}), o);
    map::Grid& grid = *pathfinder::getGrid();

    ASSERT_TRUE(
        mScript.run("fillCellsWithWeight(Vec2(10, 10), 2, 5, nil) fillCellsWithObjectType(Vec2(10, 10), 1, 258)"));
    EXPECT_EQ(grid.getWeight(11, 11), 5.f);
    EXPECT_FALSE(grid.node(11, 11)->buildable);
    EXPECT_EQ(grid.node(10, 10)->objectType, 2);
    ASSERT_TRUE(mScript.run("releaseCellsWithWeight(Vec2(10, 10), 2)"));
    EXPECT_EQ(grid.getWeight(11, 11), 0.f);
    EXPECT_TRUE(grid.node(11, 11)->buildable);

    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"pathFinder.kDefaulWalker .. pathFinder.kFlyWalker .. pathFinder.kRoboMineWalker .. pathFinder.kHeroDefencer",
         "0134"},
        {"isCellOutOfSpace(Vec2(-1, 3))", "true"},
        {"isCellOutOfSpace(Vec2(3, 3))", "false"},
        {"isBaseCell(Vec2(3, 3), 0)", "false"},
        {"(function() local p = map_getUnitLastJorneyDestination() return p.x .. ',' .. p.y end)()", "0,0"},
        {"map_getSpacePlatformAt(Vec2(3, 3))", "nil"},
        {"map_getSpacePlatformAt(Vec2(1e30, 3))", "nil"},
        {"targetInRange(nil, Vec2(1, 1), 5, true)", "false"},
        // The object stands on 3 x 3 cells from (20, 20); only its middle cell is closed.
        {"(function() local p = getClosestPointToTarget(map_getObjectAt(Vec2(20, 20)), Vec2(0, 0)) "
         "return p.x .. ',' .. p.y end)()",
         "21,21"},
        {"targetInRange(map_getObjectAt(Vec2(20, 20)), Vec2(21, 25), 4, false)", "true"},
        {"targetInRange(map_getObjectAt(Vec2(20, 20)), Vec2(21, 25), 3.9, false)", "false"},
        {"pathFinder_findClosestWallOnAttackLines(Vec2(10, 21), false, false, false, true).name", "the wall"},
        {"pathFinder_findClosestWallOnAttackLines(Vec2(10, 21), true, true, true, false)", "nil"},
        {"(function() local p = pathFinder_getLastWallkablePos(Vec2(45, 40), Vec2(30, 41)) "
         "return p.x .. ',' .. p.y end)()",
         "30,41"},
    };
    for (const auto& c : cases) EXPECT_EQ(mScript.eval(c.expr), c.expected) << c.expr;
    // The mover takes buildings only: the created object has no logic.
    ASSERT_TRUE(
        mScript.run("oneStepMover_add(map_getObjectAt(Vec2(20, 20))) oneStepMover_establish() "
                    "oneStepMover_clear()"));
    EXPECT_TRUE(mLog.asserted("Invalid object for use with one step mover!"));
    EXPECT_TRUE(mLog.asserted("Try to get space platform from invalid coords!"));
}

}  // namespace
