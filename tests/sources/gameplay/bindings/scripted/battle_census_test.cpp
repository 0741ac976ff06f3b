// The census of the battle's script classes: every method of every class the battle
// library registers is called with a wrong self, with a destroyed object and through its
// class table. Each ends in a logged error (or, for a class-level function, its answer),
// never in a crash, and leaves the script stack as it was.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/BindingWalk.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string>& scriptErrors() {
    static std::vector<std::string> e;
    return e;
}
void recordScriptError(const char* text) { scriptErrors().emplace_back(text ? text : ""); }

class BattleCensus : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameplayExports();
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
        gLuaErrorCallback = &recordScriptError;
        ASSERT_EQ(luaL_dostring(L, "function Vec2(x, y) return {x = x, y = y} end"), 0);
    }
    void TearDown() override { luaQuv::close(); }

    lua_State* L = nullptr;
};

// The map's classes and every logic class a factory hands out stand registered, each
// with a method table of its own.
TEST_F(BattleCensus, EveryBattleClassIsRegistered) {
    const char* const names[] = {
        "GameLuaObject", "GamePosition", "DronUpdateLogic", "UnitUpdateLogic", "HeroUpdateLogic",
        "BuildingUpdateLogic", "HeropadUpdateLogic", "TimedEventsUpdater", "GatlingUpdateLogic",
        "PlasmaUpdateLogic", "TeslaUpdateLogic", "RocketLauncherUpdateLogic", "MultiRocketUpdateLogic",
        "AntiAirUpdateLogic", "KineticArmorUpdateLogic", "AirStrikeUpdateLogic", "EarthquakeUpdateLogic",
        "FuryUpdateLogic", "EmpStrikeUpdateLogic", "NanoHealUpdateLogic", "TeleportUpdateLogic",
        "EnergyShieldUpdateLogic", "DurtyBombUpdateLogic", "HackingUpdateLogic", "Path",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
        luaL_getmetatable(L, (std::string("luaL_") + name).c_str());
        EXPECT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
    }
}

TEST_F(BattleCensus, EveryMethodRefusesWrongSelvesDestroyedObjectsAndTheClassTable) {
    const std::vector<const lua::ClassInfo*>& classes = lua::registeredClasses();
    ASSERT_GE(classes.size(), 25u);
    test::LogCapture cap;
    int classLevel = 0;
    const int walked = test::walkWrongSelves(
        L, classes, cap, [] { return scriptErrors().size(); }, [&](const lua::ClassInfo& info, int row) {
            // (c) the class table as self: no object to work on.
            const LuaMethodTable& methods = *info.methods;
            const std::string where = std::string(info.name) + "." + methods.regs[row].name;
            cap.clear();
            const size_t before = scriptErrors().size();
            lua_getglobal(L, info.name);
            bool madeObject = false;
            const std::string error = test::callProtected(L, methods.regs[row].func, 1, [&](int first, int last) {
                for (int i = first; i <= last; ++i) madeObject = madeObject || lua_isuserdata(L, i);
            });
            EXPECT_EQ(error, "") << where;
            EXPECT_EQ(scriptErrors().size(), before) << where;
            // Nothing is made from a missing object; a method that needs one says so.
            EXPECT_FALSE(madeObject) << where;
            if (!cap.contains("needs an object and was called on the class table")) ++classLevel;
        });
    EXPECT_GT(walked, 0);
    RecordProperty("classes", int(classes.size()));
    RecordProperty("methods", walked);
    RecordProperty("classLevel", classLevel);
    // Most methods need their object; only a few are class-level functions.
    EXPECT_LT(classLevel * 4, walked) << classLevel << " of " << walked;
    EXPECT_FALSE(cap.asserted("lua_gettop(mL) == mTop + mChange"));
}

}  // namespace
