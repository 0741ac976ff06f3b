// What the path-finder, game-sprite, affector and sound registrations publish: the 65
// globals in their order, the method tables of Path, SoundManagerHelper and MusicManager,
// and the walker constants. The affector exports are registered first here, so that their
// list alone decides the order.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/GameSound/GameSound.h"
#include "game/GameSprite/script/game_sprite_exports.h"
#include "game/script/game_sound_exports.h"
#include "lua/luaBind.h"
#include "lua/luaQuvRegistrator.h"
#include "sources/affectors/script/affector_exports.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

const std::vector<std::string> kGlobals = {
    // path finder
    "createPath", "getClosestPointToTarget", "pathFinder_getLastWallkablePos", "pathFinder_getObjectAt",
    "pathFinder_isCellAttackable", "pathFinder_findClosestWallOnAttackLines", "targetInRange",
    // game sprites and templates
    "GameSprite_createFromExternallyManagedSprite", "GameSprite_createFromAnimSprite",
    "GameSprite_createFromAnimSpriteAndWaitFinish", "GameSprite_createFromExternallyManagedAnimSprite",
    "GameSprite_createFromExternallyManagedUpdatableAnimSprite", "getVaryGameEffectsQueue",
    "createGameSpriteTemplate", "createGameSpriteTemplateForParticle", "removeAllParticles",
    // affector control
    "destroyAffector", "setTimeToFinishAffector",
    // affector factories
    "createPositionAffector", "createScaleAffector", "createScalePulseAffector", "createAlphaAffector",
    "createAlphaAffectorSineStyle", "createBlinkAffector", "createBrightnessAffector", "createRotateAffector",
    "createEmitterAffector", "createSetFrameAffector", "createSetVisibleAffector", "createUpdateLayerAffector",
    "createFollowLayerAffector", "createFollowSpriteLayerAffector", "createFollowSpriteAffector",
    "createFollowSpriteAffectorWithRotate", "createAdvancedRocketTrajectoryAffector",
    "createRotateOnTrajectoryAffector", "createMultiRocketTrajectoryAffector", "createRandomPositionOffsetAffector",
    "createRandomPositionAffector", "createRandomScaleAffector", "createRandomProportionScaleAffector",
    "createStretchSpriteBetweenPointsWithOverlapAffector", "createStretchSpriteBetweenSpritesAffector",
    "createStretchSpriteBetweenObjectAndSpritesAffector", "createFollowPositionAffector",
    "createFollowPositionAndLayerAffector", "createFloatAffector", "createFloatVecAffector",
    "createLoopAnotherAffector", "createSequenceAffector", "createRandomRotateAffector",
    "createGrenadeTrajectoryAffector", "createMoveFromObjectToObjectAffector",
    "createMoveFromObjectToObjectWithAccelAffector", "createRectEmitterAffector", "createFollowedRectEmitterAffector",
    "createFollowedSpriteEmitterAffector", "createVelocityAffector", "createRandomVelocityAffector",
    "createSetHueAffector", "createSetColorAffector", "createFollowShadeAffector",
    // the constant and the sound affectors
    "floatInfinity", "createSpeedAffector", "createVolumeAffector"};

class BattleToolRegistrationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAffectorExports();
        registerGameplayExports();
        // The classes of what the factories answer.
        registerGameSpriteExports();
        registerGameSoundExports();
        ASSERT_TRUE(mScript.start());
    }
    void TearDown() override {
        mScript.stop();
        GameSound::setMute(false);
    }
    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(mScript.run(code, &error)) << code << ": " << error;
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }

    test::LogCapture mLog;
    test::ScriptRunner mScript;
};

TEST_F(BattleToolRegistrationsTest, TheGlobalsAreRegisteredInTheirOrder) {
    ASSERT_EQ(kGlobals.size(), 65u);
    lua_State* L = gLuaState;
    // Take the globals away, note each one as the "funcs" list sets it again.
    for (const std::string& name : kGlobals) {
        lua_getglobal(L, name.c_str());
        EXPECT_TRUE(lua_isfunction(L, -1)) << name;
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_setglobal(L, name.c_str());
    }
    run("order = {} setmetatable(_G, {__newindex = function(t, k, v) order[#order + 1] = k rawset(t, k, v) end})");
    Registrator::getFuncs().registerAll();
    run("setmetatable(_G, nil)");
    std::vector<std::string> order;
    lua_getglobal(L, "order");
    for (int i = 1; i <= int(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        order.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(order, kGlobals);
}

TEST_F(BattleToolRegistrationsTest, MethodTablesAndWalkerConstants) {
    const struct {
        const char* className;
        std::vector<std::string> methods;
    } tables[] = {
        {"Path",
         {"getPosition", "clear", "gotoPos", "setIsAfterBattle", "gotoTarget", "getAngle", "setAngle",
          "getAngleDegrees", "setPosition", "setSpeed", "setDPS", "setWallTargetsNumAt", "setWayProgressionCoef",
          "setAttackRange", "setShootOverWall", "doesShootOverWall", "setBypassWallsPriority", "setWalkerType",
          "getDir", "isFinished", "getObstacle", "getResult", "meetsAnObstacle", "destroy", "setUnitID",
          "updateWayProgressionCoef", "setCanWriteToLog", "__gc"}},
        {"SoundManagerHelper", {"mute", "unmute", "isMute", "__gc"}},
        {"MusicManager", {"getVolume", "mute", "unmute", "playTemp", "isPaused", "setPaused", "__gc"}},
    };
    for (const auto& t : tables) {
        const lua::ClassInfo* info = nullptr;
        for (const lua::ClassInfo* c : lua::registeredClasses())
            if (std::string(c->name) == t.className) info = c;
        ASSERT_NE(info, nullptr) << t.className;
        std::vector<std::string> names;
        for (int i = 0; i < info->methods->numRegs; ++i) names.push_back(info->methods->regs[i].name);
        EXPECT_EQ(names, t.methods) << t.className;
        EXPECT_EQ(eval(std::string(t.className) + ".__index == " + t.className), "true") << t.className;
        EXPECT_EQ(eval("getmetatable(" + std::string(t.className) + ")"), "nil") << t.className;
        lua_getfield(gLuaState, LUA_REGISTRYINDEX, (std::string("luaL_") + t.className).c_str());
        lua_getglobal(gLuaState, t.className);
        EXPECT_TRUE(lua_rawequal(gLuaState, -1, -2)) << t.className;
        lua_pop(gLuaState, 2);
    }
    run(R"(
        walkers = {}
        for name, value in pairs(pathFinder) do walkers[#walkers + 1] = name .. '=' .. value end
        table.sort(walkers)
    )");
    EXPECT_EQ(eval("table.concat(walkers, ' ')"),
              "kCivilianWalker=2 kDefaulWalker=0 kFlyWalker=1 kHeroDefencer=4 kRoboMineWalker=3");
    // Each factory's result carries its class's metatable.
    const struct {
        const char* call;
        const char* metatable;
    } results[] = {
        {"createPath(Vec2(1, 1), 1, 0, 0, nil)", "luaL_Path"},
        {"createPositionAffector(0, 1, Vec2(0, 0), Vec2(1, 1))", "luaL_GameSpriteAffector"},
        {"createSetHueAffector(0, 1)", "luaL_GameSpriteAffector"},
        {"createSpeedAffector(0, 1, 1, 2)", "luaL_GameSoundAffector"},
        {"createVolumeAffector(0, 1, 1, 0)", "luaL_GameSoundAffector"},
    };
    for (const auto& r : results)
        EXPECT_EQ(eval("debug.getregistry()['" + std::string(r.metatable) + "'] ~= nil and getmetatable(" + r.call +
                       ") == debug.getregistry()['" + r.metatable + "']"),
                  "true")
            << r.call;
    run("collectgarbage('collect')");
    EXPECT_EQ(eval("getVaryGameEffectsQueue()"), "12");
    EXPECT_EQ(eval("floatInfinity() > 1e308 and floatInfinity() == math.huge"), "true");
}

TEST_F(BattleToolRegistrationsTest, TheSoundSwitchWorksOnItsClassTable) {
    EXPECT_EQ(eval("SoundManagerHelper:isMute()"), "false");
    run("SoundManagerHelper:mute()");
    EXPECT_TRUE(GameSound::isMute());
    EXPECT_EQ(eval("SoundManagerHelper.isMute(SoundManagerHelper)"), "true");
    EXPECT_EQ(eval("select('#', SoundManagerHelper:mute())"), "0");
    run("SoundManagerHelper:unmute()");
    EXPECT_FALSE(GameSound::isMute());
    const std::string refused = eval("SoundManagerHelper.isMute(nil)");
    EXPECT_NE(refused.find("bad argument #1 to 'isMute' (luaL_SoundManagerHelper expected, got nil)"),
              std::string::npos)
        << refused;
}

}  // namespace
