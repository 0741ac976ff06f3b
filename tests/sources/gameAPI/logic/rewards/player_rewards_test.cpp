// The star base's reward lists: the NEW list from the profile and its order, the lookups
// by list and id, claiming from either list, the seen flag, and the EVENTS request
// against the local HTTPS game server with its merge by id and its failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/sources/gameAPI/logic/ServedBaseFixture.h"
#include "tests/support/CurrentBase.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/GsTestServer.h"
#include "tools/gs_server/RewardsServer.h"

namespace {

namespace rw = game_logic::rewards;
using gameAPI::PlayerReward;
using gameAPI::PlayerRewards;

constexpr int32_t NEW = PlayerRewards::NEW;
constexpr int32_t EVENTS = PlayerRewards::EVENTS;

rw::PlayerReward reward(uint32_t id, rw::RewardEventType type = rw::COMPENSATION, bool claimed = false) {
    rw::PlayerReward r;
    r.set_id(id);
    r.set_event_type(type);
    r.set_is_claimed(claimed);
    return r;
}

rw::RewardItem* addItem(rw::PlayerReward& r, rw::RewardItemType type, uint32_t count) {
    rw::RewardItem* item = r.add_items();
    item->set_type(type);
    item->set_count(count);
    return item;
}

rw::PlayerRewards answer(const std::vector<rw::PlayerReward>& rewards) {
    rw::PlayerRewards a;
    for (const rw::PlayerReward& r : rewards) *a.add_rewards() = r;
    return a;
}

class PlayerRewardsTest : public starbase_test::FullBaseTest {
protected:
    // The fixture's own base with these rewards in the profile.
    PlayerRewards& loadWith(const std::vector<rw::PlayerReward>& granted) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (const rw::PlayerReward& r : granted) *profile.add_player_rewards() = r;
        loadBase(std::move(profile));
        return rewards();
    }
    PlayerRewards& rewards() { return mBase->getPlayerRewards(); }
    std::vector<int32_t> ids(int32_t list) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < rewards().getCount(list); ++i) out.push_back(rewards().getRewardId(list, i));
        return out;
    }
    std::vector<int32_t> types(int32_t list) {
        std::vector<int32_t> out;
        for (int32_t id : ids(list)) out.push_back(rewards().find(list, id)->getRewardType());
        return out;
    }
    bool merge(const rw::PlayerRewards& a) {
        const std::string bytes = a.SerializeAsString();
        return rewards().applyListAnswer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

TEST_F(PlayerRewardsTest, TheNewListEndsWithTheTutorialsAndTheCargo) {
    loadWith({reward(1, rw::VALUABLE_CARGO), reward(2, rw::COMPENSATION), reward(3, rw::LEAGUE_TUTORIAL),
              reward(4, rw::WAR_TUTORIAL), reward(5, rw::CHIPS_REMOVE)});
    const std::vector<int32_t> order = types(NEW);
    ASSERT_EQ(order.size(), 5u);
    // The two ordinary rewards come first, in either order.
    EXPECT_EQ(std::min(order[0], order[1]), 0);
    EXPECT_EQ(std::max(order[0], order[1]), 5);
    EXPECT_EQ(std::vector<int32_t>(order.begin() + 2, order.end()), (std::vector<int32_t>{11, 8, 13}));
    EXPECT_EQ(rewards().getCount(EVENTS), 0);
    EXPECT_EQ(PlayerRewards::NEW, 1);
    EXPECT_EQ(PlayerRewards::EVENTS, 2);
}

TEST_F(PlayerRewardsTest, OnlyTheOwnBaseOutsideTheTutorialLoadsTheNewList) {
    // A base in the tutorial, and a guest base, keep no NEW rewards.
    game_logic::profile_data::ProfileData tutorial = ownProfile();
    tutorial.mutable_tutorial()->set_complete(false);
    *tutorial.add_player_rewards() = reward(1);
    loadBase(tutorial);
    EXPECT_EQ(rewards().getCount(NEW), 0);

    game_logic::profile_data::ProfileData guest = ownProfile();
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    guest.mutable_guest_mode_data();
    *guest.add_player_rewards() = reward(1);
    loadBase(guest);
    EXPECT_EQ(rewards().getCount(NEW), 0);
}

TEST_F(PlayerRewardsTest, PendingKindsOneToThreeClearTheSeenFlagOutsideTheEventBase) {
    struct Row {
        std::vector<int> kinds;
        bool eventBase;
        bool seen;
    };
    for (const Row& r : std::vector<Row>{{{}, false, true},
                                         {{0, 4, 21}, false, true},
                                         {{0, 2}, false, false},
                                         {{1}, false, false},
                                         {{3}, false, false},
                                         {{2}, true, true}}) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        if (r.eventBase) profile.set_mode(game_logic::profile_data::MODE_EVENT);
        for (int kind : r.kinds) profile.add_pending_reward_kinds(static_cast<rw::RewardEventType>(kind));
        loadBase(profile);
        EXPECT_EQ(rewards().isPlayerSee(), r.seen) << testing::PrintToString(r.kinds) << " " << r.eventBase;
    }
}

TEST_F(PlayerRewardsTest, LookupsAnswerTheFirstMatchAndTheirDefaultsOtherwise) {
    rw::PlayerReward boosted = reward(7);
    addItem(boosted, rw::MINI_BOOST, 1)->set_mini_boost_type(game_logic::mini_boosts::GRAB_ENERGY);
    addItem(boosted, rw::CRYSTALS, 30);
    rw::PlayerReward second = reward(7, rw::RAID);
    loadWith({boosted, second});
    ASSERT_EQ(rewards().getCount(NEW), 2);

    // The first of two rewards with one id answers.
    EXPECT_EQ(rewards().find(NEW, 7)->getRewardType(), PlayerReward::COMPENSATION);
    EXPECT_EQ(rewards().find(NEW, 7)->getItemsCount(), 2);
    EXPECT_EQ(rewards().getItemMiniBoostType(NEW, 7, 0), 2);
    EXPECT_EQ(rewards().getItemMiniBoostTarget(NEW, 7, 0), 1);

    struct Row {
        int32_t list, id, index;
        int32_t type, target;
    };
    for (const Row& r : std::vector<Row>{{3, 7, 0, 7, 0},
                                         {0, 7, 0, 7, 0},
                                         {EVENTS, 7, 0, 7, 0},
                                         {NEW, 8, 0, 7, 0},
                                         {NEW, 7, -1, 7, -1},
                                         {NEW, 7, 2, 7, -1},
                                         {NEW, 7, 1, 7, -1}}) {
        EXPECT_EQ(rewards().getItemMiniBoostType(r.list, r.id, r.index), r.type)
            << r.list << "/" << r.id << "/" << r.index;
        EXPECT_EQ(rewards().getItemMiniBoostTarget(r.list, r.id, r.index), r.target)
            << r.list << "/" << r.id << "/" << r.index;
    }
    EXPECT_EQ(rewards().find(3, 7), nullptr);
    EXPECT_EQ(rewards().getCount(3), 0);
    EXPECT_EQ(rewards().getRewardId(NEW, 2), -1);
    EXPECT_EQ(rewards().getRewardId(NEW, -1), -1);
    EXPECT_EQ(rewards().getRewardId(3, 0), -1);
    EXPECT_EQ(rewards().getCorpMassacreRewardCount(NEW, 8, false), 0);
    EXPECT_EQ(rewards().getPlayerMassacreRewardCount(3, 7, true), 0);
}

TEST_F(PlayerRewardsTest, ANewRewardLeavesItsListWhenClaimedAnEventsRewardStaysClaimed) {
    loadWith({reward(1), reward(2), reward(3)});
    ASSERT_TRUE(merge(answer({reward(10), reward(11)})));
    takeActions();

    rewards().applyReward(NEW, 2);
    EXPECT_EQ(ids(NEW), (std::vector<int32_t>{1, 3}));
    rewards().applyReward(NEW, 2);  // nothing left of that id
    EXPECT_EQ(ids(NEW), (std::vector<int32_t>{1, 3}));

    rewards().applyReward(EVENTS, 11);
    EXPECT_EQ(ids(EVENTS), (std::vector<int32_t>{10, 11}));
    EXPECT_TRUE(rewards().find(EVENTS, 11)->isClaimed());
    mLog->clear();
    rewards().applyReward(EVENTS, 11);
    EXPECT_TRUE(mLog->contains("applyReward(index = 11) ERROR already claimed."));
    rewards().applyReward(3, 1);
    rewards().applyReward(EVENTS, 99);

    const std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "claim_reward");
    EXPECT_EQ(actions[0].ints.at("reward_id"), 2);
    EXPECT_EQ(actions[1].ints.at("reward_id"), 11);
}

TEST_F(PlayerRewardsTest, TheSeenFlagHoldsWhileEveryEventsRewardIsClaimed) {
    loadWith({reward(1)});
    EXPECT_TRUE(rewards().isPlayerSee());  // empty EVENTS; the unclaimed NEW reward does not count
    ASSERT_TRUE(merge(answer({reward(10, rw::PERIODIC_EVENT, true), reward(11)})));
    EXPECT_FALSE(rewards().isPlayerSee());
    rewards().applyReward(EVENTS, 11);
    EXPECT_TRUE(rewards().isPlayerSee());
    rewards().setPlayerSee(false);
    EXPECT_FALSE(rewards().isPlayerSee());
}

TEST_F(PlayerRewardsTest, AnswersMergeByIdUpdatingClaimedFlagsAndRemovingNothing) {
    loadWith({});
    ASSERT_TRUE(merge(answer({reward(10, rw::PERIODIC_EVENT), reward(11, rw::PERIODIC_EVENT, true)})));
    rw::PlayerReward changed = reward(10, rw::RAID, true);  // only the claimed flag is taken
    addItem(changed, rw::CRYSTALS, 5);
    // The same id twice in one answer: the second only refreshes the first.
    ASSERT_TRUE(merge(answer({changed, reward(11), reward(12), reward(12, rw::RAID, true)})));
    EXPECT_EQ(ids(EVENTS), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_TRUE(rewards().find(EVENTS, 10)->isClaimed());
    EXPECT_EQ(rewards().find(EVENTS, 10)->getRewardType(), PlayerReward::PERIODIC_EVENT);
    EXPECT_EQ(rewards().find(EVENTS, 10)->getItemsCount(), 0);
    EXPECT_FALSE(rewards().find(EVENTS, 11)->isClaimed());
    EXPECT_TRUE(rewards().find(EVENTS, 12)->isClaimed());
    EXPECT_EQ(rewards().find(EVENTS, 12)->getRewardType(), PlayerReward::COMPENSATION);
    // An empty answer keeps everything.
    ASSERT_TRUE(merge(answer({})));
    EXPECT_EQ(rewards().getCount(EVENTS), 3);
    EXPECT_EQ(rewards().getCount(NEW), 0);

    // A body that does not parse changes nothing.
    const std::string broken = "\x0a\x05\x08";
    EXPECT_FALSE(rewards().applyListAnswer(broken.data(), static_cast<uint32_t>(broken.size())));
    EXPECT_FALSE(rewards().applyListAnswer(nullptr, 4));
    EXPECT_EQ(rewards().getCount(EVENTS), 3);
}

// ---- against the local HTTPS server ----

class PlayerRewardsServerTest : public starbase_test::ServedBaseTest<PlayerRewardsTest> {
protected:
    void SetUp() override {
        ServedBaseTest::SetUp();
        mServer = std::make_unique<test::RewardsServer>(*server);
    }
    void TearDown() override {
        mServer.reset();
        ServedBaseTest::TearDown();
    }
    bool fetch(int32_t eventType) {
        if (!rewards().loadEventsRewardsList(eventType)) return false;
        return pump([this] { return !rewards().isListRequestPending(); });
    }
    // What "onRewardsLoaded" was told, call by call.
    std::vector<std::string> loaded() const {
        std::vector<std::string> told;
        for (const std::string& call : mView.calls)
            if (call.starts_with("onRewardsLoaded(")) told.push_back(call);
        return told;
    }

    std::unique_ptr<test::RewardsServer> mServer;
};

TEST_F(PlayerRewardsServerTest, TheEventTypeTravelsAsFourLittleEndianBytesOnTheDefaultQueue) {
    loadWith({});
    mServer->setRewards(14, answer({reward(10, rw::PERIODIC_EVENT), reward(11, rw::PERIODIC_EVENT)}));
    ASSERT_TRUE(rewards().loadEventsRewardsList(14));
    // One request at a time: a second call sends nothing, whatever its type.
    EXPECT_TRUE(rewards().loadEventsRewardsList(3));
    ASSERT_TRUE(pump([this] { return !rewards().isListRequestPending(); }));
    EXPECT_EQ(server->count(PlayerRewards::kListPath), 1);
    EXPECT_EQ(mServer->requestedTypes(), std::vector<int32_t>{14});
    for (const test::ReceivedRequest& r : server->received())
        if (r.path == PlayerRewards::kListPath) EXPECT_EQ(r.param("event_type"), std::string("\x0e\0\0\0", 4));
    EXPECT_EQ(ids(EVENTS), (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(loaded(), std::vector<std::string>{"onRewardsLoaded(true)"});
    EXPECT_TRUE(mLog->contains("rewards is ok: count - 2."));
    EXPECT_TRUE(mServer->problems().empty());
}

TEST_F(PlayerRewardsServerTest, FetchingTwiceKeepsOneRecordPerIdWithTheSecondAnswersFlags) {
    loadWith({});
    mServer->setRewards(14, answer({reward(10, rw::PERIODIC_EVENT), reward(11, rw::PERIODIC_EVENT)}));
    ASSERT_TRUE(fetch(14));
    mServer->setRewards(14, answer({reward(11, rw::PERIODIC_EVENT, true), reward(12, rw::PERIODIC_EVENT)}));
    ASSERT_TRUE(fetch(14));
    EXPECT_EQ(ids(EVENTS), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_FALSE(rewards().find(EVENTS, 10)->isClaimed());
    EXPECT_TRUE(rewards().find(EVENTS, 11)->isClaimed());
    EXPECT_EQ(loaded().size(), 2u);
}

TEST_F(PlayerRewardsServerTest, AClaimReachesTheServerAndComesBackClaimed) {
    loadWith({});
    rw::PlayerReward crystals = reward(10, rw::PERIODIC_EVENT);
    addItem(crystals, rw::CRYSTALS, 25);
    mServer->setRewards(14, answer({crystals}));
    ASSERT_TRUE(fetch(14));
    rewards().applyReward(EVENTS, 10);
    EXPECT_TRUE(rewards().isPlayerSee());
    // The next request forces the pending actions out before it leaves.
    ASSERT_TRUE(fetch(14));
    ASSERT_TRUE(pump([this] { return !mServer->claims().empty(); }));
    EXPECT_EQ(mServer->claims(), std::vector<int32_t>{10});
    // The server's list now holds it claimed, and a fetch keeps it so.
    ASSERT_TRUE(fetch(14));
    EXPECT_TRUE(rewards().find(EVENTS, 10)->isClaimed());
    EXPECT_TRUE(mServer->problems().empty());
}

TEST_F(PlayerRewardsServerTest, AFailedOrBrokenAnswerChangesNothingAndIsReportedAsNotLoaded) {
    loadWith({});
    mServer->setRewards(14, answer({reward(10, rw::PERIODIC_EVENT)}));
    ASSERT_TRUE(fetch(14));
    mServer->setRewards(14, answer({reward(10, rw::PERIODIC_EVENT, true), reward(11)}));
    for (test::Behaviour b : {test::Behaviour::Status503, test::Behaviour::Garbage}) {
        server->pushBehaviour(PlayerRewards::kListPath, b);  // the default queue tries once
        ASSERT_TRUE(fetch(14));
    }
    mServer->setRawBody(std::string("\x0a\x03\x22\x00\x08", 5));
    ASSERT_TRUE(fetch(14));
    EXPECT_EQ(ids(EVENTS), std::vector<int32_t>{10});
    EXPECT_FALSE(rewards().find(EVENTS, 10)->isClaimed());
    EXPECT_EQ(loaded(), (std::vector<std::string>{"onRewardsLoaded(true)", "onRewardsLoaded(false)",
                                                  "onRewardsLoaded(false)", "onRewardsLoaded(false)"}));
    EXPECT_TRUE(mLog->contains("response isn't completed, response is mListHandle."));
    EXPECT_TRUE(mLog->contains("error in ParseFromArray(), response is mListHandle."));
    // The screen may ask again, and this time it gets the list.
    mServer->setRawBody(std::nullopt);
    ASSERT_TRUE(fetch(14));
    EXPECT_EQ(ids(EVENTS), (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(loaded().back(), "onRewardsLoaded(true)");
}

TEST_F(PlayerRewardsServerTest, ARequestThatCannotBeQueuedReturnsFalseAndTheNextCallTriesAgain) {
    loadWith({});
    GSProtocol::shutdown();
    EXPECT_FALSE(rewards().loadEventsRewardsList(14));
    EXPECT_FALSE(rewards().isListRequestPending());
    EXPECT_TRUE(mLog->contains("mListHandle == GS_HANDLE_INVALID."));
    ASSERT_TRUE(GSProtocol::init());
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    EXPECT_TRUE(fetch(14));
}

int gFinishedRequests = 0;
void countFinished(uint8_t, void*) { ++gFinishedRequests; }

TEST_F(PlayerRewardsServerTest, AnAnswerArrivingAfterItsBaseIsGoneFindsNoListener) {
    loadWith({});
    mServer->setRewards(14, answer({reward(10)}));
    server->pushBehaviour(PlayerRewards::kListPath, test::Behaviour::Stall);
    ASSERT_TRUE(rewards().loadEventsRewardsList(14));
    ASSERT_TRUE(pump([] { return server->count(PlayerRewards::kListPath) == 1; }));
    test::setCurrentBase(nullptr);
    mBase.reset();
    gFinishedRequests = 0;
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &countFinished);
    server->releaseStalls();
    EXPECT_TRUE(pump([] { return gFinishedRequests > 0; }));
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &countFinished);
    EXPECT_TRUE(loaded().empty());
}

}  // namespace
