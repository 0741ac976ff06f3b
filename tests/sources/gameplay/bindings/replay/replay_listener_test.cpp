// The replay listener on a live battle of our own scripts: records that name objects not
// on the map assert and change nothing, tower targets follow the record, technology
// buffs and unit targets reach the scripts as recorded, and a listener set up outside a
// replay leaves the towers to themselves.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "lua/luaQuv.h"
#include "sources/gameplay/battle/replay_bridge.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tower_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"
#include "tests/support/LogCapture.h"

namespace {

using towers_logic::TowerLogicBase;

constexpr int32_t kNobody = 9999;

bool asserted(const test::LogCapture& log, const std::string& text) {
    for (const test::AssertionRecord& a : log.assertions())
        if (a.expression == text || a.extra.find(text) != std::string::npos) return true;
    return false;
}

// A live battle seven seconds in: units walk, heroes stand on the map, towers shoot.
class ReplayListener : public ::testing::Test {
protected:
    void SetUp() override {
        scripted_battle::Plan plan;
        plan.units = 24;
        plan.arrival = 3.0;
        plan.technologies = false;
        mBattle = std::make_unique<scripted_battle::Battle>(scripted_battle::replayData(), plan);
        ASSERT_TRUE(mBattle->ready());
        for (int32_t i = 0; i < 7 * 30; ++i) mBattle->frame(1.f / 30.f);
        ASSERT_GE(UnitUpdateLogic::getUnitCount(), 2);
        ASSERT_GE(TowerLogicBase::getTowersCount(), 1);
        // The scripts' side of the calls, kept where the test reads it.
        ASSERT_TRUE(run(R"(
            ReplaySeen = {}
            local function note(text) ReplaySeen[#ReplaySeen + 1] = text end
            function Unit:onAddBuff(buff, a, b) note("add " .. buff) end
            function Unit:onRemoveBuff(buff, a, b) note("remove " .. buff) end
            function Unit:replay_setTargetByUID(uid, object)
                note("target " .. uid .. " " .. (object and tostring(object.number) or "nil"))
            end
        )"));
    }

    void TearDown() override {
        replay_bridge::shutdownReplayListener();
        mBattle.reset();
    }

    static bool run(const char* code) {
        lua_State* L = gLuaState;
        const bool ok = luaL_dostring(L, code) == 0;
        if (!ok) ADD_FAILURE() << lua_tostring(L, -1);
        lua_settop(L, 0);
        return ok;
    }

    static std::vector<std::string> seen() {
        lua_State* L = gLuaState;
        std::vector<std::string> out;
        lua_getglobal(L, "ReplaySeen");
        for (int i = 1; i <= int(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return out;
    }

    static int32_t scriptNumber(const UnitUpdateLogic& unit) {
        lua_State* L = gLuaState;
        lua_rawgeti(L, LUA_REGISTRYINDEX, unit.getScriptRef());
        lua_getfield(L, -1, "number");
        const int32_t n = int32_t(lua_tonumber(L, -1));
        lua_settop(L, 0);
        return n;
    }

    gameAPI::AttackListener mListener;
    std::unique_ptr<scripted_battle::Battle> mBattle;
};

TEST_F(ReplayListener, TowerTargetsFollowTheRecord) {
    TowerLogicBase* tower = TowerLogicBase::getTower(0);
    const int32_t uid = tower->getBaseTowerUID();
    UnitUpdateLogic* unit = UnitUpdateLogic::getUnit(0);
    BuildingUpdateLogic* building = BuildingUpdateLogic::getBuilding(0);
    towers_logic::Target& target = tower->getTarget();

    mListener.towerSetTarget(uid, unit->getUID(), true);
    EXPECT_EQ(target.getUnit(), unit);
    EXPECT_EQ(target.getKind(), towers_logic::Target::kUnit);

    mListener.towerSetTarget(uid, building->getBuildingUID(), false);
    EXPECT_EQ(target.getBuilding(), building);
    EXPECT_EQ(target.getKind(), towers_logic::Target::kBuilding);

    // A negative target drops both.
    mListener.towerSetTarget(uid, -1, true);
    EXPECT_EQ(target.getUnit(), nullptr);
    EXPECT_EQ(target.getBuilding(), nullptr);
    EXPECT_FALSE(target.hasTarget());

    // A unit no longer on the map leaves the tower without a unit target.
    mListener.towerSetTarget(uid, unit->getUID(), true);
    test::LogCapture log;
    mListener.towerSetTarget(uid, kNobody, true);
    EXPECT_TRUE(asserted(log, "unit"));
    EXPECT_EQ(target.getUnit(), nullptr);
}

TEST_F(ReplayListener, RecordsNamingNothingOnTheMapAssertAndAreSkipped) {
    const struct {
        const char* kind;
        std::function<void(gameAPI::AttackListener&)> play;
    } cases[] = {
        {"unit", [](gameAPI::AttackListener& l) { l.unitReceiveDamage(kNobody, 10); }},
        {"unit", [](gameAPI::AttackListener& l) { l.unitMove(kNobody, 1.f, 1.f, 2.f, 2.f, {}, 0.f); }},
        {"unit", [](gameAPI::AttackListener& l) { l.unitSetShield(kNobody, true); }},
        {"tower", [](gameAPI::AttackListener& l) { l.towerSetTarget(kNobody, 10000, true); }},
        {"tower", [](gameAPI::AttackListener& l) { l.towerClearTarget(kNobody); }},
        {"building", [](gameAPI::AttackListener& l) { l.towerDurability(kNobody, 1); }},
        {"building", [](gameAPI::AttackListener& l) { l.healEffect(kNobody); }},
        {"hero", [](gameAPI::AttackListener& l) { l.heroGoToHeroPad(kNobody); }},
        {"hero", [](gameAPI::AttackListener& l) { l.heroAbility(kNobody, 0, 1.f, 1.f, 1.f); }},
        {"Invalid hero pad!", [](gameAPI::AttackListener& l) { l.spawnDefenderHero(2); }},
    };
    const int32_t units = UnitUpdateLogic::getUnitCount();
    for (const auto& c : cases) {
        test::LogCapture log;
        c.play(mListener);
        EXPECT_TRUE(asserted(log, c.kind)) << c.kind;
    }
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), units);
}

TEST_F(ReplayListener, OutOfRangeKindsAreRefusedBeforeUse) {
    ASSERT_GE(HeroUpdateLogic::getHeroCount(), 1);
    HeroUpdateLogic* hero = HeroUpdateLogic::getHero(0);
    const int32_t abilities = hero->getAbilityCount();
    const int32_t units = UnitUpdateLogic::getUnitCount();
    test::LogCapture log;
    mListener.heroAbility(hero->getUID(), 200, 1.f, 2.f, 3.f);
    mListener.spawnHero(3, 5, 5);
    mListener.restoreHero(255);
    EXPECT_EQ(log.count("refused"), 3);
    EXPECT_EQ(hero->getAbilityCount(), abilities);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), units);
}

TEST_F(ReplayListener, TechnologyBuffsAndUnitTargetsReachTheScriptsAsRecorded) {
    UnitUpdateLogic* unit = UnitUpdateLogic::getUnit(0);
    UnitUpdateLogic* other = UnitUpdateLogic::getUnit(1);
    // attackDPS on and off, the hero ability's armour, and a kind that is no buff.
    mListener.techAction(3, unit->getUID(), true);
    mListener.techAction(3, unit->getUID(), false);
    mListener.techAction(127, unit->getUID(), true);
    mListener.techAction(2, unit->getUID(), true);
    // Kind 1 hands no object over even for a unit that is there.
    mListener.unitSetTarget(unit->getUID(), 1, other->getUID());
    mListener.unitSetTarget(unit->getUID(), 0, other->getUID());
    const std::string uid = std::to_string(other->getUID());
    const std::vector<std::string> expected = {"add 2", "remove 2", "add 6", "target " + uid + " nil",
                                               "target " + uid + " " + std::to_string(scriptNumber(*other))};
    EXPECT_EQ(seen(), expected);
}

TEST_F(ReplayListener, AListenerOutsideAReplayLeavesTheTowersActive) {
    test::LogCapture log;
    replay_bridge::setupReplayListener();
    EXPECT_TRUE(asserted(log, "mMode == modePlayer"));
    ASSERT_NE(gameAPI::gAttackListener, nullptr);
    EXPECT_FALSE(gIsReplayPlaying);
    // A second set-up replaces the first.
    replay_bridge::setupReplayListener();
    ASSERT_NE(gameAPI::gAttackListener, nullptr);

    // The towers still choose and shoot by themselves: the battle runs as without it.
    for (int32_t i = 0; i < 60; ++i) mBattle->frame(1.f / 30.f);
    const std::vector<uint64_t> withListener = mBattle->stepHashes();

    replay_bridge::shutdownReplayListener();
    EXPECT_EQ(gameAPI::gAttackListener, nullptr);
    EXPECT_FALSE(gIsReplayPlaying);
    replay_bridge::shutdownReplayListener();
    EXPECT_EQ(gameAPI::gAttackListener, nullptr);

    mBattle.reset();
    SetUp();
    for (int32_t i = 0; i < 60; ++i) mBattle->frame(1.f / 30.f);
    EXPECT_EQ(mBattle->stepHashes(), withListener);
}

}  // namespace
