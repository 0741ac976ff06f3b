// The defense battle's script globals on a real script state: "defense_logic_*" read and
// drive the waves of the live defense battle, the waves' spawns reach the scripts'
// "spawnUnitForDefenseMode", and outside a defense battle every global answers its
// neutral value with a logged error.

#include <gtest/gtest.h>

#include <string>

#include "core/Vary.h"
#include "core/event.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"
#include "tests/support/BattleMap.h"

namespace {

using gameAPI::AttackInfo;

const char* const kDocument =
    "<plist version=\"1.0\"><dict>"
    "<key>hq_level_required</key><integer>1</integer>"
    "<key>reward_resource_type</key><string>red_credits</string>"
    "<key>rewards</key><array><integer>0</integer><integer>10</integer><integer>20</integer>"
    "<integer>30</integer></array>"
    "<key>units_visual_levels</key><dict><key>1</key><integer>0</integer></dict>"
    "<key>wave_transition_duration</key><string>1s</string>"
    "<key>wave_duration</key><string>1m</string>"
    "<key>wave_capacity</key><integer>20</integer>"
    "<key>point_spawn_speed</key><integer>10</integer>"
    "<key>wave_power_coefs_diff</key><dict><key>1</key><real>0.5</real></dict>"
    "<key>units_info</key><dict><key>1</key><dict><key>space_marine</key><dict>"
    "<key>capacity</key><integer>10</integer><key>base_hp</key><integer>100</integer>"
    "<key>base_dps</key><integer>7</integer></dict></dict></dict>"
    "<key>heroes_info</key><dict><key>1</key><dict/></dict>"
    "<key>techs</key><dict><key>repair</key><dict><key>cooldown</key><real>2</real>"
    "<key>radius</key><real>6</real><key>healPercent</key><real>40</real></dict></dict>"
    "</dict></plist>";

// The scripts' side: spawns are noted as "type@x,y:health" and stand.
constexpr const char* kSpawnScript = R"(
spawned = {}
function spawnUnitForDefenseMode(unitType, cell, health, dps)
    spawned[#spawned + 1] = unitType .. "@" .. cell.x .. "," .. cell.y .. ":" .. health
    return true
end
function spawnHeroForDefenseMode(heroType, cell, health, dps) error("no heroes here") end
)";

class DefenseScriptTest : public starbase_test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        useDocumentText(54, kDocument);
        // The session's fixture runs the update queues.
        ASSERT_TRUE(mMap.start(kSpawnScript, false));
        live_battle::install();
    }
    void TearDown() override {
        live_battle::uninstall();
        mMap.stop();
        SessionTest::TearDown();
    }

    void loadDefense(uint32_t wave) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
        auto* data = profile.mutable_defense_mode_data();
        data->set_finish_time(4000000000u);
        data->set_battle_duration(600);
        data->set_wave_number(wave);
        load(profile);
    }

    test::BattleMap mMap;
    test::ScriptRunner& mScript = mMap.script;
};

TEST_F(DefenseScriptTest, OutsideADefenseBattleTheGlobalsAnswerNothing) {
    // Neutral answers, each with a logged error, and nothing breaks.
    EXPECT_EQ(mScript.eval("defense_logic_getWaveNumber()"), "0");
    EXPECT_EQ(mScript.eval("defense_logic_useTech(defense_logic.dttRepair)"), "false");
    EXPECT_EQ(mScript.eval("defense_logic_getTotalDamage()"), "0");
    EXPECT_EQ(mScript.eval("defense_logic_getEarnedRedCreditsCountWithVip()"), "0");
    EXPECT_TRUE(mLog->contains("no defense battle runs"));
    EXPECT_TRUE(mScript.run("defense_logic_prepareToStart()"));
}

TEST_F(DefenseScriptTest, TheGlobalsDriveTheWavesOfTheDefenseBattle) {
    loadDefense(2);
    ASSERT_NE(live_battle::defense(), nullptr);
    EXPECT_EQ(mScript.eval("defense_logic.dttRepair .. defense_logic.dttAirStrike .. defense_logic.dttDurtyBomb"),
              "012");
    // The first wave is the progress's current one.
    ASSERT_TRUE(mScript.run("defense_logic_prepareToStart()"));
    EXPECT_EQ(mScript.eval("defense_logic_getWaveNumber()"), "2");
    EXPECT_EQ(mScript.eval("defense_logic_getTechRadius(defense_logic.dttRepair)"), "6");
    EXPECT_EQ(mScript.eval("defense_logic_getTechCooldownMax(defense_logic.dttRepair)"), "2");
    // Not before the wave runs.
    EXPECT_EQ(mScript.eval("defense_logic_useTech(defense_logic.dttRepair)"), "false");
    EXPECT_EQ(mScript.eval("defense_logic_getHeroHealthPercent(0)"), "1");

    // Wave 2 is worth rewards[2].
    EXPECT_EQ(mScript.eval("defense_logic_getRedCreditsToEarnInWaveCount()"), "20");

    session().startPreview();
    session().goToBattle();
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    ASSERT_EQ(session().getStatus(), AttackInfo::sBattle);
    EXPECT_EQ(mScript.eval("defense_logic_useTech(defense_logic.dttRepair)"), "true");
    EXPECT_EQ(mScript.eval("defense_logic_useTech(defense_logic.dttRepair)"), "false");
    EXPECT_EQ(mScript.eval("defense_logic_getTechCooldown(defense_logic.dttRepair)"), "2");
    // A type past the three asserts and answers false.
    EXPECT_EQ(mScript.eval("defense_logic_useTech(3)"), "false");
    EXPECT_TRUE(mLog->asserted("!\"Invalid defense tech type\""));
    // A type that is no number warns and reads as the repair.
    EXPECT_EQ(mScript.eval("defense_logic_getTechCooldownMax('repair')"), "2");
    EXPECT_TRUE(mLog->contains("function must return a number, actual return type is [string]"));

    // Half of the wave's health (2 x 150) dealt: half of its 20 red credits earned.
    live_battle::defense()->addDamage(150.0);
    EXPECT_EQ(mScript.eval("defense_logic_getTotalDamage()"), "150");
    EXPECT_EQ(mScript.eval("defense_logic_getEarnedRedCreditsCount()"), "10");
    EXPECT_EQ(mScript.eval("defense_logic_getRedCreditsToEarnInWaveCount()"), "10");

    // Two seconds of battle: past the transition both marines of wave 2 (100 x 1.50001)
    // spawn; with no attacker standing the wave is over and wave 3 is built.
    for (int i = 0; i < 60; ++i) gDefaultManager->update(1.f / 30.f);
    EXPECT_EQ(mScript.eval("#spawned"), "2");
    EXPECT_NE(mScript.eval("spawned[1]").find("0@"), std::string::npos);
    EXPECT_NE(mScript.eval("spawned[1]").find(":150"), std::string::npos);
    EXPECT_EQ(mScript.eval("defense_logic_getWaveNumber()"), "3");
    EXPECT_EQ(mScript.eval("defense_logic_getTotalDamage()"), "150");
    EXPECT_EQ(mScript.eval("defense_logic_getEarnedRedCreditsCount()"), "10");
}

}  // namespace
