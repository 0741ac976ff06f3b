// The periodical event on the star base: the event's description and prize, the
// automatic-attack block of the event base and its manual play, the event missions with
// their points and the reward track they buy, and what each base mode loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/localization.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/ModelSides.h"

namespace {

namespace pd = game_logic::profile_data;
namespace pe = game_logic::periodic_event;
namespace ms = game_logic::missions;
namespace rw = game_logic::rewards;
using gameAPI::EventMissions;
using gameAPI::EventRewards;
using gameAPI::PeriodicalEvent;

constexpr int64_t kNow = 1'000'000;

ms::EventMission* addMission(pd::ProfileData& p, ms::MissionType type, uint32_t required, uint32_t reward,
                             uint32_t counter = 0) {
    ms::EventMission* m = p.add_event_missions();
    m->set_type(type);
    m->set_required(required);
    m->set_reward(reward);
    m->set_counter(counter);
    return m;
}

rw::EventReward* addTrackEntry(pd::ProfileData& p, uint32_t points, rw::RewardItemType type = rw::TITAN,
                               uint32_t count = 10, bool collected = false) {
    rw::EventReward* r = p.add_event_rewards();
    r->mutable_item()->set_type(type);
    r->mutable_item()->set_count(count);
    r->set_points(points);
    r->set_is_collected(collected);
    return r;
}

std::vector<std::string> names(const std::vector<starbase_test::Action>& actions) {
    std::vector<std::string> out;
    for (const auto& a : actions) out.push_back(a.name);
    return out;
}

class EventTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mClock.setServerTime(kNow);
    }
    // The fixture's base as the event base (mode 7), its storages empty.
    pd::ProfileData eventProfile(int32_t points = 0, int32_t saved = 0) {
        pd::ProfileData p = ownProfile();
        p.set_mode(pd::MODE_EVENT);
        for (auto& build : *p.mutable_star_base()->mutable_builds()) build.clear_resources();
        p.mutable_player_info()->set_event_points(static_cast<uint32_t>(points));
        p.mutable_player_info()->set_remaining_event_points(static_cast<uint32_t>(saved));
        return p;
    }
    EventMissions& missions() { return mBase->getEventMissions(); }
    EventRewards& track() { return mBase->getEventRewards(); }
    PeriodicalEvent& event() { return mBase->getPeriodicalEvent(); }
    std::vector<int32_t> states() {
        std::vector<int32_t> out;
        for (const auto& m : missions().getMissions()) out.push_back(m.state);
        return out;
    }
    // The script calls since the last look, without the load's.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> out(mView.calls.begin() + static_cast<long>(mSeenCalls), mView.calls.end());
        mSeenCalls = mView.calls.size();
        return out;
    }
    void loadEvent(pd::ProfileData p) {
        load(std::move(p));
        mSeenCalls = mView.calls.size();
    }
    size_t mSeenCalls = 0;
};

// ---- the event's description ----

TEST_F(EventTest, TheEventDescribesItsTimesTextsAndPrize) {
    pd::ProfileData p = ownProfile();
    pe::PeriodicEvent* e = p.mutable_periodic_event();
    e->set_preview_timestamp(kNow - 10);
    e->set_start_timestamp(kNow + 5);
    e->set_finish_timestamp(kNow + 100);
    e->set_need_sign_about_event(true);
    e->set_hq_level(7);
    e->set_need_show_event_finished(true);
    e->set_conversion_rate(2.5f);
    e->set_rewards_hq_level(4);
    e->mutable_title()->set_text("Default");
    e->mutable_message()->set_text("Plain");
    auto* de = e->add_titles();
    de->set_text("Titel");
    de->set_language("german");
    auto* en = e->add_titles();
    en->set_text("Title");
    en->set_language("english");
    for (int artifact : {1, 2, 3}) {
        rw::RewardItem* item = e->add_reward_items();
        item->set_type(rw::ARTIFACT);
        item->set_artifact_type(static_cast<game_logic::modules::ArtifactType>(artifact));
    }
    const int language = localization::getCurrentLanguage();
    const int german = localization::getLanguageByName("german");
    localization::setLanguageSupported(german, true);
    ASSERT_TRUE(localization::_setLanguageImpl(german, false));
    load(p);
    PeriodicalEvent& ev = event();
    EXPECT_EQ(ev.getEventPreviewTimetamp(), kNow - 10);
    EXPECT_EQ(ev.getEventStartTimetamp(), kNow + 5);
    EXPECT_EQ(ev.getEventFinishTimetamp(), kNow + 100);
    EXPECT_TRUE(ev.isNeedSignAboutEvent());
    EXPECT_EQ(ev.getEventHQLevel(), 7);
    EXPECT_TRUE(ev.isNeedShowEventFinished());
    ev.setNeedShowEventFinished(false);
    EXPECT_FALSE(ev.isNeedShowEventFinished());
    EXPECT_FLOAT_EQ(ev.getConversionRate(), 2.5f);
    EXPECT_EQ(ev.getRewardsHQLevel(), 4);
    EXPECT_STREQ(ev.getEventName(), "Titel");
    EXPECT_STREQ(ev.getEventDesc(), "Plain");
    // Three prizes: the player chooses.
    EXPECT_EQ(ev.getRewardType(), gameAPI::PlayerRewardItem::REWARD_FOR_CHOOSE_OFFER);
    EXPECT_EQ(ev.getOfferArtifactCount(), 3);
    EXPECT_EQ(ev.getOfferArtifactType(2), ev.getRewardItems()[2].getArtifactType());
    EXPECT_EQ(ev.getOfferArtifactType(3), gameAPI::PlayerRewardItem::kNoArtifactType);
    EXPECT_TRUE(mLog->contains("index < mRewardItems.size()"));
    // No automatic attack outside the event base.
    EXPECT_FALSE(ev.getAutoAttack().hasInfo);
    localization::_setLanguageImpl(language, false);
}

TEST_F(EventTest, ALanguageWithoutTitleKeepsTheDefaultText) {
    pd::ProfileData p = ownProfile();
    pe::PeriodicEvent* e = p.mutable_periodic_event();
    e->mutable_title()->set_text("Default");
    auto* other = e->add_titles();
    other->set_text("Nope");
    other->set_language("zz-unknown");
    auto* french = e->add_titles();
    french->set_text("Titre");
    french->set_language("french");
    // No language set, and then German: neither title fits.
    load(p);
    EXPECT_STREQ(event().getEventName(), "Default");
    const int language = localization::getCurrentLanguage();
    const int german = localization::getLanguageByName("german");
    localization::setLanguageSupported(german, true);
    ASSERT_TRUE(localization::_setLanguageImpl(german, false));
    load(p);
    localization::_setLanguageImpl(language, false);
    EXPECT_STREQ(event().getEventName(), "Default");
}

TEST_F(EventTest, ThePrizeGettersWithNoneOrOneItem) {
    pd::ProfileData p = ownProfile();
    p.mutable_periodic_event();
    load(p);
    EXPECT_EQ(event().getRewardType(), gameAPI::PlayerRewardItem::RewardItemType_END);
    EXPECT_EQ(event().getRewardsCount(), 0);
    EXPECT_EQ(event().getArtifactType(), 22);
    EXPECT_EQ(event().getHeroCloneType(), 3);
    EXPECT_EQ(event().getResourceWSType(), 55);
    EXPECT_EQ(event().getModuleType(), 35);
    EXPECT_EQ(event().getModuleTier(), 3);
    EXPECT_EQ(event().getModuleLevel(), 0);
    EXPECT_EQ(event().getOfferArtifactCount(), 0);
    EXPECT_EQ(event().getEventHQLevel(), 5);

    rw::RewardItem* item = p.mutable_periodic_event()->add_reward_items();
    item->set_type(rw::CRYSTALS);
    item->set_count(40);
    load(p);
    EXPECT_EQ(event().getRewardType(), gameAPI::PlayerRewardItem::CRYSTALS);
    EXPECT_EQ(event().getRewardsCount(), 40);
    EXPECT_EQ(event().getModuleType(), 35);
}

TEST_F(EventTest, OnlyTheFirstBaseAfterAFreshStartShowsTheEvent) {
    struct FreshStart : gameAPI::NullAppShell {
        bool takeFreshStart() override { return std::exchange(fresh, false); }
        bool fresh = false;
    };
    test_support::InstalledSide<FreshStart, &gameAPI::setAppShell> app;
    pd::ProfileData p = ownProfile();
    p.mutable_periodic_event()->set_preview_timestamp(kNow - 1);
    p.mutable_periodic_event()->set_finish_timestamp(kNow + 1);
    app.fresh = true;
    load(p);
    EXPECT_TRUE(event().isNeedShowEvent());
    EXPECT_TRUE(PeriodicalEvent::getIsFirstLaunchBySession());
    load(p);
    EXPECT_FALSE(event().isNeedShowEvent());
    // An attacked base takes the finish time the own base announced.
    pd::ProfileData attack = ownProfile();
    attack.set_mode(pd::MODE_ATTACK);
    attack.mutable_attack_mode_data();
    load(attack);
    EXPECT_EQ(event().getEventFinishTimetamp(), kNow + 1);
    // The event base's event clears the first-launch flag when it goes.
    load(eventProfile());
    mBase.reset();
    EXPECT_FALSE(PeriodicalEvent::getIsFirstLaunchBySession());
}

// ---- the automatic attack ----

TEST_F(EventTest, TheAttackResultIsSignedByItsOutcome) {
    for (auto [result, titan] : {std::pair{pe::RESOURCES_GAINED, 500}, std::pair{pe::RESOURCES_LOST, -500}}) {
        pd::ProfileData p = eventProfile();
        p.mutable_periodic_event();
        pe::EventAttackInfo* a = p.mutable_event_attack_info();
        a->add_attacker_names("First");
        a->add_attacker_names("Second");
        a->set_result(result);
        auto* r = a->add_resources();
        r->set_type(game_logic::resources::RESOURCE_TITAN);
        r->set_count(500);
        a->set_next_attack_bonus(10);
        a->set_next_attack_delay(60);
        a->set_next_attack_timestamp(kNow - 30);
        load(p);
        PeriodicalEvent& ev = event();
        EXPECT_TRUE(ev.hasEventAutoAttackInfo());
        EXPECT_EQ(ev.getEventAutoAttackResource(0), titan);
        EXPECT_EQ(ev.getEventAutoAttackResource(1), 0);
        EXPECT_STREQ(ev.getEventAutoAttackAttackerName(), "First");
        EXPECT_STREQ(ev.getEventAutoAttackNextAttackerName(), "Second");
        // Shifted by one delay at load: the next attack lies ahead.
        EXPECT_EQ(ev.getEventAutoAttackNextAttackTimastamp(), kNow + 30);
        EXPECT_TRUE(ev.hasEventAutoNextAttackInfo());
        EXPECT_EQ(ev.getEventAutoAttackResource(3), 0);
        EXPECT_TRUE(mLog->contains("resourcesType < resources::numResourceTypes"));

        ev.clearEventAutoAttackInfo();
        EXPECT_FALSE(ev.hasEventAutoAttackInfo());
        EXPECT_STREQ(ev.getEventAutoAttackAttackerName(), "");
        EXPECT_EQ(ev.getEventAutoAttackResource(0), 0);
        EXPECT_TRUE(ev.hasEventAutoNextAttackInfo());
        EXPECT_EQ(ev.getEventAutoAttackNextAttackBonus(), 10);
    }
}

TEST_F(EventTest, ARecordWithoutDelayLeavesTheTimestampUnshifted) {
    pd::ProfileData p = eventProfile();
    p.mutable_periodic_event();
    pe::EventAttackInfo* a = p.mutable_event_attack_info();
    a->add_attacker_names("Only");
    a->set_next_attack_bonus(10);
    a->set_next_attack_timestamp(kNow + 5);
    load(p);
    EXPECT_TRUE(mLog->contains("nextAttackDelay > 0"));
    EXPECT_EQ(event().getEventAutoAttackNextAttackTimastamp(), kNow + 5);
    EXPECT_TRUE(event().hasEventAutoNextAttackInfo());
    EXPECT_FALSE(event().hasEventAutoAttackInfo());
    EXPECT_STREQ(event().getEventAutoAttackNextAttackerName(), "Only");
    // The record does not come to an ordinary own base.
    p.set_mode(pd::MODE_OWN);
    load(p);
    EXPECT_FALSE(event().hasEventAutoNextAttackInfo());
}

TEST_F(EventTest, TheManualAttackIsPlayedAtOnceEachTime) {
    pd::ProfileData p = eventProfile();
    p.mutable_periodic_event();
    pe::EventAttackInfo* a = p.mutable_event_attack_info();
    a->set_next_attack_bonus(10);
    a->set_next_attack_delay(60);
    a->set_next_attack_timestamp(kNow - 20);  // announced for kNow + 40 after the load's shift
    loadEvent(p);
    const int32_t titan = mBase->getResource(0);
    const int32_t capacity = mBase->getResourceCapacity(0);
    // 10 % of the headquarters' 5000 and the storage's 3000.
    ASSERT_EQ(capacity, 8000);

    // Before its announced time: still played, and the next one a delay later.
    event().doManualAutoAttack();
    EXPECT_EQ(mBase->getResource(0), titan + 800);
    EXPECT_EQ(event().getEventAutoAttackNextAttackTimastamp(), kNow + 100);
    EXPECT_EQ(names(takeActions()), std::vector<std::string>{"do_autoattack"});
    event().doManualAutoAttack();
    EXPECT_EQ(mBase->getResource(0), titan + 1600);
    EXPECT_EQ(event().getEventAutoAttackNextAttackTimastamp(), kNow + 160);
    EXPECT_EQ(names(takeActions()), std::vector<std::string>{"do_autoattack"});
}

TEST_F(EventTest, TheFinishWindowIsReportedAndSent) {
    loadEvent(eventProfile());
    PeriodicalEvent::onShowFinishWindow();
    EXPECT_EQ(names(takeActions()), std::vector<std::string>{"show_finish_window_see"});
}

// ---- loading the event missions ----

TEST_F(EventTest, TheEventBaseMakesTheFirstThreeOpenMissionsActive) {
    pd::ProfileData p = eventProfile(7, 3);
    addMission(p, ms::dmCollectTitan, 10, 5, 10);  // complete
    for (int i = 0; i < 5; ++i) addMission(p, ms::dmCollectEnergy, 100, 5);
    ms::EventMission* zero = addMission(p, ms::dmCollectTitan, 0, 5);
    zero->set_old_counter(4);
    auto* n = p.add_event_mission_notifications();
    n->set_type(ms::NOTIFICATION_DONE);
    n->set_mission_id(42);
    addTrackEntry(p, 20);
    load(p);
    using E = EventMissions;
    EXPECT_EQ(states(), (std::vector<int32_t>{E::msComplete, E::msActive, E::msActive, E::msActive, E::msInactive,
                                              E::msInactive, E::msComplete}));
    // Required 0 reads as 1 of 1; the old counter is cut to it.
    EXPECT_EQ(missions().getMission(6)->required, 1);
    EXPECT_EQ(missions().getMission(6)->oldCounter, 1);
    EXPECT_EQ(missions().getPoints(), 7);
    EXPECT_EQ(missions().getSavedPoints(), 3);
    EXPECT_EQ(missions().getNotificationType(0), E::NOTIFICATION_DONE);
    EXPECT_EQ(missions().getNotificationMissionId(0), 42);
    EXPECT_EQ(missions().getNotificationType(1), 2);
    EXPECT_EQ(missions().getNotificationMissionId(1), -1);
    EXPECT_EQ(track().getNum(), 1);
    EXPECT_EQ(mView.count("onMissionComplete"), 2);
    EXPECT_GE(mView.indexOf("onMissionsLoaded"), 0);

    // An ordinary own base loads none of it.
    p.set_mode(pd::MODE_OWN);
    load(p);
    EXPECT_EQ(missions().missionsCount(), 0);
    EXPECT_EQ(track().getNum(), 0);
}

TEST_F(EventTest, AMissionActivatedByAnotherOnesCompletionCountsItsKind) {
    pd::ProfileData p = eventProfile();
    for (int i = 0; i < 3; ++i) addMission(p, ms::dmCollectTitan, i ? 100 : 10, 5);
    addMission(p, ms::dmCollectEnergy, 50, 5);
    load(p);
    using E = EventMissions;
    const int32_t none = gameAPI::Building::numBuildingTypes;
    // No active mission counts energy yet.
    missions().onBuildingEvent(E::emEnergyBought, {none, 50, 0});
    EXPECT_EQ(missions().getMission(3)->state, E::msInactive);
    missions().onBuildingEvent(E::emTitanBought, {none, 10, 0});
    ASSERT_EQ(missions().getMission(3)->state, E::msActive);
    missions().onBuildingEvent(E::emEnergyBought, {none, 50, 0});
    EXPECT_EQ(missions().getMission(3)->state, E::msComplete);
}

TEST_F(EventTest, OutOfRangeValuesAreReportedAndKeepTheirFallbacks) {
    pd::ProfileData p = eventProfile();
    addMission(p, ms::dmUnhandled, 5, 1);
    ms::EventMission* building = addMission(p, ms::dmAnyBuildingBuildOrUpgrade, 2, 1, 9);
    building->mutable_upgrade_build_info()->set_building_level(2);
    load(p);
    EXPECT_TRUE(mLog->contains("unhandled daily mission type"));
    EXPECT_EQ(missions().getMission(1)->buildingType, gameAPI::Building::numBuildingTypes);
    EXPECT_EQ(missions().getMission(1)->buildingLevel, 2);
    // A counter above required is cut: complete at once.
    EXPECT_EQ(missions().getMission(1)->state, EventMissions::msComplete);
    EXPECT_EQ(missions().getMission(1)->counter, 2);
}

// ---- events, points and the track ----

TEST_F(EventTest, ACompletedMissionBuysTheTrackEntryItsPointsCover) {
    pd::ProfileData p = eventProfile(30);
    addMission(p, ms::dmCollectEnergy, 100, 50, 90);
    addTrackEntry(p, 70, rw::CRYSTALS, 15);
    addTrackEntry(p, 20);
    loadEvent(p);
    const int32_t crystals = mBase->getCrystals();
    missions().onBuildingEvent(EventMissions::emEnergyBought, {gameAPI::Building::numBuildingTypes, 25, 0});
    EXPECT_EQ(missions().getMission(0)->state, EventMissions::msComplete);
    EXPECT_EQ(missions().getMission(0)->counter, 100);
    EXPECT_EQ(missions().getMission(0)->oldCounter, 90);
    EXPECT_EQ(missions().getPoints(), 10);
    EXPECT_TRUE(track().isCollected(0));
    EXPECT_FALSE(track().isCollected(1));
    EXPECT_EQ(track().getCurrentRewardIndex(), 1);
    EXPECT_EQ(mBase->getCrystals(), crystals + 15);
    const std::vector<std::string> calls = takeCalls();
    const std::vector<std::string> expected{"onEventMissionComplete(0)", "onMissionComplete(0)",
                                            "onEventRewardCollected(0)", "onEventPointsChanged()"};
    std::vector<std::string> ours;
    for (const std::string& c : calls)
        if (c.rfind("onEvent", 0) == 0 || c.rfind("onMission", 0) == 0) ours.push_back(c);
    EXPECT_EQ(ours, expected);
    const auto actions = takeActions();
    ASSERT_EQ(names(actions), (std::vector<std::string>{"claim_reward_by_index", "clear_mission_notifications"}));
    EXPECT_EQ(actions[0].ints.at("reward_index"), 0);
}

TEST_F(EventTest, BuyingTitanWithCrystalsCountsAndSendsTheClaim) {
    pd::ProfileData p = eventProfile(30);
    useDocumentText(28, R"(<plist><dict><key>resource_crystals</key><array>
      <dict><key>resource_count</key><integer>1000</integer><key>crystal_cost</key><integer>5</integer></dict>
      </array></dict></plist>)");
    addMission(p, ms::dmCollectTitan, 10, 50);
    addTrackEntry(p, 70);
    loadEvent(p);
    ASSERT_TRUE(mBase->buyResource(gameAPI::resources::rtTitan, 500));
    EXPECT_EQ(missions().getMission(0)->state, EventMissions::msComplete);
    EXPECT_EQ(missions().getPoints(), 10);
    const auto actions = takeActions();
    EXPECT_EQ(names(actions),
              (std::vector<std::string>{"resource_buy_v2", "claim_reward_by_index", "clear_mission_notifications"}));
    EXPECT_EQ(actions[1].ints.at("reward_index"), 0);
}

TEST_F(EventTest, SavedPointsCollectAChainAndStopAtTheFirstTheyDoNotCover) {
    pd::ProfileData p = eventProfile(0, 60);
    addTrackEntry(p, 5, rw::TITAN, 1, true);
    addTrackEntry(p, 20);
    addTrackEntry(p, 30);
    addTrackEntry(p, 15);
    rw::EventReward* offer = addTrackEntry(p, 1);
    offer->mutable_choose_offer();
    loadEvent(p);
    missions().useSavedPoints();
    EXPECT_EQ(missions().getPoints(), 10);
    EXPECT_EQ(missions().getSavedPoints(), 0);
    EXPECT_EQ(track().getNumCollected(), 3);
    EXPECT_EQ(track().getCurrentRewardIndex(), 3);
    auto actions = takeActions();
    ASSERT_EQ(names(actions),
              (std::vector<std::string>{"exchange_event_points", "claim_reward_by_index", "claim_reward_by_index"}));
    EXPECT_EQ(actions[1].ints.at("reward_index"), 1);
    EXPECT_EQ(actions[2].ints.at("reward_index"), 2);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"onEventRewardCollected(1)", "onEventRewardCollected(2)",
                                                     "onEventPointsChanged()"}));

    // The choose offer is bought without a claim of its own.
    missions().useSavedPoints();  // nothing saved: 10 points still short of 15
    EXPECT_EQ(track().getCurrentRewardIndex(), 3);
    EXPECT_EQ(track().getRewardItem(4), nullptr);
    EXPECT_NE(track().getRewardForChooseOffer(4), nullptr);
    EXPECT_EQ(track().getRewardForChooseOffer(0), nullptr);
    EXPECT_EQ(track().getRewardItem(-1), nullptr);
    EXPECT_EQ(track().getPoints(9), 0);
}

TEST_F(EventTest, ABuildingMissionCountsItsTypeAtItsLevel) {
    const int32_t storage = gameAPI::Building::getBuildingTypeByProtoType(6);
    const int32_t wall = gameAPI::Building::getBuildingTypeByProtoType(23);
    pd::ProfileData p = eventProfile();
    addMission(p, ms::dmCollectTitan, 1000, 5);
    addMission(p, ms::dmCollectEnergy, 1000, 5);
    ms::EventMission* m = addMission(p, ms::dmAnyBuildingBuildOrUpgrade, 1, 5);
    m->mutable_upgrade_build_info()->set_building_type(game_logic::builds::BUILDING_TITAN_STORAGE);
    m->mutable_upgrade_build_info()->set_building_level(2);
    // Inactive now; met by the base's storage at level 1 once active.
    ms::EventMission* next = addMission(p, ms::dmAnyBuildingBuildOrUpgrade, 1, 7);
    next->mutable_upgrade_build_info()->set_building_type(game_logic::builds::BUILDING_TITAN_STORAGE);
    addMission(p, ms::dmCollectTitan, 1000, 5);
    loadEvent(p);
    // A wall finishing does not count for the storage mission.
    missions().onBuildingEvent(EventMissions::emBuildingLevel, {wall, 0, 3});
    EXPECT_EQ(missions().getMission(2)->counter, 0);
    // The storage at level 1 is below the mission's level 2.
    missions().onBuildingEvent(EventMissions::emBuildingLevel, {storage, 0, 1});
    EXPECT_EQ(missions().getMission(2)->counter, 0);
    // Completing the first titan mission activates the fourth, met at once: it pays too,
    // and the fifth becomes active in its place.
    missions().onBuildingEvent(EventMissions::emTitanBought, {gameAPI::Building::numBuildingTypes, 1000, 0});
    EXPECT_EQ(states(), (std::vector<int32_t>{2, 1, 1, 2, 1}));
    EXPECT_EQ(missions().getPoints(), 12);
    const std::vector<std::string> calls = takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "onEventMissionComplete(3)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "onEventMissionNew(4)"), calls.end());
    EXPECT_TRUE(missions().getMission(4)->isNew);

    missions().setMissionsSeen();
    EXPECT_FALSE(missions().getMission(4)->isNew);
    EXPECT_EQ(names(takeActions()).back(), "mission_player_see");
    missions().setMissionsSeen();
    EXPECT_TRUE(takeActions().empty());
}

}  // namespace
