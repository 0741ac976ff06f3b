// RewardForChooseOffer as the scripts see it, on the star base's own offer: the free first
// pick that starts the timer, the bought picks and their refusals, the picks reaching the
// local HTTPS server, the offer's end, and the index and argument edges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"

namespace lua_support_test {
namespace {

using gameAPI::Artifact;

constexpr int64_t kNow = 1'700'000'000;
constexpr uint32_t kHour = 3600;

struct Prize {
    int32_t artifactType;  // the model's type; the wire sends it plus one
    uint32_t cost;
    bool collected = false;
};

// Destruction, quantum, absorption and destruction again.
const std::vector<Prize> kPrizes = {
    {Artifact::tDestruction, 10}, {Artifact::tQuantum, 20}, {Artifact::tAbsorption, 30}, {Artifact::tDestruction, 40}};

class RewardForChooseOfferScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        mClock.setServerTime(kNow);
    }
    // The fixture's own base (100 crystals) with a choose offer of these prizes.
    static game_logic::profile_data::ProfileData profileWithOffer(const std::vector<Prize>& prizes,
                                                                  uint32_t duration = kHour, uint32_t expiry = 0) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* offer = profile.mutable_reward_for_choose_offer();
        offer->set_duration(duration);
        offer->set_expired_timestamp(expiry);
        for (const Prize& p : prizes) {
            auto* entry = offer->add_items();
            entry->mutable_item()->set_type(game_logic::rewards::ARTIFACT);
            entry->mutable_item()->set_artifact_type(
                static_cast<game_logic::modules::ArtifactType>(p.artifactType + 1));
            entry->set_cost(p.cost);
            entry->set_is_collected(p.collected);
        }
        return profile;
    }
    void loadOffer(const game_logic::profile_data::ProfileData& profile) {
        loadBase(profile);
        ASSERT_TRUE(run("offer = StarBaseHelper:getRewardForChooseOffer()"));
    }
    static std::string pick(int32_t type) { return "offer:collectReward(" + std::to_string(type) + ")"; }
};

TEST_F(RewardForChooseOfferScriptTest, TheFirstPickIsFreeAndLaterPicksPayTheirCostsAndReachTheServer) {
    startClient();
    loadOffer(profileWithOffer(kPrizes));
    check({
        {"getmetatable(offer) == RewardForChooseOffer", "true", ""},
        {"offer:isActive()", "true", ""},
        {"offer:isForCrystals()", "false", ""},
        {"offer:getRewardsCount()", "4", ""},
        {"offer:getDuration()", "3600", ""},
        {"offer:getExpiredTimestamp()", "0", ""},
        {"offer:getRewardIndex(Artifact.tDestruction)", "0", ""},
        {"offer:getCost(2)", "30", ""},
        {"getmetatable(offer:getReward(1)) == PlayerRewardItem", "true", ""},
        {"offer:getReward(1):getArtifactType() == Artifact.tQuantum", "true", ""},
    });
    // Entry 1 first: free, and the hour starts.
    check({
        {pick(Artifact::tQuantum).c_str(), "true", ""},
        {"offer:isCollected(1)", "true", ""},
        {"offer:isCollected(0)", "false", ""},
        {"offer:isForCrystals()", "true", ""},
        {"offer:isAnyCollected()", "true", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), 100);
    EXPECT_EQ(mBase->getRewardForChooseOffer().getExpiredTimestamp(), kNow + kHour);
    EXPECT_TRUE(mBase->getArtifactList().hasArtifact(Artifact::tQuantum));
    // Within the hour every other pick costs its price; a type offered twice gives its
    // first uncollected entry.
    mClock.advance(kHour - 1);
    check({
        {pick(Artifact::tAbsorption).c_str(), "true", ""},
        {pick(Artifact::tDestruction).c_str(), "true", ""},
        {"offer:isCollected(0)", "true", ""},
        {"offer:isCollected(3)", "false", ""},
        {pick(Artifact::tDestruction).c_str(), "true", ""},
        {"offer:getExpiredTimestamp()", std::to_string(kNow + kHour).c_str(), ""},
        // everything taken
        {"offer:isActive()", "false", ""},
        {pick(Artifact::tDestruction).c_str(), "false", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), 100 - 30 - 10 - 40);
    EXPECT_TRUE(mView.called("onCrystalsChange(-30,buy artifacts in offer.)"));
    // One more part of the destruction artifact for its second entry.
    EXPECT_EQ(mBase->getArtifactList().getArtifactByType(Artifact::tDestruction)->getPartsCount(), 1);

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return sentActionRecords().size() >= 4; }));
    std::vector<int32_t> indexes;
    for (const auto& action : sentActionRecords()) {
        EXPECT_EQ(action.name(), "choose_reward");
        ASSERT_EQ(action.args_size(), 1);
        EXPECT_EQ(action.args(0).name(), "reward_item_id");
        indexes.push_back(action.args(0).int_value());
    }
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 0, 3}));
}

TEST_F(RewardForChooseOfferScriptTest, APickIsRefusedWithoutItsCrystalsOrItsType) {
    game_logic::profile_data::ProfileData profile = profileWithOffer(kPrizes);
    profile.mutable_player_info()->set_crystals(25);
    loadOffer(profile);
    check({
        // a type not offered
        {pick(Artifact::tBerserk).c_str(), "false", ""},
        {"offer:isForCrystals()", "false", ""},
        {pick(Artifact::tAbsorption).c_str(), "true", ""},
        // the type only a collected entry has
        {pick(Artifact::tAbsorption).c_str(), "false", ""},
        {pick(Artifact::tQuantum).c_str(), "true", ""},
        {pick(Artifact::tDestruction).c_str(), "false", "mStarBase.hasCrystals(mItems[index].cost)"},
        {"offer:isCollected(0)", "false", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), 5);
    EXPECT_FALSE(mBase->getArtifactList().hasArtifact(Artifact::tDestruction));
    const std::vector<std::string> sent = {"choose_reward", "choose_reward"};
    EXPECT_EQ(actionNames(), sent);
}

TEST_F(RewardForChooseOfferScriptTest, TheOfferEndsWithItsTimer) {
    // Past the hour after the first pick.
    loadOffer(profileWithOffer(kPrizes));
    check({{pick(Artifact::tQuantum).c_str(), "true", ""}});
    mClock.advance(kHour);
    const uint32_t now = kNow + kHour;
    check({
        {"offer:isActive()", "false", ""},
        {pick(Artifact::tAbsorption).c_str(), "false", ""},
        {"offer:isCollected(2)", "false", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), 100);

    struct Row {
        const char* what;
        game_logic::profile_data::ProfileData profile;
        const char* active;
    };
    const std::vector<Row> rows = {
        {"one collected, no expiry", profileWithOffer({{Artifact::tQuantum, 5, true}, {Artifact::tBerserk, 5}}),
         "false"},
        {"every entry collected", profileWithOffer({{Artifact::tQuantum, 5, true}}, kHour, now + 10), "false"},
        {"no entries", profileWithOffer({}), "false"},
        {"the server's expiry passed", profileWithOffer(kPrizes, kHour, now), "false"},
        {"the server's expiry ahead", profileWithOffer(kPrizes, kHour, now + 1), "true"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        loadOffer(r.profile);
        check({{"offer:isActive()", r.active, ""}});
    }
    // An expiry the server set stays when the first prize is taken.
    check({{pick(Artifact::tQuantum).c_str(), "true", ""},
           {"offer:getExpiredTimestamp()", std::to_string(now + 1).c_str(), ""}});

    // A duration of 0 ends the offer with its first prize.
    loadOffer(profileWithOffer(kPrizes, 0));
    check({{pick(Artifact::tQuantum).c_str(), "true", ""}, {"offer:isActive()", "false", ""}});

    // Without a server time the local clock decides.
    mClock.forgetServerTime();
    mClock.setLocalTime(now + 500);
    loadOffer(profileWithOffer(kPrizes));
    check({{pick(Artifact::tQuantum).c_str(), "true", ""},
           {"offer:getExpiredTimestamp()", std::to_string(now + 500 + kHour).c_str(), ""}});
}

// Indexes outside the list on either side and arguments of the wrong type give the
// documented defaults, never a script error.
TEST_F(RewardForChooseOfferScriptTest, IndexesOutsideTheListAndWrongArgumentsGiveDefaults) {
    loadOffer(profileWithOffer(kPrizes));
    check({
        {"offer:isCollected(-1)", "true", ""},
        {"offer:isCollected(offer:getRewardsCount())", "true", ""},
        {"offer:getCost(-1)", "0", ""},
        {"offer:getCost(4)", "0", ""},
        {"offer:getReward(-1) == nil", "true", ""},
        {"offer:getReward(4) == nil", "true", ""},
        {"offer:getRewardIndex(Artifact.tBerserk)", "-1", ""},
        // a wrong type is warned and read as 0 (resurrection, not offered)
        {"offer:collectReward('quantum')", "false", "function must return a int"},
        {"offer:isCollected({})", "false", "function must return a int"},
        {"(RewardForChooseOffer:isActive())", "nil", "needs an object and was called on the class table"},
    });
    EXPECT_TRUE(actionNames().empty());
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RewardForChooseOfferScriptTest, OnlyTheOwnBaseLoadsItsOfferAndOldHandlesAreRefused) {
    loadOffer(profileWithOffer(kPrizes));
    ASSERT_TRUE(run("old = offer"));
    game_logic::profile_data::ProfileData guest = profileWithOffer(kPrizes);
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    guest.mutable_guest_mode_data()->mutable_player_info()->CopyFrom(guest.player_info());
    loadOffer(guest);
    check({
        {"offer:getRewardsCount()", "0", ""},
        {"offer:isActive()", "false", ""},
    });
    // The previous base's offer and its prizes are gone with it.
    EXPECT_NE(eval("old:getRewardsCount()").find("error"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace lua_support_test
