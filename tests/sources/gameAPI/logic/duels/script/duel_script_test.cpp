// DuelInfo and DuelState from scripts against the local HTTPS game server: the search and
// state requests with the duel ticket, an answer that does not parse (logged, no handler
// called), the claim that clears a finished duel, the history, and the getters' fallbacks.

#include <gtest/gtest.h>

#include <string>

#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "tests/sources/gameAPI/logic/duels/duel_messages.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tools/gs_server/DuelServer.h"

namespace lua_support_test {
namespace {

using namespace duel_test;

constexpr const char* kOwn = "fixture-player";
constexpr const char* kState = "proto_gs_api/pvp_duel/state";
constexpr const char* kSearch = "proto_gs_api/pvp_duel/search";
constexpr const char* kHistory = "proto_gs_api/pvp_duel/history";

class DuelScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        duels = std::make_unique<test::DuelServer>(*server);
        startClient();
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* counters = profile.mutable_player_info()->mutable_duel_info();
        counters->set_rank(2);
        counters->set_current_wins(5);
        counters->set_total_wins(10);
        counters->set_wins_streak(1);
        counters->set_value_5(0);
        loadBase(profile);
        ASSERT_TRUE(mHandler.attach(*mBase));
        ASSERT_TRUE(run("duel = StarBaseHelper:getCurrentDuelInfo()"));
    }
    void TearDown() override {
        duels.reset();
        ServerScriptTest::TearDown();
    }

    int handlerCalls(const std::string& method) {
        return std::stoi(eval("(function() local n = 0 for _, c in ipairs(calls) do if c:find('" + method +
                              "(', 1, true) == 1 then n = n + 1 end end return n end)()"));
    }
    bool pumpCalls(const std::string& method, int count) {
        return pump([&] { return handlerCalls(method) >= count; });
    }
    std::string lastCall() { return eval("calls[#calls]"); }
    uint32_t tickets() const { return mBase->getResourceWS().getCount(gameAPI::ResourceWS::rwsDuelTicket); }
    // Index among everything the server received of the first request to `path`.
    int indexOf(const std::string& path) const {
        const auto all = server->received();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].path == path) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<test::DuelServer> duels;
};

TEST_F(DuelScriptTest, ASearchGoesOutOnceAfterThePendingActionsAndSpendsOneTicket) {
    mBase->getResourceWS().grant(gameAPI::ResourceWS::rwsDuelTicket, 3);
    pv::DuelStateInfo started = duelState(pv::PVP_DUEL_STARTED);
    addPlayer(started, kOwn, false, 12, 4, 0);
    addPlayer(started, "rival", false, 20, 1, 3)->set_player_name("Rival");
    duels->setSearchResult(started);

    mBase->getFlags().rateOnPopupCloseWithoutAction();
    ASSERT_TRUE(run("duel:requestSearch() duel:requestSearch()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 1));
    EXPECT_EQ(lastCall(), "onCurrentDuelStateLoaded(true)");
    EXPECT_EQ(server->count(kSearch), 1);
    ASSERT_GE(indexOf(kApplyActionsPath), 0);
    EXPECT_LT(indexOf(kApplyActionsPath), indexOf(kSearch));
    EXPECT_EQ(sentActions(), std::vector<std::string>{"close_rate_window"});
    EXPECT_EQ(tickets(), 2u);

    // The same duel read through the state request spends nothing.
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 2));
    EXPECT_EQ(lastCall(), "onCurrentDuelStateLoaded(false)");
    EXPECT_EQ(tickets(), 2u);
    check({
        {"duel:getCurrentDuelStatus() == DuelState.dsStarted", "true", ""},
        {"duel:getTotalWins()", "12", ""},
        {"duel:getCurrentWins()", "7", ""},
        {"duel:getLosses()", "4", ""},
        {"duel:getRank()", "2", ""},
        {"duel:isValid()", "true", ""},
        {"duel:getCurrentDuelState():getPlayerName(1)", "Rival", ""},
        {"duel:getCurrentDuelState():getPlayerStreak(1)", "3", ""},
        {"duel:getCurrentDuelState():isFake()", "false", ""},
    });
}

TEST_F(DuelScriptTest, AStateAnswerThatDoesNotParseKeepsTheDuelAndCallsNothing) {
    pv::DuelStateInfo finished = duelState(pv::PVP_DUEL_FINISHED);
    addPlayer(finished, kOwn, true, 11);
    addPlayer(finished, "rival", false);
    addItem(finished, game_logic::rewards::CRYSTALS, 5);
    duels->setState(finished);
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 1));

    duels->setRawAnswer("state", std::string("\x08\x04", 2));  // a status without the configuration
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pump([&] { return mLog->contains("error in ParseFromArray(), response is mCurrentDuelStateHandle"); }));
    EXPECT_EQ(handlerCalls("onCurrentDuelStateLoaded"), 1);
    check({
        {"duel:getCurrentDuelStatus() == DuelState.dsFinished", "true", ""},
        {"duel:getCurrentDuelState():getRealReward_Crystals()", "5", ""},
        {"duel:getTotalWins()", "12", ""},
    });
    // The request is free again.
    duels->setRawAnswer("state", "");
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 2));
    EXPECT_EQ(server->count(kState), 3);
}

TEST_F(DuelScriptTest, ClaimingAFinishedDuelClearsItAndReadsTheStateAgain) {
    pv::DuelStateInfo finished = duelState(pv::PVP_DUEL_FINISHED);
    addPlayer(finished, kOwn, false);
    addPlayer(finished, "rival", true);
    addItem(finished, game_logic::rewards::CRYSTALS, 5);
    duels->setState(finished);
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 1));

    const int32_t crystals = mBase->getCrystals();
    ASSERT_TRUE(run("duel:requestClaimReward()"));
    EXPECT_EQ(mBase->getCrystals(), crystals + 5);
    EXPECT_TRUE(mLog->contains("Duel state has claimed reward and status finished, clearing it..."));
    check({{"duel:getCurrentDuelStatus() == DuelState.dsNo", "true", ""},
           {"duel:getCurrentDuelState():getStatus() == DuelState.dsNo", "true", ""}});
    // The confirmed clear asks for the state again.
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 2));
    EXPECT_EQ(duels->clears(), 1);
    EXPECT_EQ(server->count(kState), 2);
    EXPECT_LT(indexOf(kApplyActionsPath), indexOf("proto_gs_api/pvp_duel/clear"));
    EXPECT_EQ(sentActions(), std::vector<std::string>{"claim_reward"});
    // Nothing left to claim.
    ASSERT_TRUE(run("duel:requestClaimReward()"));
    EXPECT_EQ(mBase->getCrystals(), crystals + 5);
}

TEST_F(DuelScriptTest, TheHistoryAndTheGettersFallbacks) {
    pv::DuelHistory history;
    for (int i = 0; i < 30; ++i) {
        pv::DuelStateInfo* d = history.add_duels();
        *d = duelState(pv::PVP_DUEL_FINISHED);
        addPlayer(*d, kOwn, i % 2 == 0, 1);
        addPlayer(*d, "rival" + std::to_string(i), i % 2 == 1);
    }
    duels->setHistory(history);
    ASSERT_TRUE(run("duel:requestDuelHistory() duel:requestDuelHistory()"));
    ASSERT_TRUE(pumpCalls("onDuelHistoryLoaded", 1));
    EXPECT_EQ(lastCall(), "onDuelHistoryLoaded()");
    EXPECT_EQ(server->count(kHistory), 1);
    check({
        {"duel:isHistoryLoaded()", "true", ""},
        {"duel:getDuelHistoryNum()", "24", ""},
        {"duel:getDuelHistory(23):getPlayerId(1)", "rival23", ""},
        {"duel:getDuelHistory(24)", "nil", "index >= 0 && index < mDuelHistory.size()"},
        {"duel:getDuelHistory(-1)", "nil", "index >= 0 && index < mDuelHistory.size()"},
        {"duel:getDuelHistory(1):getPlayerIsWinner(1)", "true", ""},
        {"duel:getDuelHistory(1):getPlayerId(2)", "", "index >= 0 && index < mPlayers.size()"},
        {"duel:getDuelHistory(1):getPlayerWins(-1)", "0", "index >= 0 && index < mPlayers.size()"},
        {"duel:getDuelHistory(1):getRequiredUnitType(0)", "10", "index >= 0 && index < mRequiredUnits.size()"},
        {"duel:getDuelHistory(1):getRequiredUnitLevel(-1)", "0", "index >= 0 && index < mRequiredUnits.size()"},
        {"duel:getDuelHistory(1):getConfigReward_ModuleTier()", "3", ""},
        {"duel:getDuelHistory(1):getRealReward_MiniBoostTarget()", "-1", ""},
        {"duel:getWaitTime()", "0", ""},
        {"DuelInfo:getInfo_minHQLevel()", "15", "elem.isValid()"},
        {"DuelState.numDuelStatus", "3", ""},
        // A state never loaded.
        {"duel:getCurrentDuelState():isValid()", "false", ""},
        {"duel:getCurrentDuelState():getStatus()", "3", ""},
    });
}

TEST_F(DuelScriptTest, ARecordWithoutCountersStillTakesItsAnswers) {
    mHandler.detach();
    loadBase(ownProfile());
    ASSERT_TRUE(mHandler.attach(*mBase));
    ASSERT_TRUE(run("duel = StarBaseHelper:getCurrentDuelInfo()"));
    EXPECT_EQ(eval("duel:isValid()"), "false");
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 1));
    EXPECT_EQ(lastCall(), "onCurrentDuelStateLoaded(false)");
    // The request did not stay pending.
    ASSERT_TRUE(run("duel:requestCurrentDuelState()"));
    ASSERT_TRUE(pumpCalls("onCurrentDuelStateLoaded", 2));
    EXPECT_EQ(server->count(kState), 2);
}

}  // namespace
}  // namespace lua_support_test
