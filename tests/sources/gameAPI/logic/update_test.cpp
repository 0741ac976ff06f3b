// The base's update stepped by the manual clock: shields, the free-summon timer,
// processes of a building that leaves, lifetimes that end, and the duration rules the
// update and the scripts read; and the player's actions that only tell the server.
#include <gtest/gtest.h>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using game_logic::profile_data::ProfileData;
using gameAPI::Building;
using gameAPI::Process;
using gameAPI::StarBase;

class UpdateTest : public StarBaseTest {};

TEST_F(UpdateTest, TheShieldCountsOneSecondPerUpdateAndCarriesTheRest) {
    ProfileData profile = ownProfile();
    auto* shield = profile.add_shields();
    shield->set_type(game_logic::shield::SHIELD_ONE_DAY);
    shield->set_active(true);
    shield->set_start_time(1000);
    shield->set_end_time(1100);
    shield->set_reload_time(50);
    auto* idle = profile.add_shields();
    idle->set_type(game_logic::shield::SHIELD_WEEK);
    idle->set_active(false);
    idle->set_reload_time(30);
    StarBase& base = load(profile);
    gameAPI::Shield& s = base.getShield();
    ASSERT_EQ(s.getShieldTime(), 100);

    // A late update of five seconds takes one; the four others follow one per update.
    step(5.0f);
    EXPECT_EQ(s.getShieldTime(), 99);
    EXPECT_EQ(s.getReloadTime(gameAPI::Shield::stOneDay), 49);
    EXPECT_EQ(s.getReloadTime(gameAPI::Shield::stWeek), 29);
    for (int i = 0; i < 5; ++i) step(0.0f);
    EXPECT_EQ(s.getShieldTime(), 95);
    EXPECT_EQ(s.getReloadTime(gameAPI::Shield::stWeek), 25);
    // Fractions wait until they make a whole second.
    step(0.4f);
    step(0.4f);
    EXPECT_EQ(s.getShieldTime(), 95);
    step(0.4f);
    EXPECT_EQ(s.getShieldTime(), 94);

    step(500.0f);
    EXPECT_EQ(s.getShieldTime(), 93);
    for (int i = 0; i < 93; ++i) step(0.0f);
    EXPECT_EQ(s.getShieldTime(), 0);
    EXPECT_EQ(s.getRemainedTime(gameAPI::Shield::stOneDay), 0);
    EXPECT_EQ(s.getExpiryResets(), 1);
    // The end drops what was still carried.
    EXPECT_EQ(s.getAccumulator(), 0.0f);
}

TEST_F(UpdateTest, AFreeSummonPeriodUnderASecondCountsAsOneSecond) {
    for (const char* timer : {"0s", "", "nonsense"}) {
        SCOPED_TRACE(timer);
        useDocumentText(34, std::string(R"(<plist><dict><key>free_summon_enabled</key><true/>
            <key>free_modules_num</key><integer>2</integer>
            <key>free_modules_timer</key><string>)") +
                                timer + "</string></dict></plist>");
        const uint32_t now = static_cast<uint32_t>(mClock.getServerTimeCurrent());
        ProfileData profile = ownProfile();
        auto* summons = profile.mutable_modules_summon()->mutable_free_summons();
        summons->set_reset_time(now - 100000);
        summons->set_count(1);
        StarBase& base = load(profile);
        gameAPI::Inventory& inventory = base.getInventory();
        ASSERT_TRUE(inventory.isFreeSummonEnabled());
        EXPECT_EQ(inventory.getNextFreeTime(), now + 1);
        EXPECT_EQ(inventory.getFreeModulesNum(), 1);
        step(1.0f);
        EXPECT_EQ(inventory.getFreeModulesNum(), 2);
        EXPECT_EQ(inventory.getNextFreeTime(), now + 2);
    }
}

TEST_F(UpdateTest, AFreeSummonTimerCatchesUpWithTheServerTime) {
    useDocumentText(34, R"(<plist><dict><key>free_modules_timer</key><string>1h</string></dict></plist>)");
    ProfileData profile = ownProfile();
    auto* summons = profile.mutable_modules_summon()->mutable_free_summons();
    summons->set_reset_time(1700000000 - 7200 - 600);
    summons->set_count(0);
    StarBase& base = load(profile);
    EXPECT_EQ(base.getInventory().getNextFreeTime(), 1700000000u + 3000u);
    EXPECT_EQ(base.getInventory().getSecondsToFree(), 3000.0f);
    EXPECT_EQ(base.getInventory().getFreeModulesNum(), 1);
}

TEST_F(UpdateTest, TechnologySpeedOfZeroOrLessCountsAsNormalSpeed) {
    useDocumentText(14, R"(<plist><dict><key>rocket_strike</key><array>
        <dict><key>prod_time</key><real>600</real></dict></array></dict></plist>)");
    useDocumentText(23, R"(<plist><dict><key>level_1</key><dict><key>mining_ratio</key><real>1</real>
        <key>units_build_time_speedup_percent</key><real>0.5</real></dict></dict></plist>)");
    struct Case {
        const char* speed;  // the tech center's level-1 entry
        int32_t time;
        int32_t withAdvisor;  // a premium advisor adds 0.5 to the speed
    };
    const Case cases[] = {{"<key>speed</key><real>2</real>", 300, 240},
                          {"<key>speed</key><real>0.5</real>", 1200, 600},
                          {"<key>speed</key><real>0</real>", 600, 400},
                          {"<key>speed</key><real>-3</real>", 600, 400},
                          {"", 600, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        useDocumentText(30, std::string("<plist><dict><key>tech_facility</key><array><dict/><dict>") + c.speed +
                                "</dict></array></dict></plist>");
        ProfileData profile = ownProfile();
        addBuild(profile.mutable_star_base(), 8, Building::btTechCenter, 1, 50, 50);
        StarBase& base = load(profile);
        ASSERT_EQ(base.getBuildingsCount(Building::btTechCenter), 1);
        EXPECT_EQ(base.getCosts().getTechProductionTime(0, 0, false), c.time);

        auto* advisor = profile.mutable_advisers()->mutable_premium_adviser();
        advisor->set_enabled(true);
        advisor->set_value_2(0);
        advisor->set_finish_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + 3600));
        advisor->set_value_4(0);
        advisor->set_level(1);
        StarBase& advised = load(profile);
        ASSERT_TRUE(advised.getPremiumAdvisor().isActive());
        EXPECT_EQ(advised.getCosts().getTechProductionTime(0, 0, false), c.withAdvisor);
    }
    EXPECT_EQ(load(ownProfile()).getCosts().getTechProductionTime(0, 0, false), 600);
    EXPECT_FALSE(mLog->asserted("timeCoef > 0"));
}

TEST_F(UpdateTest, ActionsThatOnlyTellTheServerAreSentInTheOwnModeOnly) {
    ProfileData profile = ownProfile();
    profile.set_heroes_discount_duration(600);
    StarBase& base = load(profile);
    base.getFlags().ignorePlayerInChat("p-1");
    base.getFlags().blamePlayerInChat("p-2");
    base.getFlags().rateOnPopupCloseWithoutAction();
    base.getFlags().hudAnalytics("click", "shop");
    base.getFlags().setPlayerSeeHeroesUnlockWindow();
    const int32_t end = base.getFlags().getEndHeroesDiscountTimestamp();
    EXPECT_EQ(end, mClock.getServerTimeCurrent() + 600);
    step(10.0f);
    base.getFlags().setPlayerSeeHeroesUnlockWindow();
    EXPECT_EQ(base.getFlags().getEndHeroesDiscountTimestamp(), end);
    base.getFlags().setPlayerSeeTemporaryDroneWindow();
    base.getFlags().setPlayerSeeDiscountV2();

    const std::vector<Action> actions = takeActions();
    std::vector<std::string> names;
    for (const Action& a : actions) names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"chat_ignore_user", "chat_blame_user", "close_rate_window", "ui_action",
                                               "player_see_heroes_unlock_window", "player_see_heroes_unlock_window",
                                               "player_see_temporary_drone_window", "player_see_discount_v2"}));
    ASSERT_EQ(actions.size(), 8u);
    EXPECT_EQ(actions[0].texts.at("player_id"), "p-1");
    EXPECT_EQ(actions[3].texts.at("event_type"), "click");
    EXPECT_EQ(actions[3].texts.at("label_type"), "shop");

    profile.set_mode(game_logic::profile_data::MODE_REPLAY);
    StarBase& replay = load(profile);
    replay.getFlags().ignorePlayerInChat("p-1");
    replay.getFlags().setPlayerSeeHeroesUnlockWindow();
    EXPECT_NE(replay.getFlags().getEndHeroesDiscountTimestamp(), 0);
    EXPECT_TRUE(takeActions().empty());
}

class LimitedTimeTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(5, R"(<plist><dict><key>wall</key><dict><key>active_time</key><string>1h</string></dict>
            </dict></plist>)");
    }
    // The fixture's base with a wall 30 whose lifetime has `left` seconds to run.
    StarBase& loadWithWall(uint32_t left) {
        ProfileData profile = ownProfile();
        auto* data = addBuild(profile.mutable_star_base(), 30, Building::btWall, 1, 5, 5)
                         ->mutable_limited_time_process()
                         ->mutable_data();
        data->set_elapsed_time(3600 - left);
        data->set_duration(3600);
        data->set_value_4(0);
        return load(profile);
    }
};

TEST_F(LimitedTimeTest, ALimitedTimeBuildingExpiresWithItsLifetime) {
    StarBase& base = loadWithWall(10);
    Building* wall = base.findBuilding(30);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->isLimitedTimeBuilding());
    EXPECT_EQ(wall->getRemainedLimitedTime(), 10.0f);
    step(9.0f);
    EXPECT_EQ(base.findBuilding(30), wall);
    step(1.0f);
    EXPECT_EQ(base.findBuilding(30), nullptr);
    EXPECT_EQ(base.getNumProcesses(), 0);
    EXPECT_TRUE(mView.called("onBuildingExpired(30)"));
}

TEST_F(LimitedTimeTest, RemovingABuildingEndsItsRunningProcesses) {
    StarBase& base = loadWithWall(10);
    Building* wall = base.findBuilding(30);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(Process::create(Process::MineAntimatter, &base, wall), nullptr);
    Process* cooldown = Process::create(Process::MercTime, &base, base.findBuilding(2));
    ASSERT_NE(cooldown, nullptr);
    cooldown->setDuration(1000);
    ASSERT_EQ(base.getNumProcesses(), 3);

    base.removeBuilding(wall);
    ASSERT_EQ(base.getNumProcesses(), 1);
    EXPECT_EQ(base.getProcess(0)->getOwner(), base.findBuilding(2));
    // Nothing runs on for the building that is gone.
    step(20.0f);
    EXPECT_FALSE(mView.called("onBuildingExpired(30)"));
}

TEST_F(LimitedTimeTest, AnExpiringBuildingTakesItsOtherProcessesAlongInTheSameUpdate) {
    StarBase& base = loadWithWall(1);
    Building* wall = base.findBuilding(30);
    Process* cooldown = Process::create(Process::MercTime, &base, base.findBuilding(2));
    ASSERT_NE(cooldown, nullptr);
    cooldown->setDuration(1000);
    Process* antimatter = Process::create(Process::MineAntimatter, &base, wall);
    ASSERT_NE(antimatter, nullptr);
    antimatter->setDuration(100);
    step(1.0f);
    EXPECT_EQ(base.findBuilding(30), nullptr);
    ASSERT_EQ(base.getNumProcesses(), 1);
    EXPECT_EQ(base.getProcess(0)->getProcessType(), Process::MercTime);
}

// Missions and daily rewards load only where the base opens them (the rest of their
// loading is in progress/).
TEST(PlayerProgressTest, ClosedUnlocksLoadNeitherMissionsNorDailyRewards) {
    ProfileData profile;
    profile.set_missions_to_unlock_multiplayer(3);
    auto* done = profile.add_mission_levels();
    done->set_level(game_logic::missions::simple);
    done->mutable_mission()->set_counter(5);
    done->mutable_mission()->set_required(5);
    profile.add_daily_rewards()->set_can_take(true);

    gameAPI::PlayerProgress progress;
    gameAPI::BaseParts parts;
    progress.listParts(parts);
    progress.load(profile);
    EXPECT_EQ(progress.getNumMissionsNeedToCompleteForMultiplayer(), 3);
    EXPECT_FALSE(progress.loadOwn(profile, false, false, false, 1000));
    EXPECT_FALSE(parts.missions->isLoaded());
    EXPECT_FALSE(parts.dailyRewards->isValid());
    progress.update(10.0f);
    EXPECT_FALSE(parts.missions->isRequestPending());
}

}  // namespace
}  // namespace starbase_test
