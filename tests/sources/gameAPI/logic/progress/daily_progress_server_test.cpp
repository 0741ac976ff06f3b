// The daily rewards and daily missions against the local HTTPS game server: a calendar
// walk of 35 days on the manual clock across a renewal, the missions answer loaded, and
// answers that do not parse, which change nothing and are retried on a bounded back-off,
// and a list destroyed with its request out.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "daily_rewards.pb.h"
#include "missions.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/logic/ServedBaseFixture.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tools/gs_server/DailyProgressServer.h"

namespace starbase_test {
namespace {

namespace dr = game_logic::daily_rewards;
namespace ms = game_logic::missions;
using gameAPI::DailyRewards;
using gameAPI::Missions;

constexpr int64_t kServerNow = 2'000'000;
constexpr float kDay = 22 * 3600;

dr::DailyRewards calendar(int days, int64_t resetAt) {
    dr::DailyRewards c;
    c.set_reset_time(static_cast<uint32_t>(resetAt));
    c.set_current_day(0);
    for (int i = 0; i < days; ++i) {
        dr::DailyReward* day = c.add_days();
        day->set_crystals(static_cast<uint32_t>(i + 1));
        day->set_can_take(i == 0);
    }
    return c;
}

class DailyProgressServerTest : public ServedBaseTest<StarBaseTest> {
protected:
    void SetUp() override {
        ServedBaseTest::SetUp();
        mClock.setServerTime(kServerNow);
        mDaily = std::make_unique<test::DailyProgressServer>(*server);
    }
    void TearDown() override {
        mDaily.reset();
        ServedBaseTest::TearDown();
    }
    // Both daily unlocks open, with this calendar and these mission levels.
    void loadWith(const dr::DailyRewards& days, const ms::Missions& missions = {}) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (auto type : {game_logic::unlocks::UNLOCK_MISSIONS, game_logic::unlocks::UNLOCK_DAILY_REWARDS}) {
            auto* unlock = profile.mutable_player_info()->add_unlocks();
            unlock->set_type(type);
            unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
        }
        profile.set_daily_rewards_reset_time(days.reset_time());
        profile.set_daily_reward_day(days.current_day());
        *profile.mutable_daily_rewards() = days.days();
        *profile.mutable_mission_levels() = missions.levels();
        load(std::move(profile));
    }
    DailyRewards& daily() { return mBase->getDailyRewards(); }
    Missions& missions() { return mBase->getMissions(); }
    // One second of the base, then its requests and the actions it sent answered.
    void tick(float seconds = 1.0f) {
        step(seconds);
        ASSERT_TRUE(pump([this] {
            return !daily().isRequestPending() && !missions().isRequestPending() &&
                   gameAPI::protocol::getGameAPIQueue()->numRequests == 0;
        }));
    }
    int claimsAtServer() {
        int n = 0;
        for (const auto& a : mDaily->actions()) n += a.name == "claim_daily_reward";
        return n;
    }

    std::unique_ptr<test::DailyProgressServer> mDaily;
};

TEST_F(DailyProgressServerTest, ThirtyFiveDaysWalkAcrossARenewal) {
    loadWith(calendar(30, kServerNow + static_cast<int64_t>(kDay)));
    mDaily->setCalendar(calendar(30, kServerNow + 31 * static_cast<int64_t>(kDay)));
    int claimed = 0;
    int skipped = 0;
    for (int walked = 0; walked < 35; ++walked) {
        const int current = daily().getCurrentDay();
        ASSERT_EQ(current, walked % 30) << walked;
        ASSERT_TRUE(daily().checkCanTakeCurrentDay()) << walked;
        // Every third day is left to run out; the last day of a calendar is always claimed.
        if (walked % 3 == 1 && current != 29) {
            ++skipped;
        } else {
            const int32_t crystals = mBase->getCrystals();
            daily().claimReward(static_cast<uint32_t>(current));
            EXPECT_EQ(mBase->getCrystals(), crystals + current + 1) << walked;
            ++claimed;
        }
        if (current == 29) {
            // The last day asks for a new calendar; its arrival reports its first day.
            ASSERT_TRUE(pump([this] { return !daily().isRequestPending(); }));
            EXPECT_TRUE(mView.called("onDailyRewardsDayReached(0)"));
            continue;
        }
        tick(kDay);
    }
    EXPECT_EQ(mDaily->calendarRequests(), 1);
    // Every day but the renewed last one moved on by time.
    EXPECT_EQ(mView.count("onDailyRewardsTimeIsUp"), 34);
    EXPECT_EQ(skipped, 12);
    // Each day that moved on by time was told to the server as it moved.
    auto updatesAtServer = [this] {
        int n = 0;
        for (const auto& a : mDaily->actions()) n += a.name == "update_daily_rewards";
        return n;
    };
    ASSERT_TRUE(pump([&] { return claimsAtServer() == claimed && updatesAtServer() == 34; }));
}

TEST_F(DailyProgressServerTest, AnUnparsableCalendarKeepsTheOldOneAndIsRetriedOnABoundedBackOff) {
    loadWith(calendar(2, kServerNow + 100));
    mDaily->setRawBody(std::string("\x08", 1));
    tick(100.0f);  // day 0 runs out
    daily().claimReward(1);
    ASSERT_TRUE(pump([this] { return !daily().isRequestPending(); }));
    EXPECT_EQ(mDaily->calendarRequests(), 1);
    for (int s = 0; s < 30; ++s) tick();
    // Retried after 1, 2, 4 and 8 seconds (1 + 3 + 7 + 15 = 15 s), not every second.
    EXPECT_EQ(mDaily->calendarRequests(), 5);
    EXPECT_EQ(daily().getDaysCount(), 2);
    EXPECT_TRUE(daily().isValid());
    EXPECT_TRUE(mLog->contains("error in ParseFromArray()"));

    mDaily->setRawBody(std::nullopt);
    mDaily->setCalendar(calendar(30, kServerNow + 100000));
    for (int s = 0; s < 20 && daily().getDaysCount() != 30; ++s) tick();
    EXPECT_EQ(daily().getDaysCount(), 30);
}

TEST_F(DailyProgressServerTest, TheMissionsAnswerIsLoadedAndABrokenOneRetriedOnABoundedBackOff) {
    ms::Missions waiting;
    auto* level = waiting.add_levels();
    level->set_level(ms::simple);
    level->set_update_time(static_cast<uint32_t>(kServerNow));
    loadWith(calendar(0, kServerNow), waiting);
    ASSERT_TRUE(missions().isValid());
    mDaily->setRawBody(std::string("\x0a\x02\x18\x05", 4));
    for (int s = 0; s < 30; ++s) tick();
    // Asked at seconds 1, 2, 4, 8 and 16 instead of every second; the pause stays.
    EXPECT_EQ(mDaily->missionsRequests(), 5);
    EXPECT_EQ(missions().getCount(), 1u);
    EXPECT_EQ(missions().getMission(0)->state, Missions::msInactive);

    ms::Missions fresh;
    for (int l : {3, 1}) {
        auto* m = fresh.add_levels();
        m->set_level(static_cast<ms::MissionLevelType>(l));
        m->mutable_mission()->set_type(ms::dmCollectTitan);
        m->mutable_mission()->set_required(500);
    }
    mDaily->setRawBody(std::nullopt);
    mDaily->setMissions(fresh);
    mView.calls.clear();
    for (int s = 0; s < 20 && missions().getCount() != 2; ++s) tick();
    ASSERT_EQ(missions().getCount(), 2u);
    EXPECT_EQ(missions().getMission(0)->level, 1);
    EXPECT_EQ(missions().getMission(1)->level, 3);
    EXPECT_TRUE(mView.called("onMissionsLoaded()"));
}

TEST_F(DailyProgressServerTest, AListGoneWithItsRequestOutCancelsItAndHearsNoAnswer) {
    loadWith(calendar(2, kServerNow + 100));
    {
        Missions gone(mBase.get());
        DailyRewards alsoGone(mBase.get());
        gone.requestMissions();
        alsoGone.requestDailyRewards();
        ASSERT_TRUE(gone.isRequestPending() && alsoGone.isRequestPending());
    }
    // The cancel's own answer comes while the list is being destroyed: nobody hears it.
    EXPECT_FALSE(mLog->contains("response isn't completed")) << mLog->text();
    ASSERT_TRUE(pump([] { return gameAPI::protocol::getGameAPIQueue()->numRequests == 0; }));
    EXPECT_EQ(mDaily->missionsRequests(), 0);
    EXPECT_EQ(mDaily->calendarRequests(), 0);
}

}  // namespace
}  // namespace starbase_test
