// The periodical event as the scripts see it: the helpers and their nil without a base,
// the event missions, the reward track with its prize handles and the event with its
// automatic attack, the index edges, and the event's actions reaching the local HTTPS
// server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tools/gs_server/EventServer.h"

namespace lua_support_test {
namespace {

namespace pd = game_logic::profile_data;
namespace ms = game_logic::missions;
namespace rw = game_logic::rewards;

constexpr int64_t kEventNow = 1'700'000'000;

class EventScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        mClock.setServerTime(kEventNow);
    }
    // The event base: two missions (one complete), a notification, a track of an item, a
    // choose offer and crystals, an event with its automatic attack due now.
    static pd::ProfileData eventProfile() {
        pd::ProfileData p = ownProfile();
        p.set_mode(pd::MODE_EVENT);
        for (auto& build : *p.mutable_star_base()->mutable_builds()) build.clear_resources();
        p.mutable_player_info()->set_event_points(5);
        p.mutable_player_info()->set_remaining_event_points(40);
        ms::EventMission* done = p.add_event_missions();
        done->set_type(ms::dmCollectTitan);
        done->set_required(10);
        done->set_counter(10);
        done->set_reward(25);
        ms::EventMission* open = p.add_event_missions();
        open->set_type(ms::dmAnyBuildingBuildOrUpgrade);
        open->set_required(3);
        open->set_counter(1);
        open->set_old_counter(0);
        open->set_is_new(true);
        open->mutable_upgrade_build_info()->set_building_type(game_logic::builds::BUILDING_WALL);
        open->mutable_upgrade_build_info()->set_building_level(4);
        auto* n = p.add_event_mission_notifications();
        n->set_type(ms::NOTIFICATION_NEW);
        n->set_mission_id(7);
        rw::EventReward* item = p.add_event_rewards();
        item->mutable_item()->set_type(rw::TITAN);
        item->mutable_item()->set_count(300);
        item->set_points(20);
        item->set_is_highlighted(true);
        rw::EventReward* offer = p.add_event_rewards();
        offer->mutable_choose_offer();
        offer->set_points(20);
        rw::EventReward* crystals = p.add_event_rewards();
        crystals->mutable_item()->set_type(rw::CRYSTALS);
        crystals->mutable_item()->set_count(12);
        crystals->set_points(100);
        auto* e = p.mutable_periodic_event();
        e->set_preview_timestamp(kEventNow - 100);
        e->set_start_timestamp(kEventNow - 50);
        e->set_finish_timestamp(kEventNow + 1000);
        e->mutable_title()->set_text("Siege");
        auto* a = p.mutable_event_attack_info();
        a->add_attacker_names("Raider");
        a->set_result(game_logic::periodic_event::RESOURCES_LOST);
        auto* r = a->add_resources();
        r->set_type(game_logic::resources::RESOURCE_TITAN);
        r->set_count(120);
        a->set_next_attack_bonus(10);
        a->set_next_attack_delay(600);
        a->set_next_attack_timestamp(kEventNow - 600);
        return p;
    }
    void loadEvent() {
        loadBase(eventProfile());
        ASSERT_TRUE(
            run("em = EventMissionsHelper:getEventMissionsHelper() "
                "tr = EventRewardsHelper:getEventRewardsHelper() "
                "ev = PeriodicalEventHelper:getPeriodicalEvent()"));
    }
};

TEST_F(EventScriptTest, WithoutABaseTheHelpersGiveNil) {
    check({
        {"EventMissionsHelper:getEventMissionsHelper()", "nil", ""},
        {"EventRewardsHelper:getEventRewardsHelper()", "nil", ""},
        {"PeriodicalEventHelper:getPeriodicalEvent()", "nil", ""},
    });
}

TEST_F(EventScriptTest, TheMissionsAndTheirNotificationsWithTheirEdges) {
    loadEvent();
    check({
        {"getmetatable(em) == EventMissions", "true", ""},
        {"em.NOTIFICATION_DONE", "1", ""},
        {"em:missionsCount()", "2", ""},
        {"em:getMissionState(0)", "2", ""},
        {"em:getMissionState(1)", "1", ""},
        {"em:getMissionCounter(1)", "1", ""},
        {"em:getMissionOldCounter(1)", "0", ""},
        {"em:getMissionRequired(1)", "3", ""},
        {"em:getMissionReward(0)", "25", ""},
        {"em:getMissionType(1)", "10", ""},
        {"em:getBuildingType(1) == Building.btWall", "true", ""},
        {"em:getBuildingLevel(1)", "4", ""},
        {"em:isNewMission(1)", "true", ""},
        {"em:getMissionCounter(-1)", "0", ""},
        {"em:getMissionState(2)", "0", ""},
        {"em:getBuildingType(2)", "57", ""},
        {"em:isNewMission(5)", "false", ""},
        {"em:notificationsCount()", "1", ""},
        {"em:getNotificationType(0) == EventMissions.NOTIFICATION_NEW", "true", ""},
        {"em:getNotificationMissionId(0)", "7", ""},
        {"em:getNotificationType(1)", "2", ""},
        {"em:getNotificationMissionId(-1)", "-1", ""},
        {"em:getPoints()", "5", ""},
        {"em:getSavedPoints()", "40", ""},
        {"(EventMissions:getPoints())", "nil", "needs an object and was called on the class table"},
    });
    ASSERT_TRUE(run("em:setMissionsSeen() em:clearNotifications()"));
    check({
        {"em:isNewMission(1)", "false", ""},
        {"em:getMissionOldCounter(1)", "1", ""},
        {"em:notificationsCount()", "0", ""},
    });
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(EventScriptTest, TheTrackHandsOutItsPrizesAndSavedPointsBuyAChain) {
    loadEvent();
    check({
        {"tr:getNum()", "3", ""},
        {"tr:getNumCollected()", "0", ""},
        {"tr:getCurrentRewardIndex()", "0", ""},
        {"getmetatable(tr:getRewardItem(0)) == PlayerRewardItem", "true", ""},
        {"tr:getRewardItem(0):getCount()", "300", ""},
        {"tr:getRewardForChooseOffer(0)", "nil", ""},
        {"tr:getRewardItem(1)", "nil", ""},
        {"getmetatable(tr:getRewardForChooseOffer(1)) == RewardForChooseOffer", "true", ""},
        {"tr:getRewardItem(-1)", "nil", ""},
        {"tr:isHighlighted(0)", "true", ""},
        {"tr:isCollected(-1)", "false", ""},
        {"tr:getPoints(2)", "100", ""},
        {"tr:getPoints(3)", "0", ""},
    });
    // 5 + 40 points buy the first two entries; the crystals at 100 stay.
    ASSERT_TRUE(run("em:useSavedPoints()"));
    check({
        {"em:getPoints()", "5", ""},
        {"em:getSavedPoints()", "0", ""},
        {"tr:getNumCollected()", "2", ""},
        {"tr:getCurrentRewardIndex()", "2", ""},
    });
    EXPECT_TRUE(mView.called("onEventRewardCollected(0)"));
    EXPECT_TRUE(mView.called("onEventRewardCollected(1)"));
    EXPECT_LT(mView.indexOf("onEventRewardCollected(1)"), mView.indexOf("onEventPointsChanged()"));
}

TEST_F(EventScriptTest, TheEventAndItsAutomaticAttack) {
    loadEvent();
    check({
        {"getmetatable(ev) == PeriodicalEvent", "true", ""},
        {"ev:getEventPreviewTimetamp()", std::to_string(kEventNow - 100).c_str(), ""},
        {"ev:getEventStartTimetamp()", std::to_string(kEventNow - 50).c_str(), ""},
        {"ev:getEventFinishTimetamp()", std::to_string(kEventNow + 1000).c_str(), ""},
        {"ev:getEventName()", "Siege", ""},
        {"ev:isNeedShowEvent()", "false", ""},
        {"PeriodicalEvent:getIsFirstLaunchBySession()", "false", ""},
        {"ev:hasEventAutoAttackInfo()", "true", ""},
        {"ev:getEventAutoAttackAttackerName()", "Raider", ""},
        {"ev:getEventAutoAttackNextAttackerName()", "Raider", ""},
        {"ev:getEventAutoAttackResource(resources.rtTitan)", "-120", ""},
        {"ev:getEventAutoAttackResource(3)", "0", "resourcesType < resources::numResourceTypes"},
        {"ev:getEventAutoAttackNextAttackTimastamp()", std::to_string(kEventNow).c_str(), ""},
        {"ev:hasEventAutoNextAttackInfo()", "false", ""},
        {"ev:getEventAutoAttackNextAttackBonus()", "10", ""},
        {"ev:getRewardType()", "14", ""},
        {"ev:getModuleType()", "35", ""},
        {"ev:getOfferArtifactType(0)", "22", "index < mRewardItems.size()"},
    });
    ASSERT_TRUE(run("ev:clearEventAutoAttackInfo() ev:setNeedShowEventFinished(true)"));
    check({
        {"ev:hasEventAutoAttackInfo()", "false", ""},
        {"ev:getEventAutoAttackResource(resources.rtTitan)", "0", ""},
        {"ev:getEventAutoAttackNextAttackBonus()", "10", ""},
        {"ev:isNeedShowEventFinished()", "true", ""},
    });
}

TEST_F(EventScriptTest, TheEventsActionsReachTheServer) {
    startClient();
    test::EventServer eventServer(*server);
    loadEvent();
    // 10 % of the titan capacity, and the next attack one delay on.
    const int32_t titan = mBase->getResource(0);
    ASSERT_TRUE(run("ev:doManualAutoAttack()"));
    EXPECT_EQ(mBase->getResource(0), titan + mBase->getResourceCapacity(0) / 10);
    EXPECT_EQ(eval("ev:getEventAutoAttackNextAttackTimastamp()"), std::to_string(kEventNow + 600));
    ASSERT_TRUE(run("em:setMissionsSeen() em:clearNotifications() em:useSavedPoints() ev:onShowFinishWindow()"));
    ASSERT_TRUE(pump([&] { return eventServer.actions().size() >= 6; }));
    using A = test::EventServer::Action;
    EXPECT_EQ(eventServer.actions(), (std::vector<A>{{"do_autoattack", {}},
                                                     {"mission_player_see", {}},
                                                     {"clear_mission_notifications", {}},
                                                     {"exchange_event_points", {}},
                                                     {"claim_reward_by_index", {{"reward_index", 0}}},
                                                     {"show_finish_window_see", {}}}));
    EXPECT_TRUE(eventServer.problems().empty());
}

}  // namespace
}  // namespace lua_support_test
