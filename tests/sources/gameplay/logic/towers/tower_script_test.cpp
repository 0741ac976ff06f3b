// A tower's calls into script objects on a real script state: targets reach the script as
// their own script objects, a target gone as nil.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/ScriptRunner.h"

namespace {

constexpr const char* kScript = R"(
tower = {}
unit = {name = "unit"}
function tower:startHitAnimation(target) hitTarget = target end
function tower:startAppearAnimation(body, head) appearArgs = tostring(body) .. " " .. tostring(head) end
function tower:spawnBulletEffects(time, target) flight = time effectTarget = target end
function tower:updatePlatePosition() end
function tower:destroyPlate() end
function unit:getUnitCType() return 0 end
function unit:receiveDamage(d) taken = (taken or 0) + d return true end
)";

class TowerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameplayExports();
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kScript, &error)) << error;
        mBattle.begin(11);
    }
    void TearDown() override {
        mBattle.end();
        mScript.stop();
    }
    static int32_t ref(const char* global) {
        lua_State* L = gLuaState;
        lua_getglobal(L, global);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    test::ScriptRunner mScript;
    battle::Battle mBattle;
};

TEST_F(TowerScriptTest, TargetsReachTheScriptAsTheirScriptObjects) {
    GamePosition unitPos;
    unitPos.x = 13.f;
    unitPos.y = 10.f;
    GamePosition towerPos;
    towerPos.x = 10.f;
    towerPos.y = 10.f;
    auto* unit = new UnitUpdateLogic(&unitPos, nullptr, true);
    unit->setIsEnemy(true);
    unit->setScriptRef(ref("unit"));
    towers_logic::GatlingUpdateLogic gatling(&towerPos);
    gatling.setScriptRef(ref("tower"));
    gatling.setDPS(12.f);
    gatling.setAttackRange(10.f);
    gatling.update(battle::kStep);
    EXPECT_EQ(mScript.eval("hitTarget == unit"), "true");
    EXPECT_EQ(mScript.eval("taken"), "12");

    towers_logic::RocketLauncherUpdateLogic rocket(&towerPos);
    rocket.setScriptRef(ref("tower"));
    rocket.setBulletSpeed(2.f);
    rocket.setAttackRange(10.f);
    rocket.update(battle::kStep);
    EXPECT_EQ(mScript.eval("effectTarget == unit"), "true");
    EXPECT_EQ(mScript.eval("flight"), "1.5");
    // The unit goes while the rocket flies: it lands on nothing.
    delete unit;
    for (int i = 0; i < 60; ++i) rocket.update(battle::kStep);
    EXPECT_EQ(rocket.getBulletsCount(), 0);
    EXPECT_EQ(mScript.eval("taken"), "12");

    // Sprites the tower does not have reach the script as nil.
    towers_logic::PlasmaUpdateLogic plasma(&towerPos);
    plasma.setScriptRef(ref("tower"));
    plasma.setAppearDelay(1.f);
    plasma.setAttackRange(10.f);
    mScript.run("appearArgs = nil");
    GamePosition otherPos;
    otherPos.x = 12.f;
    otherPos.y = 10.f;
    UnitUpdateLogic other(&otherPos, nullptr, true);
    other.setIsEnemy(true);
    other.setScriptRef(ref("unit"));
    plasma.update(battle::kStep);
    EXPECT_EQ(mScript.eval("appearArgs"), "nil nil");
}

}  // namespace
