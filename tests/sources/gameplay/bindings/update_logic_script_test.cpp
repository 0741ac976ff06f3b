// The map object's logic factories on a real script state: each answers its logic under the
// script class of the logic's name, the map object owns it and replaces it, and wrong
// arguments are logged without a crash.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "core/live_object.h"
#include "lua/luaBind.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);

namespace {

constexpr const char* kTwin = R"(
twin = {}
function twin:destroy() end
function twin:update(dt) return true end
)";

class UpdateLogicScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameplayExports();
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kTwin, &error)) << error;
        mBattle.begin(5);
        mObject = new GameLuaObject();
        mObject->getGamePosition().x = 20.f;
        mObject->getGamePosition().y = 30.f;
        lua_State* L = gLuaState;
        lua_getglobal(L, "twin");
        mObject->setScriptRef(luaL_ref(L, LUA_REGISTRYINDEX));
        lua::push(L, mObject);
        lua_setglobal(L, "obj");
    }
    void TearDown() override {
        delete mObject;
        mBattle.end();
        mScript.stop();
    }

    // Runs `code` and leaves the global `name` on the stack.
    void runAndGet(const std::string& code, const char* name) {
        std::string error;
        ASSERT_TRUE(mScript.run(code, &error)) << code << ": " << error;
        lua_getglobal(gLuaState, name);
    }
    static void* heldPointer(int idx) { return static_cast<LuaPtrContainer*>(lua_touserdata(gLuaState, idx))->ptr; }

    test::LogCapture mLog;
    test::ScriptRunner mScript;
    battle::Battle mBattle;
    GameLuaObject* mObject = nullptr;
};

TEST_F(UpdateLogicScriptTest, EachFactoryAnswersItsLogicUnderItsOwnClass) {
    struct Case {
        const char* call;
        const char* className;
        UpdateLogic::LogicType type;
    };
    const Case cases[] = {
        {"createDronUpdateLogic(nil)", "DronUpdateLogic", UpdateLogic::LogicType::ltUnit},
        {"createUnitUpdateLogic(nil, true)", "UnitUpdateLogic", UpdateLogic::LogicType::ltUnit},
        {"createHeroUpdateLogic(nil)", "HeroUpdateLogic", UpdateLogic::LogicType::ltHero},
        {"createBuildingUpdateLogic()", "BuildingUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createHeropadUpdateLogic()", "HeropadUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createTimedEventsUpdater()", "TimedEventsUpdater", UpdateLogic::LogicType::ltOther},
        {"createGatlingUpdateLogic()", "GatlingUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createPlasmaUpdateLogic()", "PlasmaUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createTeslaUpdateLogic()", "TeslaUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createRocketLauncherUpdateLogic()", "RocketLauncherUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createMultiRocketUpdateLogic()", "MultiRocketUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createAntiAirUpdateLogic()", "AntiAirUpdateLogic", UpdateLogic::LogicType::ltBuilding},
        {"createKineticArmorUpdateLogic()", "KineticArmorUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createAirStrikeUpdateLogic()", "AirStrikeUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createEarthquakeUpdateLogic()", "EarthquakeUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createFuryUpdateLogic()", "FuryUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createEmpStrikeUpdateLogic()", "EmpStrikeUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createNanoHealUpdateLogic()", "NanoHealUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createTeleportUpdateLogic()", "TeleportUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createEnergyShieldUpdateLogic()", "EnergyShieldUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createDurtyBombUpdateLogic()", "DurtyBombUpdateLogic", UpdateLogic::LogicType::ltTech},
        {"createHackingUpdateLogic()", "HackingUpdateLogic", UpdateLogic::LogicType::ltTech},
    };
    lua_State* L = gLuaState;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        runAndGet(std::string("logic = obj:") + c.call, "logic");
        const lua::ClassInfo* info = lua::classOf(L, -1);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, c.className);
        EXPECT_EQ(std::string(info->metatableName), std::string("luaL_") + c.className);
        UpdateLogic* logic = mObject->getUpdateLogic();
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(heldPointer(-1), dynamic_cast<void*>(logic));
        EXPECT_EQ(logic->getType(), c.type);
        EXPECT_EQ(logic->getScriptRef(), mObject->getScriptRef());
        lua_pop(L, 1);
    }
    // The timed-events updater keeps the base's kind: 4.
    runAndGet("logic = obj:createTimedEventsUpdater()", "logic");
    EXPECT_EQ(static_cast<int32_t>(mObject->getUpdateLogic()->getType()), 4);
    lua_pop(L, 1);
    EXPECT_EQ(mScript.eval("obj:destroyUpdateLogic()"), "true");
    EXPECT_EQ(mObject->getUpdateLogic(), nullptr);
    EXPECT_EQ(mLog.assertions().size(), 0u);
}

TEST_F(UpdateLogicScriptTest, ASecondUnitLogicReplacesTheFirst) {
    lua_State* L = gLuaState;
    runAndGet("first = obj:createUnitUpdateLogic(nil, true)", "first");
    UpdateLogic* first = mObject->getUpdateLogic();
    ASSERT_NE(first, nullptr);
    const uint32_t slot = first->liveSlot(), generation = first->liveGeneration();
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 1);
    lua_pop(L, 1);

    runAndGet("second = obj:createUnitUpdateLogic(nil, true)", "second");
    EXPECT_FALSE(live_object::isLive(slot, generation));
    UpdateLogic* second = mObject->getUpdateLogic();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(heldPointer(-1), dynamic_cast<void*>(second));
    lua_pop(L, 1);
    // One unit in the registry: the second, with the next uid.
    ASSERT_EQ(UnitUpdateLogic::getUnitCount(), 1);
    EXPECT_EQ(UnitUpdateLogic::getUnit(0), second);
    EXPECT_EQ(UnitUpdateLogic::getUnit(0)->getUID(), 10001);
    // The script's handle of the first is refused, not read.
    mLog.clear();
    lua_getglobal(L, "first");
    EXPECT_EQ(lua::opt<UnitUpdateLogic*>(L, -1), nullptr);
    lua_pop(L, 1);
    EXPECT_TRUE(mLog.contains("UnitUpdateLogic object used after it was destroyed"));

    // Another kind replaces it as well; the unit leaves the registry.
    runAndGet("third = obj:createGatlingUpdateLogic()", "third");
    lua_pop(L, 1);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 0);
}

TEST_F(UpdateLogicScriptTest, APathIsHandedToTheUnitAndNilMeansNone) {
    lua_State* L = gLuaState;
    Path* path = path::createPath({20.f, 30.f}, 2.f, 1, 0, mObject);
    lua::push(L, path);
    lua_setglobal(L, "path");

    runAndGet("drone = obj:createDronUpdateLogic(path)", "drone");
    lua_pop(L, 1);
    auto* drone = dynamic_cast<UnitUpdateLogic*>(mObject->getUpdateLogic());
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->getPath(), path);
    EXPECT_EQ(drone->getUID(), 0);
    EXPECT_EQ(drone->getPosition(), &mObject->getGamePosition());
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 0);

    runAndGet("hero = obj:createHeroUpdateLogic(path)", "hero");
    lua_pop(L, 1);
    auto* hero = dynamic_cast<HeroUpdateLogic*>(mObject->getUpdateLogic());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getPath(), path);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 1);
    EXPECT_EQ(HeroUpdateLogic::getHeroCount(), 1);

    runAndGet("unit = obj:createUnitUpdateLogic(nil, false)", "unit");
    lua_pop(L, 1);
    auto* unit = dynamic_cast<UnitUpdateLogic*>(mObject->getUpdateLogic());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getPath(), nullptr);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 0);
    EXPECT_EQ(HeroUpdateLogic::getHeroCount(), 0);
    // The map object never owned the path.
    EXPECT_TRUE(live_object::isLive(path->liveSlot(), path->liveGeneration()));
    path::destroyPath(path);
}

TEST_F(UpdateLogicScriptTest, WrongArgumentsAreLoggedAndNothingBreaks) {
    lua_State* L = gLuaState;
    Path* gone = path::createPath({1.f, 1.f}, 1.f, 0, 0, nullptr);
    lua::push(L, gone);
    lua_setglobal(L, "gone");
    path::destroyPath(gone);

    // A path argument of the wrong kind is warned of and taken as no path.
    struct Case {
        const char* call;
        const char* logged;
    };
    const Case cases[] = {
        {"obj:createUnitUpdateLogic(42, true)", "function must return a userdata [number]"},
        {"obj:createDronUpdateLogic(obj)", "object of class Path expected, got [GameLuaObject]"},
        {"obj:createHeroUpdateLogic(gone)", "Path object used after it was destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        mLog.clear();
        runAndGet(std::string("made = ") + c.call, "made");
        lua_pop(L, 1);
        EXPECT_TRUE(mLog.contains(c.logged)) << mLog.text();
        auto* unit = dynamic_cast<UnitUpdateLogic*>(mObject->getUpdateLogic());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getPath(), nullptr);
    }
    UpdateLogic* kept = mObject->getUpdateLogic();

    // The class table as self: logged, nothing made, the object's logic untouched.
    mLog.clear();
    EXPECT_EQ(mScript.eval("GameLuaObject:createGatlingUpdateLogic() == nil"), "true");
    EXPECT_TRUE(mLog.contains("needs an object and was called on the class table"));
    // Another value as self is the script's error, not a crash.
    std::string error;
    EXPECT_FALSE(mScript.run("GameLuaObject.createTeslaUpdateLogic(5)", &error));
    EXPECT_NE(error.find("luaL_GameLuaObject"), std::string::npos) << error;
    EXPECT_EQ(mObject->getUpdateLogic(), kept);
}

}  // namespace
