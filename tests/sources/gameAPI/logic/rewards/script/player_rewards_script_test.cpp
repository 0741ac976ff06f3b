// PlayerRewardsHelper as the scripts see it: the lists walked by position, the defaults of
// a reward that is not found, wrong arguments logged and read as 0, the claim, the events
// request against the local HTTPS server with its callback, the bounds of the massacre
// lists, and the module and logo handles of a reward that was claimed out of NEW.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rewards.pb.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tools/gs_server/RewardsServer.h"

namespace lua_support_test {
namespace {

namespace rw = game_logic::rewards;
using gameAPI::PlayerRewards;

rw::PlayerReward reward(uint32_t id, rw::RewardEventType type = rw::COMPENSATION) {
    rw::PlayerReward r;
    r.set_id(id);
    r.set_event_type(type);
    r.set_add_timestamp(1700000100 + id);
    return r;
}

// A corporation massacre reward with two corporations and a module prize.
rw::PlayerReward massacreReward(uint32_t id) {
    rw::PlayerReward r = reward(id, rw::CORPORATION_MASSACRE_REWARD);
    auto* module = r.add_items();
    module->set_type(rw::MODULE);
    module->set_count(1);
    module->mutable_module()->set_type(static_cast<game_logic::modules::ModuleType>(1));
    module->mutable_module()->set_tier(game_logic::modules::TIER_RARE);
    module->mutable_module()->set_level(2);
    auto* info = r.mutable_corporation_massacre_info();
    info->set_place(2);
    info->set_player_damage(900);
    for (const char* name : {"Alpha", "Beta"}) {
        auto* c = info->add_corporations();
        c->set_damage(static_cast<uint32_t>(name[0]));
        c->set_name(name);
        c->set_corporation_id(std::string("id-") + name);
        c->mutable_logo()->set_background(3);
    }
    auto* massacre = r.mutable_massacre_info();
    massacre->set_place(4);
    auto* member = massacre->add_members();
    member->set_damage(77);
    member->set_name("Gamma");
    return r;
}

class PlayerRewardsScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        startClient();
        mServer = std::make_unique<test::RewardsServer>(*server);
    }
    void TearDown() override {
        mServer.reset();
        ServerScriptTest::TearDown();
    }
    void loadWith(const std::vector<rw::PlayerReward>& granted) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (const rw::PlayerReward& r : granted) *profile.add_player_rewards() = r;
        loadBase(std::move(profile));
        ASSERT_TRUE(mHandler.attach(*mBase));
        ASSERT_TRUE(run("H = PlayerRewardsHelper"));
    }
    bool fetch(const char* eventType) {
        return eval(std::string("H:loadEventsRewardsList(") + eventType + ")") == "true" &&
               pump([this] { return !mBase->getPlayerRewards().isListRequestPending(); });
    }

    std::unique_ptr<test::RewardsServer> mServer;
};

TEST_F(PlayerRewardsScriptTest, ScriptsWalkTheListsByPositionAndReadTheirRewards) {
    loadWith({reward(5, rw::VALUABLE_CARGO), reward(6, rw::RAID)});
    check({
        {"H:getCount(1)", "2", ""},
        {"H:getRewardId(1, 0) .. ' ' .. H:getRewardId(1, 1)", "6 5", ""},
        {"H:getRewardType(1, 5)", "13", ""},
        {"H:getRewardClaimed(1, 5)", "false", ""},
        {"H:getAddTimestamp(1, 6)", "1700000106", ""},
        {"H:getCount(2) .. ' ' .. H:getCount(3) .. ' ' .. H:getCount(0)", "0 0 0", ""},
        {"H:isPlayerSee()", "true", ""},
    });
}

TEST_F(PlayerRewardsScriptTest, ARewardThatIsNotFoundGivesEveryDefault) {
    loadWith({reward(5)});
    for (const char* where : {"3, 5", "2, 5", "1, 99", "0, 5"}) {
        const std::string w = where;
        check({
            {("H:getRewardType(" + w + ")").c_str(), "22", ""},
            {("H:getRewardClaimed(" + w + ")").c_str(), "true", ""},
            {("H:getAddTimestamp(" + w + ")").c_str(), "0", ""},
            {("H:getItemsCount(" + w + ")").c_str(), "0", ""},
            {("H:getItemType(" + w + ", 0)").c_str(), "14", ""},
            {("H:getItemArtifact(" + w + ", 0)").c_str(), "22", ""},
            {("H:getItemHeroCardType(" + w + ", 0) .. H:getItemHeroCloneType(" + w + ", 0)").c_str(), "33", ""},
            {("H:getItemResourceWSType(" + w + ", 0)").c_str(), "55", ""},
            {("H:getItemMiniBoostType(" + w + ", 0) .. '/' .. H:getItemMiniBoostTarget(" + w + ", 0)").c_str(), "7/0",
             ""},
            {("H:getItemModule(" + w + ", 0)").c_str(), "nil", ""},
            {("'[' .. H:getCompensationTitle(" + w + ") .. H:getLeagueGroupId(" + w + ") .. ']'").c_str(), "[]", ""},
            {("H:getTournamentForTopPlayer(" + w + ")").c_str(), "false", ""},
            {("H:getCorpMassacreRewardCount(" + w + ", true)").c_str(), "0", ""},
            {("H:getCorpMassacreCorporationLogo(" + w + ", 0)").c_str(), "nil", ""},
            {("H:getPlayerMassacrePlayerRank(" + w + ", 0)").c_str(), "20", ""},
            {("'[' .. H:getPlayerMassacrePlayerName(" + w + ", 0) .. ']'").c_str(), "[]", ""},
        });
    }
    check({
        {"H:getRewardId(2, H:getCount(2))", "-1", ""},
        {"H:getRewardId(1, H:getCount(1))", "-1", ""},
        {"H:getRewardId(1, -1)", "-1", ""},
        {"H:getRewardId(3, 0)", "-1", ""},
        // An item index outside the items.
        {"H:getItemType(1, 5, -1) .. '/' .. H:getItemType(1, 5, H:getItemsCount(1, 5))", "14/14", ""},
        {"H:getItemMiniBoostType(1, 5, 0) .. '/' .. H:getItemMiniBoostTarget(1, 5, 0)", "7/-1", ""},
        {"H:getChipsCount(1, 5, 3) .. H:getChipsCount(1, 5, -1) .. H:getChipsModulesCount(1, 5, 3)", "000", ""},
    });
}

TEST_F(PlayerRewardsScriptTest, WrongArgumentsAreLoggedAndReadAsZero) {
    loadWith({reward(5)});
    check({
        {"H:getCount('new')", "0", "function must return a int"},
        {"H:getRewardType(1, {})", "22", "function must return a int"},
        {"H:getCorpMassacreRewardCount(1, 5, 1)", "0", "function must return a boolean"},
        {"H:getRewardId()", "-1", "function must return a int"},
    });
    // A list kind that reads as 0 claims nothing.
    ASSERT_TRUE(run("H:applyReward('one', 5)"));
    ASSERT_TRUE(run("H:applyReward(nil, 5)"));
    EXPECT_EQ(eval("H:getCount(1)"), "1");
    // The event kind: any number passes, anything else reads as 0 with the warning.
    mLog->clear();
    ASSERT_TRUE(fetch("{}"));
    EXPECT_TRUE(mLog->contains("function must return a number, actual return type is [table]"));
    ASSERT_TRUE(fetch("99"));
    EXPECT_EQ(mServer->requestedTypes(), (std::vector<int32_t>{0, 99}));
}

TEST_F(PlayerRewardsScriptTest, ClaimingFromNewRemovesTheRewardAndFromEventsKeepsItClaimed) {
    loadWith({reward(5), reward(6), reward(7)});
    rw::PlayerRewards events;
    *events.add_rewards() = reward(40, rw::PERIODIC_EVENT);
    mServer->setRewards(14, events);
    ASSERT_TRUE(fetch("PlayerReward and PlayerReward.PERIODIC_EVENT or 14"));
    EXPECT_EQ(calls(), "onRewardsLoaded(true)");
    check({
        {"H:getCount(2) .. ' ' .. H:getRewardId(2, 0)", "1 40", ""},
        {"H:isPlayerSee()", "false", ""},
    });

    ASSERT_TRUE(run("H:applyReward(1, 6)"));
    check({
        {"H:getCount(1)", "2", ""},
        {"H:getRewardId(1, 0) .. ' ' .. H:getRewardId(1, 1)", "5 7", ""},
        {"H:getRewardType(1, 6)", "22", ""},
    });
    ASSERT_TRUE(run("H:applyReward(1, 6)"));
    EXPECT_EQ(eval("H:getCount(1)"), "2");

    ASSERT_TRUE(run("H:applyReward(2, 40)"));
    check({
        {"H:getCount(2) .. ' ' .. tostring(H:getRewardClaimed(2, 40))", "1 true", ""},
        {"H:isPlayerSee()", "true", ""},
    });
    mLog->clear();
    ASSERT_TRUE(run("H:applyReward(2, 40)"));
    EXPECT_TRUE(mLog->contains("applyReward(index = 40) ERROR already claimed."));
    // The next request forces the pending claims out.
    ASSERT_TRUE(fetch("14"));
    ASSERT_TRUE(pump([this] { return mServer->claims().size() == 2; }));
    EXPECT_EQ(mServer->claims(), (std::vector<int32_t>{6, 40}));
}

TEST_F(PlayerRewardsScriptTest, AFailedEventsRequestTellsTheScriptsItDidNotLoad) {
    loadWith({});
    server->pushBehaviour(PlayerRewards::kListPath, test::Behaviour::Status503);
    ASSERT_TRUE(fetch("14"));
    EXPECT_EQ(calls(), "onRewardsLoaded(false)");
    EXPECT_EQ(eval("H:getCount(2)"), "0");
}

TEST_F(PlayerRewardsScriptTest, MassacreListsAnswerTheirDefaultsOutsideBothBounds) {
    loadWith({massacreReward(9)});
    check({
        {"H:getCorpMassacreCorporationsCount(1, 9)", "2", ""},
        {"H:getCorpMassacreCorporationName(1, 9, 1) .. H:getCorpMassacreCorporationId(1, 9, 0)", "Betaid-Alpha", ""},
        {"H:getCorpMassacreCorporationDamage(1, 9, 0)", "65", ""},
        {"H:getCorpMassacrePlace(1, 9) .. ' ' .. H:getCorpMassacrePlayerDamage(1, 9)", "2 900", ""},
        {"H:getCorpMassacreCorporationLogo(1, 9, 0):bg()", "3", ""},
        {"H:getPlayerMassacrePlayersCount(1, 9) .. H:getPlayerMassacrePlayerName(1, 9, 0)", "1Gamma", ""},
        {"H:getPlayerMassacrePlayerDamage(1, 9, 0) .. ' ' .. H:getPlayerMassacrePlace(1, 9)", "77 4", ""},
    });
    for (const char* index : {"-1", "2", "1000000"}) {
        const std::string i = index;
        check({
            {("'[' .. H:getCorpMassacreCorporationName(1, 9, " + i + ") .. ']'").c_str(), "[]", ""},
            {("'[' .. H:getCorpMassacreCorporationId(1, 9, " + i + ") .. ']'").c_str(), "[]", ""},
            {("H:getCorpMassacreCorporationDamage(1, 9, " + i + ")").c_str(), "0", ""},
            {("H:getCorpMassacreCorporationLogo(1, 9, " + i + ")").c_str(), "nil", ""},
        });
    }
    for (const char* index : {"-1", "1"}) {
        const std::string i = index;
        check({
            {("'[' .. H:getPlayerMassacrePlayerName(1, 9, " + i + ") .. ']'").c_str(), "[]", ""},
            {("H:getPlayerMassacrePlayerDamage(1, 9, " + i + ")").c_str(), "0", ""},
            {("H:getPlayerMassacrePlayerRank(1, 9, " + i + ")").c_str(), "20", ""},
        });
    }
}

TEST_F(PlayerRewardsScriptTest, HandlesOfARewardClaimedOutOfNewAreRefusedAfterwards) {
    loadWith({massacreReward(9)});
    ASSERT_TRUE(
        run("m = H:getItemModule(1, 9, 0) m2 = H:getItemModule(1, 9, 0) "
            "logo = H:getCorpMassacreCorporationLogo(1, 9, 1)"));
    check({
        {"m:getTier() .. ' ' .. m:getLevel()", "1 2", ""},
        {"m ~= m2 and m2:getLevel()", "2", ""},
        {"logo:bg()", "3", ""},
        {"H:getItemModule(1, 9, 1)", "nil", ""},
    });
    ASSERT_TRUE(run("H:applyReward(1, 9)"));
    EXPECT_EQ(eval("H:getCount(1)"), "0");
    mLog->clear();
    EXPECT_EQ(eval("pcall(m.getLevel, m)"), "false");
    EXPECT_TRUE(mLog->contains("Module object used after it was destroyed"));
    mLog->clear();
    EXPECT_EQ(eval("logo:bg()"), "0");
    EXPECT_TRUE(mLog->contains("no longer exists"));
}

TEST_F(PlayerRewardsScriptTest, AClaimAskedForFromInsideAClaimIsRefused) {
    // A screen that claims again when it hears of the resources would grant twice.
    ASSERT_TRUE(run(R"lua(
function luaCreateGameAPIEventHandler()
  return {onChangeResourcesCount = function() PlayerRewardsHelper:applyReward(2, 40) end}
end
)lua"));
    loadWith({});
    rw::PlayerRewards events;
    rw::PlayerReward titan = reward(40, rw::PERIODIC_EVENT);
    auto* item = titan.add_items();
    item->set_type(rw::TITAN);
    item->set_count(10);
    item->set_is_absolute(true);
    *events.add_rewards() = titan;
    mServer->setRewards(14, events);
    ASSERT_TRUE(fetch("14"));
    takeActions();
    const int32_t before = mBase->getResource(gameAPI::resources::rtTitan);
    mLog->clear();
    ASSERT_TRUE(run("H:applyReward(2, 40)"));
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), before + 10);
    EXPECT_TRUE(mLog->contains("applyReward(2, 40): refused while another claim runs"));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"claim_reward"});
    EXPECT_EQ(eval("H:getRewardClaimed(2, 40)"), "true");
}

TEST_F(PlayerRewardsScriptTest, WithoutACurrentBaseEveryMethodAssertsAndGivesItsDefault) {
    loadWith({reward(5)});
    gameAPI::gStarBase = nullptr;
    check({
        {"H:getCount(1)", "0", "gStarBase != nullptr"},
        {"H:getRewardId(1, 0)", "-1", "gStarBase != nullptr"},
        {"H:loadEventsRewardsList(14)", "false", "gStarBase != nullptr"},
        {"H:getRewardClaimed(1, 5)", "true", "gStarBase != nullptr"},
        {"H:getItemModule(1, 5, 0)", "nil", "gStarBase != nullptr"},
        {"H:isPlayerSee()", "false", "gStarBase != nullptr"},
    });
    ASSERT_TRUE(run("H:applyReward(1, 5)"));
    gameAPI::gStarBase = mBase.get();
    EXPECT_EQ(eval("H:getCount(1)"), "1");
}

}  // namespace
}  // namespace lua_support_test
