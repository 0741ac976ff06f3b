// DefenseInfo as the scripts see it: the progress read from the base's defense-mode data,
// the timers closed below the required headquarters level, one reward collection, the
// reset, and handles that outlive their base or come without an object.

#include <gtest/gtest.h>

#include <string>

#include "defense_mode.pb.h"
#include "sources/gameAPI/script/defense_bindings.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

constexpr uint32_t kDefenseMode = 54;
constexpr int64_t kNow = 2'000'000;

std::string defenseDocument(int hqLevel) {
    return std::string(kPlistHead) + "<dict><key>hq_level_required</key><integer>" + std::to_string(hqLevel) +
           "</integer></dict></plist>";
}

class DefenseInfoScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(kDefenseMode, defenseDocument(2));
        mClock.setServerTime(kNow);
    }

    // A finished period: 8 red credits earned, results of 4 and of blue credits only.
    void loadWithDefense(bool finished) {
        game_logic::profile_data::ProfileData p = ownProfile();
        auto* data = p.mutable_defense_mode_data();
        data->set_finish_time(finished ? kNow - 10 : kNow + 300);
        data->set_finished(finished);
        data->set_wave_number(4);
        data->set_total_damage(5'000'000'000ull);
        data->set_battle_duration(120);
        data->set_reset_progress_time(kNow + 60);
        auto* reward = data->add_rewards();
        reward->set_type(game_logic::resources::RWS_RED_CREDITS);
        reward->set_count(8);
        auto* first = data->add_last_results()->add_resources();
        first->set_type(game_logic::resources::RWS_RED_CREDITS);
        first->set_count(4);
        auto* second = data->add_last_results()->add_resources();
        second->set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(41));
        second->set_count(2);
        loadBase(p);
        ASSERT_TRUE(run("d = StarBaseHelper:getDefenseInfo()"));
    }
};

TEST_F(DefenseInfoScriptTest, ReadsTheRunningPeriod) {
    loadWithDefense(false);
    check({
        {"d:isEnabled()", "true", ""},
        {"d:getInfo_minHQLevel()", "2", ""},
        {"DefenseInfo:getInfo_minHQLevel()", "2", ""},
        {"d:getWaveNumber()", "4", ""},
        {"d:getTotalDamage()", "5000000000", ""},
        {"d:getRemainedTime()", "300", ""},
        {"d:getBattleRemainedTime()", "120", ""},
        {"d:getResetProgressRemainedTime()", "60", ""},
        {"d:isFinished()", "false", ""},
        {"d:getEarnedRedCredits()", "8", ""},
        {"d:canCollectReward()", "false", ""},
        {"d:getNumLastResults()", "2", ""},
        {"d:getLastResultRedCreditsCount(0)", "4", ""},
        {"d:getLastResultRedCreditsCount(1)", "0", ""},
        {"d:getLastResultRedCreditsCount(d:getNumLastResults())", "0", "Invalid index"},
        {"d:getLastResultRedCreditsCount(-1)", "0", "Invalid index"},
        {"(DefenseInfo:getWaveNumber())", "nil", "needs an object"},
    });
    // The headquarters (level 3) below the required level closes every timer.
    useDocumentText(kDefenseMode, defenseDocument(5));
    check({
        {"(d:checkHQLevel())", "nil", ""},
        {"d:isEnabled()", "false", ""},
        {"d:getRemainedTime()", "0", ""},
        {"d:getBattleRemainedTime()", "0", ""},
        {"d:getResetProgressRemainedTime()", "0", ""},
    });
}

TEST_F(DefenseInfoScriptTest, CollectsOnceThenResets) {
    loadWithDefense(true);
    check({
        {"d:getRemainedTime()", "0", ""},
        {"d:getBattleRemainedTime()", "0", ""},
        {"d:canCollectReward()", "true", ""},
        {"d:collectReward()", "true", ""},
        {"d:canCollectReward()", "false", ""},
        {"d:getNumLastResults()", "3", ""},
        {"d:getLastResultRedCreditsCount(2)", "8", ""},
        {"d:collectReward()", "false", "Invalid attempt to collect reward!"},
    });
    EXPECT_EQ(actionNames(), std::vector<std::string>{"collect_defense_match_reward"});
    check({
        {"(d:resetProgress())", "nil", ""},
        {"d:getNumLastResults()", "0", ""},
        {"d:isFinished()", "false", ""},
        {"d:getWaveNumber()", "0", ""},
    });
    EXPECT_EQ(actionNames(), std::vector<std::string>{"downgrade_defense_progress"});
}

TEST_F(DefenseInfoScriptTest, HandleOfAReplacedBaseIsRefused) {
    loadWithDefense(false);
    loadBase(ownProfile());
    const std::string stale = eval("d:getWaveNumber()");
    EXPECT_EQ(stale.rfind("error:", 0), 0u) << stale;
    EXPECT_NE(stale.find("destroyed"), std::string::npos) << stale;
    EXPECT_EQ(eval("StarBaseHelper:getDefenseInfo():getWaveNumber()"), "0");
}

}  // namespace
}  // namespace lua_support_test
