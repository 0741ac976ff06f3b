// The daily missions on the fixture's own base: loading with its limit and sort, counting
// from the base's events, claims, aborts, the seen flag, the pauses and an answer that
// does not parse.

#include "sources/gameAPI/logic/progress/Missions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions.pb.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

namespace ms = game_logic::missions;
using gameAPI::Building;
using gameAPI::Missions;

constexpr int64_t kMissionsNow = 1'000'000;

struct Spec {
    int level;
    int type = 0;  // 0: no mission, a pause
    uint32_t counter = 0;
    uint32_t required = 0;
    uint32_t optionalTarget = 0;
    uint32_t crystals = 0;
};

void addLevel(google::protobuf::RepeatedPtrField<ms::MissionLevel>& levels, const Spec& s) {
    ms::MissionLevel* m = levels.Add();
    m->set_level(static_cast<ms::MissionLevelType>(s.level));
    if (s.type == 0) {
        m->set_update_time(static_cast<uint32_t>(kMissionsNow + 60));
    } else {
        m->mutable_mission()->set_type(static_cast<ms::MissionType>(s.type));
        m->mutable_mission()->set_counter(s.counter);
        m->mutable_mission()->set_required(s.required);
        if (s.optionalTarget) m->mutable_mission()->set_optional_target(s.optionalTarget);
    }
    if (s.crystals) m->set_reward_crystals(s.crystals);
}

class MissionsTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mClock.setServerTime(kMissionsNow);
    }
    Missions& loadWith(const std::vector<Spec>& specs) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* unlock = profile.mutable_player_info()->add_unlocks();
        unlock->set_type(game_logic::unlocks::UNLOCK_MISSIONS);
        unlock->set_state(game_logic::unlocks::UNLOCK_STATE_TUTORIAL);
        for (const Spec& s : specs) addLevel(*profile.mutable_mission_levels(), s);
        load(std::move(profile));
        takeActions();
        return missions();
    }
    Missions& missions() { return mBase->getMissions(); }
    const Missions::Mission& at(uint32_t i) { return *missions().getMission(i); }
    // The missions' own callbacks, in order.
    std::vector<std::string> missionCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : mView.calls)
            if (c.rfind("onMission", 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(MissionsTest, FourOfSixAreKeptSortedByLevelAndRequiredZeroLoadsComplete) {
    Missions& m = loadWith({{3, Missions::dmCollectTitan, 1, 5},
                            {1, Missions::dmDuelParticipate, 0, 0},
                            {2},
                            {1, Missions::dmCollectEnergy, 9, 5},
                            {2, Missions::dmCollectTitan, 0, 5},
                            {3, Missions::dmCollectTitan, 0, 5}});
    ASSERT_TRUE(m.isValid());
    ASSERT_EQ(m.getCount(), 4u);
    EXPECT_EQ(m.getMission(4), nullptr);
    std::vector<int> levels;
    for (uint32_t i = 0; i < 4; ++i) levels.push_back(at(i).level);
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 3}));
    // Required 0: complete at 1 of 1. A counter past its target is cut to it.
    EXPECT_EQ(at(0).state, Missions::msComplete);
    EXPECT_EQ(at(0).counter, 1);
    EXPECT_EQ(at(0).required, 1);
    EXPECT_EQ(at(1).counter, 5);
    EXPECT_EQ(at(1).state, Missions::msComplete);
    EXPECT_EQ(at(2).state, Missions::msInactive);
    EXPECT_EQ(at(2).timeLeft, 60);
    EXPECT_EQ(at(3).state, Missions::msActive);
    EXPECT_EQ(at(3).rewardHeroCardsType, Missions::kNoHeroCards);
    EXPECT_EQ(mView.count("onMissionComplete"), 2);
    EXPECT_EQ(mView.count("onMissionsLoaded"), 1);
}

TEST_F(MissionsTest, CollectedTitanCompletesAtTheTargetWithTheOldCounterBefore) {
    Missions& m = loadWith({{1, Missions::dmCollectTitan, 900, 1000}});
    mView.calls.clear();
    m.onMissionEvent(Missions::dmCollectTitan, 300);
    EXPECT_EQ(at(0).counter, 1000);
    EXPECT_EQ(at(0).oldCounter, 900);
    EXPECT_EQ(at(0).state, Missions::msComplete);
    EXPECT_EQ(missionCalls(), (std::vector<std::string>{"onMissionComplete(1)", "onMissionStateChanged(1)"}));
    // A complete mission counts no further.
    m.onMissionEvent(Missions::dmCollectTitan, 300);
    EXPECT_EQ(missionCalls().size(), 2u);
}

TEST_F(MissionsTest, WhatCountsForEachType) {
    struct Row {
        int type;
        uint32_t optionalTarget;
        int value;
        int counter;  // after one event from 0 of 10
    };
    for (const Row& r : std::vector<Row>{{Missions::dmAnyBuildingBuildOrUpgrade, 0, Building::btTitanMine, 1},
                                         {Missions::dmAnyBuildingBuildOrUpgrade, 0, Building::btWall, 0},
                                         {Missions::dmAnyBuildingBuildOrUpgrade, 0, 33, 0},
                                         {Missions::dmWarGamesPositionUpperOrEqual, 10, 5, 1},
                                         {Missions::dmWarGamesPositionUpperOrEqual, 3, 5, 0},
                                         {Missions::dmDuelParticipate, 0, 0, 1},
                                         {Missions::dmCollectEnergy, 0, -4, 0}}) {
        Missions& m = loadWith({{1, r.type, 0, 10, r.optionalTarget}});
        m.onMissionEvent(r.type, r.value);
        EXPECT_EQ(at(0).counter, r.counter) << r.type << " " << r.value;
    }
    EXPECT_EQ(Building::btHelicopterPlatform, 33);
    EXPECT_EQ(Building::btWall, 22);
}

TEST_F(MissionsTest, AFinishedUpgradeCountsAndADuelVictoryChangesNoCounter) {
    useDocumentText(28, R"(<plist><dict><key>resource_crystals</key><array>
        <dict><key>resource_count</key><integer>100000</integer><key>crystal_cost</key><integer>1</integer></dict>
        </array></dict></plist>)");
    Missions& m = loadWith({{1, Missions::dmAnyBuildingBuildOrUpgrade, 0, 3}, {2, Missions::dmDuelVictory, 0, 2}});
    Building* mine = mBase->createBuilding(Building::btTitanMine, {40.0f, 40.0f}, false);
    ASSERT_NE(mine, nullptr);
    const int32_t built = at(0).counter;
    ASSERT_TRUE(mine->upgradeInstantly(false));
    EXPECT_EQ(at(0).counter, built + 1);
    m.onMissionEvent(Missions::dmDuelVictory, 0);
    EXPECT_EQ(at(1).counter, 0);
}

TEST_F(MissionsTest, ClaimPaysAndPausesAndAbortSkips) {
    useDocumentText(gameAPI::cfg::docMissions,
                    "<plist><dict><key>middle</key><dict><key>update_time</key><string>2h</string></dict>"
                    "</dict></plist>");
    Missions& m = loadWith({{1, Missions::dmDuelParticipate, 3, 3},
                            {2, Missions::dmDuelParticipate, 3, 3, 0, 40},
                            {3, Missions::dmDuelParticipate, 1, 3}});
    const int32_t crystals = mBase->getCrystals();
    mView.calls.clear();
    // Complete but worth nothing: refused, nothing granted or sent.
    m.claimReward(0);
    EXPECT_EQ(at(0).state, Missions::msComplete);
    EXPECT_TRUE(takeActions().empty());

    m.claimReward(1);
    EXPECT_EQ(mBase->getCrystals(), crystals + 40);
    EXPECT_EQ(at(1).state, Missions::msInactive);
    EXPECT_EQ(at(1).timeLeft, 2 * 3600);
    m.abortMission(1);  // inactive: refused
    m.abortMission(2);
    EXPECT_EQ(at(2).state, Missions::msInactive);
    EXPECT_EQ(at(2).timeLeft, 24 * 3600);  // "hard" has no value: the default
    m.claimReward(9);                      // outside: ignored
    const auto actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "mission_claim_reward");
    EXPECT_EQ(actions[0].ints.at("mission_level"), 2);
    EXPECT_EQ(actions[1].name, "mission_skip");
    EXPECT_EQ(actions[1].ints.at("mission_level"), 3);
    EXPECT_EQ(missionCalls(), (std::vector<std::string>{"onMissionStateChanged(2)", "onMissionStateChanged(3)"}));
}

TEST_F(MissionsTest, SeenIsSentOnlyWhenSomethingWasNew) {
    Missions& m = loadWith({{1, Missions::dmDuelParticipate, 0, 3}});
    m.setMissionsSeen();
    EXPECT_TRUE(takeActions().empty());
    m.onMissionEvent(Missions::dmDuelParticipate, 0);
    m.setMissionsSeen();
    const auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "mission_player_see");
    EXPECT_EQ(at(0).oldCounter, 1);
}

TEST_F(MissionsTest, AnAnswerThatDoesNotParseKeepsTheMissions) {
    Missions& m = loadWith({{1, Missions::dmDuelParticipate, 0, 3}, {2}});
    // A level without its required level number does not parse.
    const std::string broken = std::string("\x0a\x02\x18\x05", 4);
    EXPECT_FALSE(m.applyAnswer(broken.data(), static_cast<uint32_t>(broken.size())));
    EXPECT_EQ(m.getCount(), 2u);
    ms::Missions answer;
    addLevel(*answer.mutable_levels(), {3, Missions::dmCollectEnergy, 0, 7});
    const std::string good = answer.SerializeAsString();
    EXPECT_TRUE(m.applyAnswer(good.data(), static_cast<uint32_t>(good.size())));
    EXPECT_EQ(m.getCount(), 1u);
    EXPECT_EQ(at(0).required, 7);
}

TEST_F(MissionsTest, ThePauseCountsDownEverySecond) {
    Missions& m = loadWith({{1, Missions::dmDuelParticipate, 0, 3}, {2}});
    step(1.0f);
    EXPECT_EQ(at(1).timeLeft, 59);
    step(58.0f);
    EXPECT_EQ(at(1).timeLeft, 1);
    EXPECT_FALSE(m.isRequestPending());
}

TEST_F(MissionsTest, FramesALittleOverASecondLoseNoTime) {
    loadWith({{1, Missions::dmDuelParticipate, 0, 3}, {2}});
    // The update queue hands the base about 1.017 s at 60 frames a second.
    for (int i = 0; i < 30; ++i) step(61.0f / 60.0f);
    EXPECT_EQ(at(1).timeLeft, 60 - 30);
}

}  // namespace
}  // namespace starbase_test
