// MissionsHelper, Missions, DailyRewardsHelper and DailyRewards from Lua on the fixture's
// own base: the objects, their constants, the getters' defaults and the claims.

#include <gtest/gtest.h>

#include "daily_rewards.pb.h"
#include "missions.pb.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

class DailyProgressScriptTest : public ScriptTest {
protected:
    void loadOpen() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (auto type : {game_logic::unlocks::UNLOCK_MISSIONS, game_logic::unlocks::UNLOCK_DAILY_REWARDS}) {
            auto* unlock = profile.mutable_player_info()->add_unlocks();
            unlock->set_type(type);
            unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
        }
        // Sent hard first: the scripts see them by level.
        for (auto [level, required] : {std::pair{3, 9u}, {1, 4u}}) {
            auto* m = profile.add_mission_levels();
            m->set_level(static_cast<game_logic::missions::MissionLevelType>(level));
            m->mutable_mission()->set_type(game_logic::missions::dmDuelParticipate);
            m->mutable_mission()->set_required(required);
            m->mutable_mission()->set_counter(required == 4u ? 4u : 2u);
            m->set_reward_crystals(15);
        }
        profile.set_daily_rewards_reset_time(100);
        profile.set_daily_reward_day(0);
        auto* day = profile.add_daily_rewards();
        day->set_can_take(true);
        day->set_crystals(7);
        day->add_build_rewards()->set_building_type(game_logic::builds::BuildingType(2));
        profile.add_daily_rewards();
        loadBase(std::move(profile));
        takeActions();
        ASSERT_TRUE(run("M = MissionsHelper:getMissionsHelper() D = DailyRewardsHelper:getDailyRewardsHelper()"));
    }
};

TEST_F(DailyProgressScriptTest, BeforeAnyMissionsTheGettersGiveTheirDefaults) {
    loadBase(ownProfile());
    ASSERT_TRUE(run("M = MissionsHelper:getMissionsHelper()"));
    check({{"M:missionsCount()", "0", ""},
           {"M:isValid()", "false", ""},
           {"M:getMissionCounter(-1)", "0", ""},
           {"M:getMissionRewardHeroCardsType(0)", "3", ""},
           {"M.dmAnyBuildingBuildOrUpgrade", "10", ""},
           {"M.msComplete", "2", ""},
           {"MissionsHelper:getMissionsHelper() ~= M", "true", ""},
           {"DailyRewardsHelper:getDailyRewardsHelper().dsNotAvailable", "3", ""},
           {"DailyRewardsHelper:getDailyRewardsHelper():checkCanTakeCurrentDay()", "false", ""}});
}

TEST_F(DailyProgressScriptTest, MissionsAndDaysReadAndClaimFromLua) {
    loadOpen();
    check({{"M:missionsCount()", "2", ""},
           {"M:getMissionRequired(0)", "4", ""},
           {"M:getMissionState(0)", "2", ""},
           {"M:getMissionCounter(1)", "2", ""},
           {"M:getMissionRewardCrystals(1)", "15", ""},
           {"D:getDaysCount()", "2", ""},
           {"D:getCrystalsCount(0)", "7", ""},
           {"D:getBuildingType(0, 0)", "1", ""},
           {"D:getDayState(1)", "3", ""},
           {"D.drBuilding", "4", ""},
           {"D:getDayState(2)", "3", "false"},
           {"D:getBuildingType(0, 5)", "57", "false"},
           {"D:getPowerUpTarget(1, 0)", "-1", "false"},
           {"D:getAdvisorResourceWSCount(0, 3)", "0", ""}});
    ASSERT_TRUE(run("M:claimReward(0) D:claimReward(0)"));
    EXPECT_EQ(eval("M:getMissionState(0)"), "0");
    EXPECT_EQ(eval("D:getDayState(0)"), "2");  // waits for its building
    EXPECT_TRUE(mView.called("onDailyRewardsBuildBuilding(1)"));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"mission_claim_reward"});
}

}  // namespace
}  // namespace lua_support_test
