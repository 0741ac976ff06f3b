// Path and the path-finder globals on a real script state over a battle grid: the path's
// fields as scripts set and read them, its searches, the grid queries, stale paths, and who
// frees a path the script made.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "core/Vary.h"
#include "core/live_object.h"
#include "lua/luaBind.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/BattleMap.h"

namespace {

// Map objects whose footprint blocks its middle cells, as walls and buildings do.
constexpr const char* kViewScript = R"(
View = {}
View.__index = View
function LuaCreateGameObject(className, obj)
    obj:getGamePosition():setSize(3)
    return setmetatable({obj = obj}, View)
end
function View:setupWithAPI() self.obj:getGamePosition():setPosition(Vec2(20, 20)) end
function View:establishHere()
    fillCellsWithObject(self.obj:getPosition(), self.obj:getSize(), self.obj)
end
function View:isWalkable() return false end
function View:isWall() return true end
function View:destroy() end
function View:update(dt) return true end
)";

class PathBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mMap.start(kViewScript));
        mBattle.begin(7);
        // A 3 x 3 building with its corner on (20, 20); its middle cell (21, 21) is blocked.
        mBuilding = GameLuaObject::create("building");
        ASSERT_NE(mBuilding, nullptr);
        ASSERT_TRUE(mBuilding->setupLuaMapObject("building", {21.f, 21.f}));
        lua::push(gLuaState, mBuilding);
        lua_setglobal(gLuaState, "building");
    }
    void TearDown() override {
        mBattle.end();
        mMap.stop();
    }

    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(mScript.run(code, &error)) << code << ": " << error;
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    // The native path behind a script global.
    Path* pathOf(const char* global) {
        lua_getglobal(gLuaState, global);
        Path* p = lua::to<Path*>(gLuaState, -1);
        lua_pop(gLuaState, 1);
        return p;
    }

    test::LogCapture mLog;
    test::BattleMap mMap;
    test::ScriptRunner& mScript = mMap.script;
    battle::Battle mBattle;
    GameLuaObject* mBuilding = nullptr;
};

TEST_F(PathBindingsTest, CreatePathGivesItsArgumentsAndTheInitialFields) {
    run("p = createPath(Vec2(10.5, 12), 2.5, 3, pathFinder.kFlyWalker, building)");
    Path* p = pathOf("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPosition(), glm::vec2(10.5f, 12.f));
    EXPECT_EQ(p->getSpeed(), 2.5f);
    EXPECT_EQ(p->getAttackRange(), 3.f);
    EXPECT_EQ(p->getWalkerType(), pathfinder::kFlyWalker);
    EXPECT_EQ(p->getOwner(), mBuilding);
    EXPECT_EQ(p->getDPS(), 1.f);
    EXPECT_EQ(p->getUnitID(), -1);
    const struct {
        const char* expr;
        const char* expected;
    } reads[] = {
        {"p:getPosition().x .. ',' .. p:getPosition().y", "10.5,12"},
        {"p:getResult()", "0"},
        {"p:isFinished()", "true"},
        {"p:meetsAnObstacle()", "false"},
        {"p:getObstacle()", "nil"},
        {"p:doesShootOverWall()", "true"},
        {"p:getAngle()", "0"},
        {"p:getDir()", "0"},
    };
    for (const auto& r : reads) EXPECT_EQ(eval(r.expr), r.expected) << r.expr;

    // A walker kind of another type is warned of and read as the default walker.
    run("q = createPath(Vec2(1, 1), 1, 0, 'fly', nil)");
    EXPECT_EQ(pathOf("q")->getWalkerType(), pathfinder::kDefaulWalker);
    EXPECT_TRUE(mLog.contains("function must return a number, actual return type is [string]"));
    run("p:destroy() q:destroy()");
}

TEST_F(PathBindingsTest, SettersReachThePathAndGettersAnswerOneValue) {
    run(R"(
        p = createPath(Vec2(10, 10), 1, 0, pathFinder.kDefaulWalker, nil)
        p:setSpeed(4) p:setDPS(2.5) p:setWayProgressionCoef(0.25) p:setAttackRange(6)
        p:setShootOverWall(false) p:setWalkerType(pathFinder.kHeroDefencer) p:setUnitID(10077)
        p:setBypassWallsPriority(true) p:setIsAfterBattle(true) p:setCanWriteToLog(false)
        p:updateWayProgressionCoef('')
        results = {select('#', p:setSpeed(4)), select('#', p:getResult()), select('#', p:getPosition())}
    )");
    Path* p = pathOf("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getSpeed(), 4.f);
    EXPECT_EQ(p->getDPS(), 2.5f);
    EXPECT_EQ(p->getWayProgressionCoef(), 0.25f);  // the empty section changed nothing
    EXPECT_EQ(p->getAttackRange(), 6.f);
    EXPECT_FALSE(p->doesShootOverWall());
    EXPECT_EQ(eval("p:doesShootOverWall()"), "false");
    EXPECT_EQ(p->getWalkerType(), pathfinder::kHeroDefencer);
    EXPECT_EQ(p->getUnitID(), 10077);
    EXPECT_EQ(eval("table.concat(results, ',')"), "0,1,1");

    // The angle and its 16-way direction.
    const struct {
        const char* angle;
        const char* dir;
    } angles[] = {{"0", "0"}, {"math.pi / 2", "4"}, {"-math.pi / 2", "12"}, {"2 * math.pi - 0.1", "16"},
                  {"math.pi", "8"}};
    for (const auto& a : angles) {
        run(std::string("p:setAngle(") + a.angle + ")");
        EXPECT_EQ(eval("p:getDir()"), a.dir) << a.angle;
    }
    EXPECT_NEAR(std::stod(eval("p:getAngleDegrees()")), 180.0, 1e-4);
    EXPECT_NEAR(std::stod(eval("p:getAngle()")), 3.14159265, 1e-6);
    run("p:destroy()");
}

TEST_F(PathBindingsTest, SearchesClearAndPlacingTheOwner) {
    GamePosition& owner = mBuilding->getGamePosition();
    run(R"(
        p = createPath(Vec2(5, 5), 2, 0, pathFinder.kDefaulWalker, nil)
        found = p:gotoPos(Vec2(12, 5))
    )");
    EXPECT_EQ(eval("found"), "true");
    EXPECT_EQ(eval("p:getResult()"), "1");
    EXPECT_EQ(eval("p:isFinished()"), "false");
    // Already there: nothing to search.
    EXPECT_EQ(eval("p:gotoPos(p:getPosition())"), "false");

    // Toward a building: its footprint's middle, the building itself the target.
    run("p:setPosition(Vec2(5, 5)) towardBuilding = p:gotoTarget(building)");
    EXPECT_EQ(eval("towardBuilding"), "true");
    Path* p = pathOf("p");
    EXPECT_EQ(p->getDestination(), glm::vec2(21.5f, 21.5f));
    EXPECT_EQ(p->getLastTarget(), mBuilding);
    EXPECT_EQ(eval("p:gotoTarget(nil)"), "false");

    // The owner's corner follows the path's position (size 3: one cell further).
    run("mover = createPath(Vec2(1, 1), 1, 0, 0, building) mover:setPosition(Vec2(40, 30)) mover:destroy()");
    EXPECT_EQ(glm::vec2(owner.x, owner.y), glm::vec2(41.f, 31.f));
    run("p:clear()");
    const struct {
        const char* expr;
        const char* expected;
    } cleared[] = {{"p:getResult()", "1"},
                   {"p:isFinished()", "true"},
                   {"p:meetsAnObstacle()", "false"},
                   {"p:getObstacle()", "nil"}};
    for (const auto& c : cleared) EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
    run("fresh = createPath(Vec2(1, 1), 1, 0, 0, nil) fresh:clear()");
    for (const auto& c : cleared) {
        std::string expr = c.expr;
        expr.replace(0, 1, "fresh");
        EXPECT_EQ(eval(expr), c.expected) << expr;
    }
    run("p:destroy() fresh:destroy()");
}

TEST_F(PathBindingsTest, WallTargetsOnTheGridNeedNoPath) {
    map::Grid& grid = *pathfinder::getGrid();
    const int last = map::kGridWidth - 1;
    // Through the class table: the method uses no path.
    run("Path.setWallTargetsNumAt(Path, 10, 10, true) Path.setWallTargetsNumAt(Path, 10, 10, true)");
    for (int c = 10; c <= 11; ++c)
        for (int r = 10; r <= 11; ++r) EXPECT_EQ(grid.getWallTargets(c, r), 2) << c << "," << r;
    EXPECT_EQ(grid.getWallTargets(12, 10), 0);
    run("p = createPath(Vec2(1, 1), 1, 0, 0, nil) p:setWallTargetsNumAt(10, 10, false)");
    EXPECT_EQ(grid.getWallTargets(11, 11), 1);
    // At the last column only the two cells inside the grid change.
    run("p:setWallTargetsNumAt(" + std::to_string(last) + ", 5, true) p:setWallTargetsNumAt(-1, -1, true)");
    EXPECT_EQ(grid.getWallTargets(last, 5), 1);
    EXPECT_EQ(grid.getWallTargets(last, 6), 1);
    EXPECT_EQ(grid.getWallTargets(0, 0), 1);
    EXPECT_EQ(grid.getWallTargets(last - 1, 5), 0);
    run("p:destroy()");
}

TEST_F(PathBindingsTest, GridQueries) {
    BuildingUpdateLogic* logic = new BuildingUpdateLogic(&mBuilding->getGamePosition());
    mBuilding->setUpdateLogic(logic);
    run("fillCellsWithWeight(Vec2(30, 30), 1, 5, building)");
    const std::string w = std::to_string(map::kGridWidth);
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"pathFinder_getObjectAt(-1, 0)", "nil"},
        {"pathFinder_getObjectAt(84, 0)", "nil"},
        {"pathFinder_getObjectAt(5, 5)", "nil"},
        {"pathFinder_getObjectAt(21, 21):getSize()", "3"},
        {"pathFinder_getObjectAt(20, 22):getSize()", "3"},
        {"pathFinder_getObjectAt('x', 0)", "nil"},
        {"pathFinder_isCellAttackable(-1, 0)", "false"},
        {"pathFinder_isCellAttackable(0, 84)", "false"},
        {"pathFinder_isCellAttackable(5, 5)", "false"},
        // The footprint's open ring may be attacked, its blocked middle not: no hero pad.
        {"pathFinder_isCellAttackable(20, 20)", "true"},
        {"pathFinder_isCellAttackable(21, 21)", "false"},
        // A heavy cell may always be attacked.
        {"pathFinder_isCellAttackable(30, 30)", "true"},
        {"(function() local c = getClosestPointToTarget(building, Vec2(0, 0)) return c.x .. ',' .. c.y end)()",
         "21,21"},
        {"targetInRange(building, Vec2(21, 25), 4, false)", "true"},
        {"targetInRange(building, Vec2(21, 25), 3.9, false)", "false"},
        {"targetInRange(nil, Vec2(21, 25), 100, true)", "false"},
        {"pathFinder_findClosestWallOnAttackLines(Vec2(10, 21), false, false, false, true).obj:getSize()", "3"},
        {"pathFinder_findClosestWallOnAttackLines(Vec2(10, 21), true, true, true, false)", "nil"},
        {"(function() local c = pathFinder_getLastWallkablePos(Vec2(45, 40), Vec2(30, 41)) "
         "return c.x .. ',' .. c.y end)()",
         "30,41"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
    EXPECT_EQ(eval("pathFinder_getObjectAt(" + w + ", 3)"), "nil");
}

// A path the script made is freed once: by destroy, or when its handle is collected and no
// logic was ever given it. A logic's path stays for the logic.
TEST_F(PathBindingsTest, ScriptPathsAreFreedOnceAndALogicsPathIsKept) {
    run("local dropped = createPath(Vec2(1, 1), 1, 0, 0, nil) droppedPtr = dropped");
    Path* dropped = pathOf("droppedPtr");
    ASSERT_NE(dropped, nullptr);
    const uint32_t droppedSlot = dropped->liveSlot(), droppedGeneration = dropped->liveGeneration();
    run("droppedPtr = nil collectgarbage('collect')");
    EXPECT_FALSE(live_object::isLive(droppedSlot, droppedGeneration));

    // Handed to a unit logic, then the script lets go of it.
    lua::push(gLuaState, mBuilding);
    lua_setglobal(gLuaState, "unitObject");
    run("unitObject:createUnitUpdateLogic(createPath(Vec2(5, 5), 1, 0, 0, nil), false) collectgarbage('collect')");
    auto* unit = dynamic_cast<UnitUpdateLogic*>(mBuilding->getUpdateLogic());
    ASSERT_NE(unit, nullptr);
    Path* held = unit->getPath();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isHeldByLogic());
    // The logic's path outlives its logic too: the script that made it destroys it.
    mBuilding->setUpdateLogic(nullptr);
    run("collectgarbage('collect')");
    EXPECT_TRUE(live_object::isLive(held->liveSlot(), held->liveGeneration()));
    path::destroyPath(held);

    // Destroyed, then collected: freed once (the sanitizers see a second free).
    run("p = createPath(Vec2(1, 1), 1, 0, 0, nil) p:destroy()");
    const std::string stale = eval("p:getResult()");
    EXPECT_NE(stale.find("object was already destroyed"), std::string::npos) << stale;
    EXPECT_TRUE(mLog.contains("Path object used after it was destroyed"));
    EXPECT_NE(eval("p:destroy()").find("already destroyed"), std::string::npos);
    run("p = nil collectgarbage('collect')");

    // A path the script keeps lives on; closing the state frees it.
    run("kept = createPath(Vec2(2, 2), 1, 0, 0, nil)");
    Path* kept = pathOf("kept");
    const uint32_t keptSlot = kept->liveSlot(), keptGeneration = kept->liveGeneration();
    run("collectgarbage('collect')");
    EXPECT_TRUE(live_object::isLive(keptSlot, keptGeneration));
    mScript.stop();
    EXPECT_FALSE(live_object::isLive(keptSlot, keptGeneration));
    ASSERT_TRUE(mScript.start());
}

// Every global and every method, with nothing and with arguments of wrong types, logs
// its warnings and goes on.
TEST_F(PathBindingsTest, WrongArgumentsAreWarnedOfCalmly) {
    run(R"(
        local globals = {'createPath', 'getClosestPointToTarget', 'pathFinder_getLastWallkablePos',
                         'pathFinder_getObjectAt', 'pathFinder_isCellAttackable',
                         'pathFinder_findClosestWallOnAttackLines', 'targetInRange'}
        made = {}
        for _, name in ipairs(globals) do
            made[#made + 1] = _G[name]()
            made[#made + 1] = _G[name]('x', {}, 'y', {}, 'z', 3)
        end
        p = createPath(Vec2(3, 3), 1, 0, 0, nil)
        for name, f in pairs(Path) do
            if type(f) == 'function' and name ~= 'destroy' and name ~= '__gc' then
                f(p)
                f(p, 'x', {}, 'y', {}, 'z')
            end
        end
        p:destroy()
        collectgarbage('collect')
    )");
    EXPECT_TRUE(mLog.contains("function must return a vec2, actual return type is [string]"));
    EXPECT_TRUE(mLog.contains("function must return a int, actual return type is [string]"));
}

TEST_F(PathBindingsTest, ClassTableCallsAndWrongSelves) {
    EXPECT_EQ(eval("select('#', Path.getResult(Path))"), "0");
    EXPECT_TRUE(mLog.contains("a method of Path needs an object and was called on the class table"));
    EXPECT_NE(eval("Path.getResult(nil)").find("luaL_Path expected"), std::string::npos);
    EXPECT_NE(eval("Path.getResult(building)").find("luaL_Path expected"), std::string::npos);
    EXPECT_EQ(eval("Path.__index == Path"), "true");
}

}  // namespace
