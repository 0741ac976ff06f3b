// The unit logics' script classes on a real script state: their method tables and
// constants, each group of methods acting on the real logic, the state converter, and
// handles of replaced logics refused with a logged error.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "graphics/3d/Entity.h"
#include "graphics/script/entity_exports.h"
#include "lua/luaBind.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/dron_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "tests/support/BattleMap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(Entity);
QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(GamePosition);

namespace {

// A twin per map object, named after its global; it notes what the logic asks of it.
constexpr const char* kTwins = R"(
notes = {}
function note(s) notes[#notes + 1] = s end
function noted() local s = table.concat(notes, " ") notes = {} return s end
Twin = {}
Twin.__index = Twin
function Twin:destroy() note(self.name .. ":destroy") end
function Twin:update(dt) return true end
function Twin:getPriorityBuildingGroup() return 0 end
function Twin:isWall() return self.wall == true end
function Twin:receiveDamage(d, a) note(self.name .. ":receiveDamage:" .. d .. ":" .. tostring(a)) return self.answer end
function Twin:removeEmpBlock() note(self.name .. ":removeEmpBlock") end
function Twin:removeHacking() note(self.name .. ":removeHacking") end
function Twin:onEvent(id) note(self.name .. ":onEvent:" .. id) end
function makeTwin(name) return setmetatable({name = name, answer = true}, Twin) end
-- Made through the map's own creation: notes what the object answers meanwhile.
function LuaCreateGameObject(className, obj)
    note("creating:" .. tostring(obj:getLuaObj()))
    local twin = makeTwin(className)
    twin.obj = obj
    twin.unit = obj:createUnitUpdateLogic(nil, false)
    return twin
end
)";

class UnitBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEntityExports();
        registerGameplayExports();
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kTwins, &error)) << error;
        mBattle.begin(5);
    }
    void TearDown() override {
        for (GameLuaObject* o : mObjects) delete o;
        mBattle.end();
        mScript.stop();
    }

    // A map object centred at (x, y) with the twin `name`; the script sees it as the global
    // `name` and its twin as `name`_twin.
    GameLuaObject* object(const std::string& name, float x = 20.f, float y = 30.f) {
        auto* o = new GameLuaObject();
        o->getGamePosition().x = x;
        o->getGamePosition().y = y;
        std::string error;
        EXPECT_TRUE(mScript.run(name + "_twin = makeTwin('" + name + "')", &error)) << error;
        lua_State* L = gLuaState;
        // The reference every twin gets (as from "LuaCreateGameObject").
        lua_getglobal(L, (name + "_twin").c_str());
        o->setScriptRef(static_cast<int32_t>(lua::to<LuaObjectRef>(L, -1)));
        lua_pop(L, 1);
        lua::push(L, o);
        lua_setglobal(L, name.c_str());
        mObjects.push_back(o);
        return o;
    }
    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(mScript.run(code, &error)) << code << ": " << error;
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    template <class T>
    static T* logicOf(GameLuaObject* o) {
        return dynamic_cast<T*>(o->getUpdateLogic());
    }

    test::LogCapture mLog;
    test::ScriptRunner mScript;
    battle::Battle mBattle;
    std::vector<GameLuaObject*> mObjects;
};

std::vector<std::string> methodNames(const lua::ClassInfo& info) {
    std::vector<std::string> names;
    for (int i = 0; i < info.methods->numRegs; ++i) names.emplace_back(info.methods->regs[i].name);
    return names;
}

TEST_F(UnitBindingsTest, MethodTablesHoldTheirRowsInOrder) {
    struct Case {
        const lua::ClassInfo& info;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {lua::classInfo<GameLuaObject>(),
         {"regEvent",
          "unregEvent",
          "getLuaObj",
          "removeSelf",
          "getGamePosition",
          "setSize",
          "setPosFromCenter",
          "setPosition",
          "getPosition",
          "getCenterPosition",
          "getSize",
          "getZ",
          "createDronUpdateLogic",
          "createUnitUpdateLogic",
          "createHeroUpdateLogic",
          "createBuildingUpdateLogic",
          "createHeropadUpdateLogic",
          "destroyUpdateLogic",
          "createTimedEventsUpdater",
          "createGatlingUpdateLogic",
          "createPlasmaUpdateLogic",
          "createTeslaUpdateLogic",
          "createRocketLauncherUpdateLogic",
          "createMultiRocketUpdateLogic",
          "createAntiAirUpdateLogic",
          "createKineticArmorUpdateLogic",
          "createAirStrikeUpdateLogic",
          "createEarthquakeUpdateLogic",
          "createFuryUpdateLogic",
          "createEmpStrikeUpdateLogic",
          "createNanoHealUpdateLogic",
          "createTeleportUpdateLogic",
          "createEnergyShieldUpdateLogic",
          "createDurtyBombUpdateLogic",
          "createHackingUpdateLogic",
          "__gc"}},
        {lua::classInfo<GamePosition>(),
         {"setSize", "setPosFromCenter", "setPosition", "getPosition", "getPositionInPoints", "getCenterPosition",
          "getCenterPositionInPoints", "getSize", "getZ", "getRadius", "__gc"}},
        {lua::classInfo<UnitUpdateLogic>(),
         {"setState",
          "addSpriteToUpdateList",
          "removeAllSpritesFromUpdateList",
          "removeSpriteFromUpdateList",
          "isEnemy",
          "setIsEnemy",
          "setIsFlying",
          "isFlying",
          "getTargetType",
          "setTargetType",
          "getUID",
          "setupShield",
          "canBeAttackedBy",
          "findNearestHero",
          "findClosestTarget",
          "findClosestTargetOnAttackLines",
          "mayBeNeedAnotherPosNearTarget",
          "gotoAnotherPointNearTarget",
          "getFreePosNearInRange",
          "receiveDamage",
          "receiveDamageForTechs",
          "setHasQuantumArtifact",
          "setHasReflectionArtifact",
          "__gc"}},
        {lua::classInfo<DronUpdateLogic>(),
         {"setState", "addSpriteToUpdateList", "setIsEnemy", "setTargetType", "__gc"}},
        {lua::classInfo<HeroUpdateLogic>(),
         {"getUnitUpdateLogic", "setHeroType", "addAbility", "addHeroEntity", "setHeroScale", "startIdleAnimation",
          "startWalkAnimation", "startFireAnimation", "setMainAnimationsSpeed", "setMoving", "setMovingZ",
          "getHackingPerformance", "isHacked", "receiveDamage", "receiveDamageForTechs", "__gc"}},
        {lua::classInfo<Entity>(),
         {"GetEntityByName", "isHidden", "setHidden", "setParent", "play", "stop", "setAnimLoop", "setAnimSpeedCoef",
          "setColor", "__gc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.name);
        EXPECT_EQ(methodNames(c.info), c.names);
        // Every row is reachable through the global class table under its metatable.
        EXPECT_EQ(eval(std::string(c.info.name) + " == debug.getregistry()['luaL_" + c.info.name + "']"), "true");
        for (const std::string& n : c.names)
            EXPECT_EQ(eval("type(" + std::string(c.info.name) + "." + n + ")"), "function") << n;
    }
}

TEST_F(UnitBindingsTest, ConstantsHaveTheirGroupsAndValues) {
    struct Case {
        const char* expr;
        const char* value;
    };
    const Case cases[] = {
        {"UnitUpdateLogic.stateAlive", "0"},
        {"UnitUpdateLogic.stateDead", "1"},
        {"UnitUpdateLogic.stateRising", "2"},
        {"UnitUpdateLogic.stateDurability", "3"},
        {"UnitUpdateLogic.statePaused", "4"},
        {"UnitUpdateLogic.stateNumStates", "5"},
        {"DronUpdateLogic.stateAlive", "0"},
        {"DronUpdateLogic.stateDead", "1"},
        {"DronUpdateLogic.stateNumStates", "5"},
        {"DronUpdateLogic.statePaused", "nil"},
        {"UnitBuffType.kineticArmor", "0"},
        {"UnitBuffType.moveSpeed", "1"},
        {"UnitBuffType.attackDPS", "2"},
        {"UnitBuffType.attackRange", "3"},
        {"UnitBuffType.invulnerability", "4"},
        {"UnitBuffType.healthRecover", "5"},
        {"UnitBuffType.kineticArmorHeroAbility", "6"},
        {"HeroAbilityType.fullShield", "0"},
        {"HeroAbilityType.criticalDamage", "1"},
        {"HeroAbilityType.healing", "2"},
        // The class table holds them, so an object reads them too.
        {"obj:createUnitUpdateLogic(nil, false).statePaused", "4"},
        {"obj:createDronUpdateLogic(nil).stateNumStates", "5"},
    };
    object("obj");
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
}

TEST_F(UnitBindingsTest, StateArgumentsConvertLikeEveryEnumeration) {
    GameLuaObject* o = object("obj");
    run("unit = obj:createUnitUpdateLogic(nil, true)");
    struct Case {
        const char* argument;
        int32_t state;
        bool warned;
    };
    const Case cases[] = {
        {"'3'", 3, false}, {"2.9", 2, false}, {"-0.5", 0, false}, {"999", 999, false},
        {"UnitUpdateLogic.statePaused", 4, false}, {"nil", 0, true},  {"{}", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        logicOf<UnitUpdateLogic>(o)->setState(1234);
        mLog.clear();
        run(std::string("unit:setState(") + c.argument + ")");
        EXPECT_EQ(logicOf<UnitUpdateLogic>(o)->getState(), c.state);
        EXPECT_EQ(mLog.contains("function must return a number, actual return type is ["), c.warned) << mLog.text();
        EXPECT_EQ(mLog.contains("Callstack:"), c.warned);
    }
    // The target kind reads the same way, without a range check.
    run("unit:setTargetType('1')");
    EXPECT_EQ(logicOf<UnitUpdateLogic>(o)->getTargetType(), 1);
    run("unit:setTargetType(7.8)");
    EXPECT_EQ(eval("unit:getTargetType()"), "7");
}

TEST_F(UnitBindingsTest, FlagsAndIdentityReadAndWriteTheLogic) {
    GameLuaObject* a = object("a");
    object("b");
    object("c");
    run("ua = a:createUnitUpdateLogic(nil, true) ub = b:createUnitUpdateLogic(nil, true) "
        "uc = c:createUnitUpdateLogic(nil, false)");
    EXPECT_EQ(eval("ua:getUID()"), "10000");
    EXPECT_EQ(eval("ub:getUID()"), "10001");
    EXPECT_EQ(eval("uc:getUID()"), "0");

    auto* u = logicOf<UnitUpdateLogic>(a);
    EXPECT_EQ(eval("ua:isEnemy()"), "false");
    run("ua:setIsEnemy(true)");
    EXPECT_TRUE(u->isEnemy());
    EXPECT_EQ(eval("ua:isEnemy()"), "true");
    run("ua:setHasQuantumArtifact(true) ua:setHasReflectionArtifact(true)");
    EXPECT_TRUE(u->hasQuantumArtifact());
    EXPECT_TRUE(u->hasReflectionArtifact());

    // Who may attack whom: 2 hits everyone, 1 only fliers, 0 only walkers, others none.
    struct Attack {
        int attacker;
        bool onWalker, onFlier;
    };
    const Attack attacks[] = {{2, true, true}, {1, false, true}, {0, true, false}, {3, false, false}, {-1, false, false}};
    for (const Attack& t : attacks) {
        SCOPED_TRACE(t.attacker);
        run("ua:setIsFlying(false)");
        EXPECT_EQ(eval("ua:canBeAttackedBy(" + std::to_string(t.attacker) + ")"), t.onWalker ? "true" : "false");
        run("ua:setIsFlying(true)");
        EXPECT_TRUE(u->isFlying());
        EXPECT_EQ(eval("ua:isFlying()"), "true");
        EXPECT_EQ(eval("ua:canBeAttackedBy(" + std::to_string(t.attacker) + ")"), t.onFlier ? "true" : "false");
    }

    // A shield of no time, or of negative time, is not armed; one of some seconds is, unused.
    run("ua:setupShield(0) ua:setupShield(-5)");
    EXPECT_FALSE(u->isShieldSetUp());
    EXPECT_EQ(eval("select('#', ua:setupShield(3))"), "0");
    EXPECT_TRUE(u->isShieldSetUp());
    EXPECT_FALSE(u->isShieldActive());
    EXPECT_FLOAT_EQ(u->getShieldTime(), 3.f);
    EXPECT_EQ(mLog.assertions().size(), 0u);
}

TEST_F(UnitBindingsTest, DamageGoesToTheTwinWithItsAttacker) {
    GameLuaObject* o = object("obj");
    GameLuaObject* tower = object("tower");
    run("unit = obj:createUnitUpdateLogic(nil, true)");
    // The twin hears the damage and the attacker's reference: the one the attacker's own
    // twin already holds, and one kept for a value seen first.
    const std::string towerRef = std::to_string(tower->getScriptRef());
    EXPECT_EQ(eval("unit:receiveDamage(12, tower_twin)"), "true");
    EXPECT_EQ(eval("noted()"), "obj:receiveDamage:12:" + towerRef);
    run("stranger = {}");
    EXPECT_EQ(eval("unit:receiveDamage(5, stranger)"), "true");
    const std::string first = eval("noted()");
    EXPECT_EQ(eval("unit:receiveDamage(6, stranger)"), "true");
    const std::string second = eval("noted()");
    EXPECT_NE(first, "obj:receiveDamage:5:" + towerRef);
    EXPECT_EQ(first.substr(std::string("obj:receiveDamage:5:").size()),
              second.substr(std::string("obj:receiveDamage:6:").size()));
    EXPECT_EQ(eval("unit:receiveDamageForTechs(7)"), "true");
    EXPECT_EQ(eval("noted()"), "obj:receiveDamage:7:-1");
    // No attacker given is no attacker.
    EXPECT_EQ(eval("unit:receiveDamage(8, nil)"), "true");
    EXPECT_EQ(eval("noted()"), "obj:receiveDamage:8:-1");
    EXPECT_EQ(eval("unit:receiveDamage(8)"), "true");
    EXPECT_EQ(eval("noted()"), "obj:receiveDamage:8:-1");
    run("obj_twin.answer = false");
    EXPECT_EQ(eval("unit:receiveDamageForTechs(7)"), "false");
    // Invulnerable: nothing reaches the twin.
    ASSERT_TRUE(logicOf<UnitUpdateLogic>(o)->addBuff(BuffType::invulnerability, 1.f, 10.f));
    run("notes = {}");
    EXPECT_EQ(eval("unit:receiveDamage(50, tower_twin)"), "false");
    EXPECT_EQ(eval("noted()"), "");
}

TEST_F(UnitBindingsTest, QueriesAnswerTwinsOrNil) {
    object("attacker", 20.f, 30.f);
    object("hero", 22.f, 30.f);
    object("far", 40.f, 30.f);
    run("uf = far:createUnitUpdateLogic(nil, true)");
    // A defender with no attacker in the battle: nil.
    EXPECT_EQ(eval("uf:findClosestTarget(3)"), "nil");
    run("ua = attacker:createUnitUpdateLogic(nil, true) ua:setIsEnemy(true)");
    EXPECT_EQ(eval("ua:findNearestHero(5)"), "nil");
    run("h = hero:createHeroUpdateLogic(nil)");
    EXPECT_EQ(eval("ua:findNearestHero(5) == hero_twin"), "true");
    EXPECT_EQ(eval("ua:findNearestHero(1)"), "nil");
    // A defender takes the closest attacker, near or far.
    EXPECT_EQ(eval("uf:findClosestTarget(3) == attacker_twin"), "true");
    // No grid: no wall on any line.
    EXPECT_EQ(eval("ua:findClosestTargetOnAttackLines(true, true, true, true)"), "nil");
    // A refused ring gives the unit's own centre.
    mLog.clear();
    EXPECT_EQ(eval("(function() local p = ua:getFreePosNearInRange(3, 1, 0) return p.x .. ',' .. p.y end)()"), "20,30");
    EXPECT_TRUE(mLog.contains("getFreePosNearInRange: step"));
    EXPECT_EQ(eval("(function() local p = ua:gotoAnotherPointNearTarget(Vec2(1, 1), hero, 3) "
                   "return p.x .. ',' .. p.y end)()"),
              "-1,-1");
}

TEST_F(UnitBindingsTest, AttackLinesFindTheNearestWallInTheDirectionsAsked) {
    pathfinder::create(false);
    // The unit's corner is (10, 21); walls toward higher columns at 3 cells, lower rows at
    // 6, lower columns at 8; a cell toward higher rows holds an object that is no wall.
    object("unit", 10.f, 21.f);
    struct Wall {
        const char* name;
        glm::vec2 cell;
        bool wall;
    };
    const Wall walls[] = {{"east", {13.f, 21.f}, true},
                          {"north", {10.f, 15.f}, true},
                          {"west", {2.f, 21.f}, true},
                          {"crate", {10.f, 23.f}, false}};
    for (const Wall& w : walls) {
        GameLuaObject* o = object(w.name, w.cell.x, w.cell.y);
        if (w.wall) run(std::string(w.name) + "_twin.wall = true");
        map::fillCellsWithObject(w.cell, 1, o);
    }
    run("u = unit:createUnitUpdateLogic(nil, true)");
    struct Case {
        const char* flags;  // lower rows, higher rows, lower columns, higher columns
        const char* found;
    };
    const Case cases[] = {
        {"false, false, false, true", "east"}, {"true, false, false, false", "north"},
        {"false, false, true, false", "west"}, {"false, true, false, false", "nil"},
        {"true, true, true, true", "east"},    {"true, false, true, false", "north"},
        {"false, false, false, false", "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(std::string("(u:findClosestTargetOnAttackLines(") + c.flags + ") or {}).name"), c.found)
            << c.flags;
    }
    map::unload();
    pathfinder::destroy();
}

TEST_F(UnitBindingsTest, CrowdingCountsOtherUnitsOnTheVeryCentre) {
    object("me", 10.f, 10.f);
    run("me_u = me:createUnitUpdateLogic(nil, true)");
    struct Case {
        std::vector<glm::vec2> others;
        bool crowded;
    };
    const Case cases[] = {
        {{}, false},
        {{{10.f, 10.f}}, false},
        {{{10.f, 10.f}, {10.f, 10.f}}, true},
        {{{10.001f, 10.f}, {10.f, 10.001f}}, false},
        {{{10.f, 10.f}, {11.f, 10.f}, {10.f, 10.f}}, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.others.size());
        std::vector<GameLuaObject*> others;
        for (glm::vec2 p : c.others) {
            const std::string name = "other" + std::to_string(made++);
            GameLuaObject* o = object(name, p.x, p.y);
            run(name + ":createUnitUpdateLogic(nil, true)");
            others.push_back(o);
        }
        // The target is read and otherwise unused: nil or a building logic alike.
        EXPECT_EQ(eval("me_u:mayBeNeedAnotherPosNearTarget(nil)"), c.crowded ? "true" : "false");
        for (GameLuaObject* o : others) o->setUpdateLogic(nullptr);
    }
}

TEST_F(UnitBindingsTest, DronesHaveTheirFiveRowsOnly) {
    GameLuaObject* o = object("obj");
    run("d = obj:createDronUpdateLogic(nil)");
    run("d:setIsEnemy(true) d:setTargetType(2) d:setState(DronUpdateLogic.stateDead)");
    auto* drone = logicOf<DronUpdateLogic>(o);
    ASSERT_NE(drone, nullptr);
    EXPECT_TRUE(drone->isEnemy());
    EXPECT_EQ(drone->getTargetType(), 2);
    EXPECT_EQ(drone->getState(), 1);
    for (const char* missing : {"getUID", "isEnemy", "receiveDamage"}) {
        std::string error;
        EXPECT_FALSE(mScript.run(std::string("d:") + missing + "()", &error)) << missing;
        EXPECT_NE(error.find("attempt to call method '" + std::string(missing) + "'"), std::string::npos) << error;
    }
    // A drone is no unit to the unit class.
    std::string error;
    EXPECT_FALSE(mScript.run("UnitUpdateLogic.getUID(d)", &error));
    EXPECT_NE(error.find("luaL_UnitUpdateLogic"), std::string::npos) << error;
}

TEST_F(UnitBindingsTest, HeroesActOnTheirLogic) {
    GameLuaObject* o = object("obj");
    run("h = obj:createHeroUpdateLogic(nil)");
    auto* hero = logicOf<HeroUpdateLogic>(o);
    ASSERT_NE(hero, nullptr);

    // The hero under the unit class is the same logic.
    run("u = h:getUnitUpdateLogic()");
    lua_getglobal(gLuaState, "u");
    EXPECT_EQ(lua::classOf(gLuaState, -1), &lua::classInfo<UnitUpdateLogic>());
    EXPECT_EQ(lua::opt<UnitUpdateLogic*>(gLuaState, -1), static_cast<UnitUpdateLogic*>(hero));
    lua_pop(gLuaState, 1);
    run("u:setIsEnemy(true)");
    EXPECT_TRUE(hero->isEnemy());
    EXPECT_EQ(eval("u:getUID()"), "10000");
    mLog.clear();
    EXPECT_EQ(eval("HeroUpdateLogic:getUnitUpdateLogic()"), "nil");
    EXPECT_EQ(mLog.text(), "");

    run("h:setHeroType(2) h:setMoving(true) h:setMovingZ(-7)");
    EXPECT_EQ(hero->getHeroType(), 2);
    EXPECT_TRUE(hero->isMoving());
    EXPECT_EQ(hero->getMovingDepth(), -7);

    EXPECT_EQ(eval("h:getHackingPerformance()"), "1");
    EXPECT_EQ(eval("h:isHacked()"), "false");
    hero->setHackTime(2.f);
    hero->setHackingPerformance(0.5f);
    EXPECT_EQ(eval("h:isHacked()"), "true");
    EXPECT_EQ(eval("h:getHackingPerformance()"), "0.5");
    // Rising ends the hacking (and tells the twin).
    run("notes = {} h:getUnitUpdateLogic():setState(UnitUpdateLogic.stateRising)");
    EXPECT_EQ(eval("h:isHacked()"), "false");
    EXPECT_EQ(eval("noted()"), "obj:removeHacking");

    EXPECT_EQ(eval("h:receiveDamageForTechs(4)"), "true");
    EXPECT_EQ(eval("noted()"), "obj:receiveDamage:4:-1");
    EXPECT_EQ(eval("h:receiveDamage(4, obj_twin)"), "true");
}

TEST_F(UnitBindingsTest, HeroAbilitiesOnePerTypeAtMostThree) {
    GameLuaObject* o = object("obj");
    run("h = obj:createHeroUpdateLogic(nil)");
    auto* hero = logicOf<HeroUpdateLogic>(o);
    struct Case {
        const char* call;
        const char* result;
        int count;
    };
    const Case cases[] = {
        {"h:addAbility(HeroAbilityType.healing, 1)", "true", 1},
        {"h:addAbility(HeroAbilityType.healing, 2)", "false", 1},
        {"h:addAbility(5, 1)", "false", 1},
        {"h:addAbility('0', 3)", "true", 2},
        {"h:addAbility(HeroAbilityType.criticalDamage, 1)", "true", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.call), c.result) << c.call;
        EXPECT_EQ(hero->getAbilityCount(), c.count) << c.call;
    }
    EXPECT_TRUE(mLog.contains("Wrong ability type(5)!"));
    ASSERT_NE(hero->findAbility(HeroAbility::fullShield), nullptr);
}

TEST_F(UnitBindingsTest, HeroesWithoutAModelAnimateNothing) {
    GameLuaObject* o = object("obj");
    run("h = obj:createHeroUpdateLogic(nil)");
    // No hero model is loaded: no entity, and both fire points are reported missing.
    mLog.clear();
    EXPECT_EQ(eval("h:addHeroEntity(Vec2(-15, 30), 0.5)"), "nil");
    EXPECT_EQ(mLog.count("fireLeft NOT FOUND!"), 1);
    EXPECT_EQ(mLog.count("fireRigt NOT FOUND!"), 1);
    mLog.clear();
    run("h:setHeroScale(0.5) h:startIdleAnimation() h:startWalkAnimation() h:startFireAnimation() "
        "h:setMainAnimationsSpeed(1, 2, 3)");
    EXPECT_EQ(mLog.text(), "");
    EXPECT_NE(logicOf<HeroUpdateLogic>(o), nullptr);
}

TEST_F(UnitBindingsTest, WrongArgumentsAreWarnedOfAndReadAsTheirFallback) {
    GameLuaObject* o = object("obj");
    run("u = obj:createUnitUpdateLogic(nil, true)");
    auto* unit = logicOf<UnitUpdateLogic>(o);
    struct Case {
        const char* call;
        const char* result;
        const char* logged;
    };
    const Case cases[] = {
        // A boolean takes the script truth of what it is given.
        {"u:setIsEnemy(5) return u:isEnemy()", "true", "function must return a boolean, actual return type is [number]"},
        {"u:setIsFlying(nil) return u:isFlying()", "false", "function must return a boolean, actual return type is [nil]"},
        // Numbers read 0: no shield, no range.
        {"u:setupShield('soon')", "nil", "function must return a float, actual return type is [string]"},
        {"return u:findNearestHero({})", "nil", "function must return a float, actual return type is [table]"},
        {"return u:canBeAttackedBy(true)", "true", "function must return a number, actual return type is [boolean]"},
        // Objects: nothing listed, the target refused.
        {"u:addSpriteToUpdateList(5, Vec2(0, 0), 0, false, false)", "nil",
         "function must return a userdata [number], index: 2"},
        {"return u:mayBeNeedAnotherPosNearTarget(obj)", "false",
         "object of class BuildingUpdateLogic expected, got [GameLuaObject]"},
        // The class table has no object: logged, nothing done.
        {"return UnitUpdateLogic:getUID()", "nil", "needs an object and was called on the class table"},
        {"UnitUpdateLogic:setIsEnemy(false)", "nil", "needs an object and was called on the class table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        mLog.clear();
        EXPECT_EQ(eval(std::string("((function() ") + c.call + " end)())"), c.result);
        EXPECT_TRUE(mLog.contains(c.logged)) << mLog.text();
    }
    EXPECT_FALSE(unit->isShieldSetUp());
    EXPECT_EQ(unit->getSprites().size(), 0);
    EXPECT_TRUE(unit->isEnemy());  // the class-table call reached no unit
}

TEST_F(UnitBindingsTest, ReplacedLogicsAndRemovedObjectsAreRefused) {
    GameLuaObject* o = object("obj");
    run("u = obj:createUnitUpdateLogic(nil, true) h = obj:createHeroUpdateLogic(nil)");
    const char* staleCalls[] = {"u:isEnemy()", "u:setIsEnemy(true)", "u:receiveDamage(1, nil)",
                                "UnitUpdateLogic.getUID(u)"};
    for (const char* call : staleCalls) {
        SCOPED_TRACE(call);
        mLog.clear();
        std::string error;
        EXPECT_FALSE(mScript.run(call, &error));
        EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
        EXPECT_TRUE(mLog.contains("UnitUpdateLogic object used after it was destroyed"));
    }
    EXPECT_FALSE(logicOf<HeroUpdateLogic>(o)->isEnemy());

    // The hero's unit view goes with the hero.
    run("hu = h:getUnitUpdateLogic() obj:destroyUpdateLogic()");
    for (const char* call : {"hu:getUID()", "h:isHacked()"}) {
        std::string error;
        EXPECT_FALSE(mScript.run(call, &error)) << call;
        EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
    }

    // A removed map object takes its position and logic handles along.
    run("d = obj:createDronUpdateLogic(nil) pos = obj:getGamePosition() notes = {}");
    run("obj:removeSelf()");
    mObjects.clear();
    EXPECT_EQ(eval("noted()"), "obj:destroy");
    for (const char* call : {"obj:getSize()", "pos:getSize()", "d:setIsEnemy(true)"}) {
        mLog.clear();
        std::string error;
        EXPECT_FALSE(mScript.run(call, &error)) << call;
        EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
        EXPECT_TRUE(mLog.contains("used after it was destroyed")) << call;
    }
}

TEST_F(UnitBindingsTest, MapObjectsPlaceEventsAndOwnTheirLogic) {
    GameLuaObject* o = object("obj", -1.f, -1.f);
    auto corner = [this](const char* of) {
        return eval(std::string("(function() local p = ") + of + " return p.x .. ',' .. p.y end)()");
    };
    // A new object until its twin places it.
    EXPECT_EQ(corner("obj:getCenterPosition()"), "-1,-1");
    EXPECT_EQ(corner("obj:getPosition()"), "-1,-1");
    EXPECT_EQ(eval("obj:getSize()"), "1");
    struct Case {
        int size;
        float x, y;
        const char* corner;
    };
    const Case cases[] = {{3, 10.f, 10.f, "9,9"}, {2, 10.5f, 10.5f, "10,10"}, {1, 7.f, 8.f, "7,8"}};
    for (const Case& c : cases) {
        o->getGamePosition().size = c.size;
        o->getGamePosition().x = c.x;
        o->getGamePosition().y = c.y;
        EXPECT_EQ(corner("obj:getPosition()"), c.corner) << c.size;
    }
    EXPECT_EQ(eval("GameLuaObject:getGamePosition()"), "nil");
    EXPECT_EQ(eval("obj:getLuaObj() == obj_twin"), "true");

    // Event ids keep their low 8 bits; the newest listener of an event hears it first.
    GameLuaObject* other = object("other");
    EventManager::instance()->setEnabled(true);
    run("obj:regEvent(300) other:regEvent(44) notes = {}");
    EventManager::instance()->sendEvent(44, nullptr);
    EXPECT_EQ(eval("noted()"), "other:onEvent:44 obj:onEvent:44");
    run("obj:unregEvent(44) other:unregEvent(300)");
    EventManager::instance()->sendEvent(44, nullptr);
    EXPECT_EQ(eval("noted()"), "");
    EventManager::instance()->setEnabled(false);
    (void)other;

    // A second factory call replaces the first logic; destroyUpdateLogic leaves none, twice.
    run("first = obj:createUnitUpdateLogic(nil, false) second = obj:createUnitUpdateLogic(nil, false)");
    std::string error;
    EXPECT_FALSE(mScript.run("first:getUID()", &error));
    EXPECT_EQ(eval("second:getUID()"), "0");
    EXPECT_EQ(eval("obj:destroyUpdateLogic()"), "true");
    EXPECT_EQ(eval("obj:destroyUpdateLogic()"), "true");
    EXPECT_EQ(o->getUpdateLogic(), nullptr);
}

TEST_F(UnitBindingsTest, CreatedObjectsShareTheirTwinWithTheirLogicAndLeaveOnce) {
    vary::init();
    ASSERT_TRUE(test::makeMapObjectQueue());
    EventManager::instance()->setEnabled(true);

    // No twin while it is being made; the logic it was given then takes the twin's reference.
    GameLuaObject* o = GameLuaObject::create("made");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(eval("noted()"), "creating:nil");
    ASSERT_NE(o->getUpdateLogic(), nullptr);
    EXPECT_GE(o->getScriptRef(), 0);
    EXPECT_EQ(o->getUpdateLogic()->getScriptRef(), o->getScriptRef());

    // The twin forgets to unregister: the removal is still clean, and no event reaches it after.
    lua_rawgeti(gLuaState, LUA_REGISTRYINDEX, o->getScriptRef());
    lua_setglobal(gLuaState, "made_twin");
    run("made_twin.obj:regEvent(45)");
    EventManager::instance()->sendEvent(45, nullptr);
    EXPECT_EQ(eval("noted()"), "made:onEvent:45");
    run("made_twin.obj:removeSelf()");
    EXPECT_EQ(eval("noted()"), "made:destroy");
    EventManager::instance()->sendEvent(45, nullptr);
    EXPECT_EQ(eval("noted()"), "");
    std::string error;
    EXPECT_FALSE(mScript.run("made_twin.unit:getUID()", &error));
    EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;

    // A twin that removes its own object while taking damage ends the hit there.
    o = GameLuaObject::create("victim");
    ASSERT_NE(o, nullptr);
    lua_rawgeti(gLuaState, LUA_REGISTRYINDEX, o->getScriptRef());
    lua_setglobal(gLuaState, "victim_twin");
    run("function victim_twin:receiveDamage(d, a) self.obj:removeSelf() return true end notes = {}");
    EXPECT_EQ(eval("victim_twin.unit:receiveDamageForTechs(9)"), "true");
    EXPECT_EQ(eval("noted()"), "victim:destroy");

    EventManager::instance()->setEnabled(false);
    vary::shutdown();
}

TEST_F(UnitBindingsTest, PositionsPlaceAndMeasureInCellsAndPoints) {
    object("obj");
    run("p = obj:getGamePosition()");
    auto pair = [this](const char* expr) {
        return eval(std::string("(function() local v = ") + expr + " return string.format('%.4f,%.4f', v.x, v.y) end)()");
    };
    run("p:setSize(1) p:setPosition(Vec2(3, 4))");
    EXPECT_EQ(pair("p:getCenterPosition()"), "3.0000,4.0000");
    run("p:setSize(2) p:setPosition(Vec2(10, 10))");
    EXPECT_EQ(pair("p:getCenterPosition()"), "10.5000,10.5000");
    EXPECT_EQ(pair("p:getPositionInPoints()"), "887.3207,1784.0251");
    EXPECT_EQ(pair("p:getCenterPositionInPoints()"), "922.7925,1784.0251");
    run("p:setSize(4) p:setPosFromCenter(Vec2(41.5, 41.5))");
    EXPECT_EQ(pair("p:getPosition()"), "40.0000,40.0000");
    EXPECT_EQ(eval("p:getRadius()"), "2");
    run("p:setSize(5)");
    EXPECT_EQ(eval("p:getSize()"), "5");
    EXPECT_EQ(eval("p:getRadius()"), "2.5");
    run("p:setSize(2.9)");
    EXPECT_EQ(eval("p:getSize()"), "2");
    struct Depth {
        float x, y;
        const char* z;
    };
    const Depth depths[] = {{10.f, 10.f, "2784"}, {20.f, 10.f, "2578"}, {83.f, 0.f, "1082"}, {0.f, 83.f, "4485"}};
    run("p:setSize(1)");
    for (const Depth& d : depths) {
        run("p:setPosFromCenter(Vec2(" + std::to_string(d.x) + ", " + std::to_string(d.y) + "))");
        EXPECT_EQ(eval("p:getZ()"), d.z);
        EXPECT_EQ(eval("obj:getZ()"), d.z);
    }
    // A number where a point belongs reads (0, 0) with the warning; a missing y reads 0.
    mLog.clear();
    run("p:setPosFromCenter(5)");
    EXPECT_EQ(pair("p:getCenterPosition()"), "0.0000,0.0000");
    EXPECT_TRUE(mLog.contains("function must return a vec2, actual return type is [number]"));
    mLog.clear();
    run("p:setPosFromCenter({x = 6})");
    EXPECT_EQ(pair("p:getCenterPosition()"), "6.0000,0.0000");
    EXPECT_EQ(mLog.text(), "");
}

}  // namespace
