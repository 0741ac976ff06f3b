// The daily rewards calendar on the fixture's own base: loading with its slot order and
// limits, claiming plain and building days, the day timer, the event base, and an answer
// that does not parse.

#include <gtest/gtest.h>

#include <string>

#include "daily_rewards.pb.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/progress/ProgressRequest.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

namespace dr = game_logic::daily_rewards;
using gameAPI::Building;
using gameAPI::DailyRewards;
using gameAPI::resources::rtTitan;

constexpr int64_t kRewardsNow = 1'000'000;

dr::DailyReward* plainDay(dr::DailyRewards& calendar, uint32_t crystals, bool canTake = false) {
    dr::DailyReward* day = calendar.add_days();
    day->set_crystals(crystals);
    day->set_can_take(canTake);
    return day;
}

// A calendar of `days` plain days worth 10 crystals each; day 0 current.
dr::DailyRewards calendarOf(int days, int64_t resetIn = 22 * 3600) {
    dr::DailyRewards calendar;
    calendar.set_reset_time(static_cast<uint32_t>(kRewardsNow + resetIn));
    calendar.set_current_day(0);
    for (int i = 0; i < days; ++i) plainDay(calendar, 10, i == 0);
    return calendar;
}

class DailyRewardsTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mClock.setServerTime(kRewardsNow);
    }
    // The own base with both daily unlocks open and `calendar` in its profile.
    DailyRewards& loadWith(const dr::DailyRewards& calendar, bool eventBase = false) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (auto type : {game_logic::unlocks::UNLOCK_MISSIONS, game_logic::unlocks::UNLOCK_DAILY_REWARDS}) {
            auto* unlock = profile.mutable_player_info()->add_unlocks();
            unlock->set_type(type);
            unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
        }
        profile.set_daily_rewards_reset_time(calendar.reset_time());
        profile.set_daily_reward_day(calendar.current_day());
        *profile.mutable_daily_rewards() = calendar.days();
        if (eventBase) profile.set_mode(game_logic::profile_data::MODE_EVENT);
        load(std::move(profile));
        takeActions();
        return daily();
    }
    DailyRewards& daily() { return mBase->getDailyRewards(); }
};

TEST_F(DailyRewardsTest, ADayKeepsResourcesThenItsBuildingInItsThreeSlots) {
    dr::DailyRewards calendar = calendarOf(0);
    dr::DailyReward* day = plainDay(calendar, 5, true);
    for (auto type : {game_logic::resources::RESOURCE_TITAN, game_logic::resources::RESOURCE_ENERGY}) {
        auto* r = day->add_resources_rewards();
        r->set_resource_type(type);
        r->set_percent(25);
    }
    day->add_build_rewards()->set_building_type(
        static_cast<game_logic::builds::BuildingType>(Building::btTitanMine + 1));
    for (int i = 0; i < 2; ++i) day->add_module_rewards()->set_tier(game_logic::modules::TIER_SIMPLE);
    day->set_boost(1);
    DailyRewards& d = loadWith(calendar);
    ASSERT_TRUE(d.isValid());
    ASSERT_EQ(d.getDaysCount(), 1);
    const DailyRewards::Day* loaded = d.getDay(0);
    ASSERT_EQ(loaded->items.size(), 3u);
    EXPECT_EQ(loaded->items[0].kind, DailyRewards::drResources);
    EXPECT_EQ(loaded->items[0].subType, 0);
    EXPECT_EQ(loaded->items[1].subType, 1);
    EXPECT_EQ(loaded->items[2].kind, DailyRewards::drBuilding);
    EXPECT_EQ(loaded->items[2].subType, Building::btTitanMine);
    EXPECT_TRUE(loaded->isCurrent);
    EXPECT_EQ(d.getUpdateTableRemainingTime(), 22 * 3600);
    EXPECT_TRUE(mView.called("onDailyRewardsLoaded()"));

    // Protocol building numbers: one less below 38, the same from 38.
    for (auto [wire, type] : {std::pair{1, 0}, {37, 36}, {38, 38}, {56, 56}})
        EXPECT_EQ(DailyRewards::buildingTypeOfProto(wire), type) << wire;
}

TEST_F(DailyRewardsTest, ThirtyFiveDaysKeepThirty) {
    DailyRewards& d = loadWith(calendarOf(35));
    EXPECT_EQ(d.getDaysCount(), 30);
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    EXPECT_EQ(d.getDay(30), nullptr);
}

TEST_F(DailyRewardsTest, TheEventBaseLoadsNoCalendar) {
    EXPECT_FALSE(loadWith(calendarOf(3), true).isValid());
    EXPECT_FALSE(mBase->getMissions().isValid());
}

TEST_F(DailyRewardsTest, AQuarterTitanDayAddsAQuarterOfTheCapacityAndSendsTheClaim) {
    dr::DailyRewards calendar = calendarOf(2);
    auto* r = calendar.mutable_days(0)->add_resources_rewards();
    r->set_resource_type(game_logic::resources::RESOURCE_TITAN);
    r->set_percent(25);
    DailyRewards& d = loadWith(calendar);
    ASSERT_TRUE(mBase->takeResourceFromStorages(rtTitan, mBase->getResource(rtTitan)));
    const int32_t crystals = mBase->getCrystals();
    const int32_t capacity = mBase->getResourceCapacity(rtTitan);
    ASSERT_TRUE(d.checkCanTakeCurrentDay());
    d.claimReward(0);
    EXPECT_EQ(mBase->getResource(rtTitan), static_cast<int32_t>(0.25f * static_cast<float>(capacity)));
    EXPECT_EQ(mBase->getCrystals(), crystals + 10);
    EXPECT_EQ(d.getDay(0)->state, DailyRewards::dsTaken);
    EXPECT_EQ(d.getUpdateTableRemainingTime(), 22 * 3600);  // the default pause
    EXPECT_TRUE(mView.called("onDailyRewardsDayReached(0)"));
    const auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "claim_daily_reward");
    EXPECT_EQ(actions[0].ints.at("day"), 0);
    // A taken day cannot be claimed again.
    d.claimReward(0);
    EXPECT_EQ(mBase->getCrystals(), crystals + 10);
}

TEST_F(DailyRewardsTest, ABuildingDayIsPaidByTheBuildingAtAnyLevelAndSendsNoClaim) {
    useDocumentText(28, R"(<plist><dict><key>resource_crystals</key><array>
        <dict><key>resource_count</key><integer>100000</integer><key>crystal_cost</key><integer>1</integer></dict>
        </array></dict></plist>)");
    dr::DailyRewards calendar = calendarOf(2);
    calendar.mutable_days(0)->add_build_rewards()->set_building_type(
        static_cast<game_logic::builds::BuildingType>(Building::btTitanMine + 1));
    DailyRewards& d = loadWith(calendar);
    Building* mine = mBase->createBuilding(Building::btTitanMine, {40.0f, 40.0f}, false);
    ASSERT_NE(mine, nullptr);
    const int32_t crystals = mBase->getCrystals();

    // Built before the claim: nothing is collected.
    d.onBuildBuilding(Building::btTitanMine);
    EXPECT_EQ(d.getDay(0)->state, DailyRewards::dsCanTake);

    mView.calls.clear();
    d.claimReward(0);
    EXPECT_EQ(mView.calls,
              std::vector<std::string>{"onDailyRewardsBuildBuilding(" + std::to_string(Building::btTitanMine) + ")"});
    EXPECT_EQ(d.getDay(0)->state, DailyRewards::dsProcessing);
    EXPECT_EQ(mBase->getCrystals(), crystals);
    // Another building pays nothing; the day's building upgraded to level 2 pays the day.
    d.onBuildBuilding(Building::btEnergyGenerator);
    EXPECT_EQ(d.getDay(0)->state, DailyRewards::dsProcessing);
    takeActions();
    ASSERT_TRUE(mine->upgradeInstantly(true));
    ASSERT_EQ(mine->getLevel(), 2);
    EXPECT_EQ(d.getDay(0)->state, DailyRewards::dsTaken);
    for (const Action& a : takeActions()) EXPECT_NE(a.name, "claim_daily_reward");
}

TEST_F(DailyRewardsTest, TheTimerSkipsAnUnclaimedDayAndABuildingDayWaits) {
    dr::DailyRewards calendar = calendarOf(4, 100);
    calendar.mutable_days(1)->add_build_rewards()->set_building_type(
        static_cast<game_logic::builds::BuildingType>(Building::btTitanMine + 1));
    useDocumentText(gameAPI::cfg::docDailyRewards,
                    "<plist><dict><key>update_time</key><string>1h</string></dict></plist>");
    DailyRewards& d = loadWith(calendar);
    step(99.0f);
    EXPECT_EQ(d.getCurrentDay(), 0);
    EXPECT_TRUE(takeActions().empty());
    step(1.0f);
    EXPECT_TRUE(mView.called("onDailyRewardsTimeIsUp()"));
    EXPECT_EQ(d.getCurrentDay(), 1);
    EXPECT_FALSE(d.getDay(0)->isCurrent);
    EXPECT_TRUE(d.getDay(1)->isCurrent);
    EXPECT_EQ(d.getDay(1)->state, DailyRewards::dsCanTake);
    EXPECT_EQ(d.getUpdateTableRemainingTime(), 3600);
    // The missed day is told to the server at once, without waiting for a new calendar.
    const auto moved = takeActions();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].name, "update_daily_rewards");
    EXPECT_FALSE(d.isRequestPending());
    // The building day waits past its time, unclaimed and paid alike, and tells the server
    // nothing.
    mView.calls.clear();
    step(3600.0f);
    step(3600.0f);
    EXPECT_EQ(d.getCurrentDay(), 1);
    d.claimReward(1);
    d.onBuildBuilding(Building::btTitanMine);
    EXPECT_EQ(d.getDay(1)->state, DailyRewards::dsTaken);
    EXPECT_EQ(d.getUpdateTableRemainingTime(), 3600);
    takeActions();
    step(3600.0f);
    step(3600.0f);
    EXPECT_EQ(d.getCurrentDay(), 1);
    EXPECT_TRUE(d.getDay(1)->isCurrent);
    EXPECT_EQ(d.getDay(2)->state, DailyRewards::dsNotAvailable);
    EXPECT_FALSE(mView.called("onDailyRewardsTimeIsUp()"));
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(DailyRewardsTest, TheTimerOnADayNeverOfferedOffersItInsteadOfMovingOn) {
    // The server names day 1 current but offers none: the calendar keeps its day 0.
    dr::DailyRewards calendar = calendarOf(3, 100);
    calendar.set_current_day(1);
    calendar.mutable_days(0)->set_can_take(false);
    DailyRewards& d = loadWith(calendar);
    ASSERT_EQ(d.getCurrentDay(), 0);
    ASSERT_EQ(d.getDay(0)->state, DailyRewards::dsNotAvailable);
    ASSERT_FALSE(d.checkCanTakeCurrentDay());
    step(100.0f);
    EXPECT_EQ(d.getCurrentDay(), 0);
    EXPECT_TRUE(d.getDay(0)->isCurrent);
    EXPECT_TRUE(d.checkCanTakeCurrentDay());
    EXPECT_EQ(d.getDay(1)->state, DailyRewards::dsNotAvailable);
    EXPECT_EQ(takeActions().size(), 1u);
}

TEST_F(DailyRewardsTest, FramesALittleOverASecondLoseNoTime) {
    DailyRewards& d = loadWith(calendarOf(4, 100));
    for (int i = 0; i < 50; ++i) step(61.0f / 60.0f);
    EXPECT_EQ(d.getUpdateTableRemainingTime(), 100 - 50);
    EXPECT_EQ(d.getCurrentDay(), 0);
}

TEST_F(DailyRewardsTest, AnAnswerThatDoesNotParseKeepsTheCalendar) {
    DailyRewards& d = loadWith(calendarOf(5));
    for (const std::string& body : {std::string("\xff\xff\xff", 3), dr::DailyRewards().SerializePartialAsString()}) {
        EXPECT_FALSE(d.applyAnswer(body.data(), static_cast<uint32_t>(body.size())));
        EXPECT_EQ(d.getDaysCount(), 5);
        EXPECT_TRUE(d.isValid());
    }
    EXPECT_FALSE(d.applyAnswer(nullptr, 4));
    const std::string good = calendarOf(7).SerializeAsString();
    EXPECT_TRUE(d.applyAnswer(good.data(), static_cast<uint32_t>(good.size())));
    EXPECT_EQ(d.getDaysCount(), 7);
}

TEST(RetryDelay, DoublesFromOneSecondUpToItsCap) {
    int32_t delay = 0;
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; ++i) seen.push_back(delay = gameAPI::nextRetryDelay(delay, 20));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 4, 8, 16, 20}));
    EXPECT_EQ(gameAPI::nextRetryDelay(INT32_MAX, INT32_MAX), INT32_MAX);
}

}  // namespace
}  // namespace starbase_test
