// WarGames and WarGames_AttackInfo as the scripts see them: reached through the star base
// helper, filled by the state the local HTTPS server answers, told through the global
// "onWarGamesLoaded", rows and rewards read by index with every index checked, and the
// countdown skip paid once the server took it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pvp_duel_tournament.pb.h"
#include "sources/gameAPI/logic/war_games/WarGames.h"
#include "sources/gameAPI/script/war_games_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/ModelSides.h"
#include "tools/gs_server/WarGamesServer.h"

namespace lua_support_test {
namespace {

namespace tour = game_logic::pvp_duel_tournament;

constexpr uint32_t kTournamentDoc = 42;

tour::TournamentPlayerStateInfo finishedState() {
    tour::TournamentPlayerStateInfo s;
    s.set_status(tour::TOURNAMENT_FINISHED);
    s.set_player_id("me");
    s.set_player_name("Me");
    s.set_corporation_name("Mine");
    s.set_finish_timestamp(1700009000);
    s.set_max_players_num(20);
    s.set_crystals_reward(50);
    s.mutable_last_attack()->set_destroy_percent(71);
    s.mutable_last_attack()->set_destroy_duration(95);
    auto* a = s.add_scoreboard();
    a->set_player_id("a");
    a->set_player_name("Alpha");
    a->set_corporation_name("Corp A");
    a->set_reward_type(tour::TOURNAMENT_REWARD_TYPE_1);
    a->mutable_best_attack()->set_destroy_percent(90);
    a->mutable_best_attack()->set_match_id("best-a");
    a->mutable_last_attack()->set_destroy_percent(30);
    a->mutable_last_attack()->set_match_id("last-a");
    a->set_is_attacking(true);
    a->set_gold_nick(true);
    auto* me = s.add_scoreboard();
    me->set_player_id("me");
    me->set_player_name("Me");
    auto* reward = s.mutable_reward();
    reward->set_id(31);
    auto* item = reward->add_items();
    item->set_type(game_logic::rewards::MODULE);
    item->set_count(1);
    item->mutable_module()->set_type(static_cast<game_logic::modules::ModuleType>(1));
    item->mutable_module()->set_tier(game_logic::modules::TIER_RARE);
    item->mutable_module()->set_level(1);
    return s;
}

class WarGamesScriptTest : public ServerScriptTest {
protected:
    // No game session runs here; the scripts hear of every answer.
    test_support::InstalledSession<test_support::StartedSession> mSession;

    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kTournamentDoc, std::string(kPlistHead) +
                                            "<dict><key>countdown_skip_coefficient</key><integer>10</integer>"
                                            "<key>hq_required</key><integer>14</integer></dict></plist>");
        gameAPI::WarGames::setNeedShowInHUD(false);
        startClient();
        mWars = std::make_unique<test::WarGamesServer>(*server);
        loadBase(ownProfile());
        ASSERT_TRUE(mHandler.attach(*mBase));
        ASSERT_TRUE(run(R"lua(
loaded = {}
function onWarGamesLoaded(...) loaded[#loaded + 1] = "args:" .. select('#', ...) end
wg = StarBaseHelper:getWarGames()
)lua"));
    }
    void TearDown() override {
        mWars.reset();
        ServerScriptTest::TearDown();
    }
    bool loadState() {
        return run("wg:requestCurrentState()") &&
               pump([this] { return !mBase->getWarGames().isStateRequestPending(); });
    }

    std::unique_ptr<test::WarGamesServer> mWars;
};

TEST_F(WarGamesScriptTest, TheHelperHandsOutTheBasesWarGames) {
    check({
        {"wg ~= nil and wg:getStatus()", "6", ""},
        {"WarGames.wgsCountdown", "3", ""},
        {"wg:getScoreboardSize()", "0", ""},
        {"wg:getRewardsCount()", "0", ""},
        {"wg:getInfo_minHQLevel()", "14", ""},
        {"StarBaseHelper:isWarGamesUnlocked()", "false", ""},
    });
    gameAPI::gStarBase = nullptr;
    EXPECT_EQ(eval("StarBaseHelper:getWarGames()"), "nil");
    gameAPI::gStarBase = mBase.get();
}

TEST_F(WarGamesScriptTest, AStateAnswerFillsEveryReader) {
    mWars->setState(finishedState());
    ASSERT_TRUE(loadState());
    EXPECT_EQ(eval("table.concat(loaded, ' ')"), "args:0");
    ASSERT_TRUE(run("best = wg:getPlayerBestAttack(0) last = wg:getPlayerLastAttack(0)"));
    check({
        {"wg:getStatus() == WarGames.wgsFinished", "true", ""},
        {"wg:getFinishTimestamp()", "1700009000", ""},
        {"wg:getCurrentPlayerName() .. wg:getCurrentPlayerId() .. wg:getCurrentPlayerCorporationName()", "MemeMine",
         ""},
        {"wg:getScoreboardSize()", "2", ""},
        {"wg:getPlayerId(0) .. wg:getPlayerName(0) .. wg:getPlayerCorporationName(0)", "aAlphaCorp A", ""},
        {"wg:getPlayerRewardType(0)", "1", ""},
        {"wg:getPlayerIsAttacking(0) and wg:getPlayerGoldNick(0)", "true", ""},
        {"wg:getPlayerIsAttacking(1) or wg:getPlayerGoldNick(1)", "false", ""},
        {"best:getDestroyPercent() .. ' ' .. best:getMatchId()", "90 best-a", ""},
        {"last:getDestroyPercent() .. ' ' .. last:getMatchId()", "30 last-a", ""},
        {"rawequal(best, last)", "false", ""},
        {"wg:getPlayerBestAttack(1):getDestroyDuration()", "0", ""},
        {"wg:getLastPercent() .. ' ' .. wg:getLastDuration()", "71 95", ""},
        {"wg:getMaxPlayersNum() .. ' ' .. wg:getCrystalsReward()", "20 50", ""},
        {"wg:getIsEvent()", "false", ""},
        {"wg:getRewardsCount()", "1", ""},
        {"wg:getRewardName(0) .. ' ' .. wg:getRewardCount(0) .. ' ' .. wg:getRewardTier(0)", "module 1 1", ""},
    });
    // Indices outside the rows and rewards read as nothing, logged.
    check({
        {"wg:getPlayerId(2)", "", "scoreboard row 2 outside"},
        {"wg:getPlayerName(-1)", "", "scoreboard row -1 outside"},
        {"wg:getPlayerRewardType(7)", "0", "scoreboard row 7 outside"},
        {"wg:getPlayerGoldNick(2)", "false", "scoreboard row 2 outside"},
        {"wg:getPlayerBestAttack(2)", "nil", "scoreboard row 2 outside"},
        {"wg:getPlayerLastAttack(-5)", "nil", "scoreboard row -5 outside"},
        {"wg:getRewardName(1)", "", "index < mNumElems"},
        {"wg:getRewardTier(-1)", "0", "index < mNumElems"},
    });
    // The next state replaces the rows: an attack kept from before is refused.
    mWars->setState(tour::TournamentPlayerStateInfo());
    ASSERT_TRUE(loadState());
    EXPECT_EQ(eval("wg:getScoreboardSize()"), "0");
    EXPECT_NE(eval("best:getDestroyPercent()").find("error"), std::string::npos);
    EXPECT_EQ(eval("wg:getLastPercent()"), "0");
}

TEST_F(WarGamesScriptTest, AFailedAnswerStillCallsTheHandlerAndKeepsTheState) {
    mWars->setState(finishedState());
    ASSERT_TRUE(loadState());
    server->pushBehaviour(test::WarGamesServer::kStatePath, test::Behaviour::Status503);
    ASSERT_TRUE(loadState());
    EXPECT_EQ(eval("table.concat(loaded, ' ')"), "args:0 args:0");
    EXPECT_EQ(eval("wg:getScoreboardSize()"), "2");
}

TEST_F(WarGamesScriptTest, TheCountdownSkipIsSentOnceAndPaidAfterTheAnswer) {
    tour::TournamentPlayerStateInfo s;
    s.set_status(tour::TOURNAMENT_COUNTDOWN);
    s.set_player_id("me");
    s.set_countdown_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + 12226));  // 45 crystals
    mWars->setState(s);
    ASSERT_TRUE(loadState());
    mBase->getPlayerInfoPtr()->setCrystals(50);
    EXPECT_EQ(eval("wg:getCrystalsNumForFinishCountdown()"), "4");
    ASSERT_TRUE(run("wg:requestSkipCountdown() wg:requestSkipCountdown()"));
    EXPECT_EQ(mBase->getCrystals(), 50);
    ASSERT_TRUE(pump([this] { return !mBase->getWarGames().isSkipRequestPending(); }));
    EXPECT_EQ(server->count(test::WarGamesServer::kSkipPath), 1);
    EXPECT_EQ(mBase->getCrystals(), 46);
    // Out of the countdown now (the next state says so): refused without a request.
    ASSERT_TRUE(loadState());
    ASSERT_TRUE(run("wg:requestSkipCountdown()"));
    EXPECT_EQ(server->count(test::WarGamesServer::kSkipPath), 1);
}

TEST_F(WarGamesScriptTest, TheRewardIsClaimedOnceAndTheHUDFlagKept) {
    mWars->setState(finishedState());
    ASSERT_TRUE(loadState());
    takeActions();
    ASSERT_TRUE(run("wg:requestClaimReward()"));
    mLog->clear();
    ASSERT_TRUE(run("wg:requestClaimReward()"));
    EXPECT_TRUE(mLog->contains("applyReward(index = 31) ERROR already claimed."));
    EXPECT_EQ(eval("wg:isNeedShowInHUD()"), "false");
    ASSERT_TRUE(run("wg:setNeedShowInHUD(true)"));
    EXPECT_EQ(eval("StarBaseHelper:getWarGames():isNeedShowInHUD()"), "true");
    EXPECT_EQ(eval("wg:isNeedShowInHUD()"), "true");
    // The claim leaves with the next frame's batch, once.
    auto claims = [this] {
        const std::vector<std::string> sent = sentActions();
        return std::count(sent.begin(), sent.end(), "claim_reward");
    };
    ASSERT_TRUE(pump([&] { return claims() > 0; }));
    EXPECT_EQ(claims(), 1);
    EXPECT_TRUE(actionNames().empty());
}

}  // namespace
}  // namespace lua_support_test
