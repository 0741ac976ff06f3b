// The war games on the star base model: the state answers as the model reads them (rows,
// places, rewards, the last attack), the skip price, the reward claim, and the two
// requests against the local HTTPS game server.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "pvp_duel_tournament.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/war_games/WarGames.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/sources/gameAPI/logic/ServedBaseFixture.h"
#include "tests/support/ModelSides.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/GsTestServer.h"
#include "tools/gs_server/WarGamesServer.h"

namespace {

namespace tour = game_logic::pvp_duel_tournament;
namespace rw = game_logic::rewards;
using gameAPI::WarGames;

constexpr uint32_t kTournamentDoc = 42;

std::string tournamentDocument(const std::string& body) {
    return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

tour::TournamentPlayerStateInfo stateWith(tour::TournamentStatus status, const std::vector<std::string>& rows,
                                          const std::string& me = "me") {
    tour::TournamentPlayerStateInfo s;
    s.set_status(status);
    s.set_player_id(me);
    s.set_player_name("My Name");
    s.set_corporation_name("My Corp");
    s.set_gold_nick(true);
    for (const std::string& id : rows) {
        auto* row = s.add_scoreboard();
        row->set_player_id(id);
        row->set_player_name("name-" + id);
    }
    return s;
}

// Whether the session counts as started.
bool gSessionStarted = true;
struct FlaggedSession : gameAPI::NullGameSession {
    bool isStarted() override { return gSessionStarted; }
};

class WarGamesTest : public starbase_test::FullBaseTest {
protected:
    test_support::InstalledSession<FlaggedSession> mSession;

    void SetUp() override {
        FullBaseTest::SetUp();
        useDocumentText(kTournamentDoc, tournamentDocument("<key>countdown_skip_coefficient</key><integer>10</integer>"
                                                           "<key>hq_required</key><integer>12</integer>"));
        loadBase(ownProfile());
        gSessionStarted = true;
        WarGames::setNeedShowInHUD(false);
    }

    WarGames& wars() { return mBase->getWarGames(); }
    // The calls of the scripts' "onWarGamesLoaded", each made without arguments.
    size_t loaded() const {
        size_t count = 0;
        for (const std::string& call : mView.calls) {
            if (!call.starts_with("onWarGamesLoaded(")) continue;
            EXPECT_EQ(call, "onWarGamesLoaded()");
            ++count;
        }
        return count;
    }
    bool apply(const tour::TournamentPlayerStateInfo& s) {
        const std::string bytes = s.SerializeAsString();
        return wars().applyStateAnswer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // The war games in the countdown, ending `seconds` from now.
    void countdown(int64_t seconds) {
        auto s = stateWith(tour::TOURNAMENT_COUNTDOWN, {"me"});
        s.set_countdown_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + seconds));
        ASSERT_TRUE(apply(s));
    }
};

TEST_F(WarGamesTest, ANewObjectHasNoStateAndRefusesRowsOutsideTheScoreboard) {
    EXPECT_EQ(wars().getStatus(), WarGames::numWarGameStatus);
    EXPECT_EQ(wars().getScoreboardSize(), 0);
    EXPECT_EQ(wars().getRewardsCount(), 0);
    EXPECT_EQ(wars().getRow(0), nullptr);
    EXPECT_EQ(wars().getRow(-1), nullptr);
    EXPECT_EQ(wars().getRewardEntry(0), nullptr);
    EXPECT_TRUE(mLog->asserted("index < mNumElems"));
}

TEST_F(WarGamesTest, AStartedTournamentShowsThePlayerAlone) {
    auto s = stateWith(tour::TOURNAMENT_STARTED, {"a", "b"});
    ASSERT_TRUE(apply(s));
    EXPECT_EQ(wars().getStatus(), WarGames::wgsStarted);
    ASSERT_EQ(wars().getScoreboardSize(), 1);
    const WarGames::ScoreboardEntry* own = wars().getRow(0);
    EXPECT_STREQ(own->id.c_str(), "me");
    EXPECT_STREQ(own->name.c_str(), "My Name");
    EXPECT_STREQ(own->corporationName.c_str(), "My Corp");
    EXPECT_TRUE(own->goldNick);
    EXPECT_EQ(own->bestAttack.getDestroyPercent(), 0u);
    EXPECT_STREQ(own->bestAttack.getMatchId(), "");
}

TEST_F(WarGamesTest, RowsKeepEveryFieldAndAnAbsentAttackReadsAsZeros) {
    auto s = stateWith(tour::TOURNAMENT_ACTIVE, {"a", "b"});
    auto* row = s.mutable_scoreboard(0);
    row->set_corporation_name("Corp A");
    row->set_reward_type(tour::TOURNAMENT_REWARD_TYPE_2);
    row->mutable_best_attack()->set_destroy_percent(87);
    row->mutable_best_attack()->set_destroy_duration(120);
    row->mutable_best_attack()->set_match_id("m-best");
    row->mutable_last_attack()->set_destroy_percent(40);
    row->set_is_attacking(true);
    row->set_gold_nick(true);
    ASSERT_TRUE(apply(s));
    ASSERT_EQ(wars().getScoreboardSize(), 2);
    const WarGames::ScoreboardEntry* a = wars().getRow(0);
    EXPECT_STREQ(a->corporationName.c_str(), "Corp A");
    EXPECT_EQ(a->rewardType, 2);
    EXPECT_EQ(a->bestAttack.getDestroyPercent(), 87u);
    EXPECT_EQ(a->bestAttack.getDestroyDuration(), 120u);
    EXPECT_STREQ(a->bestAttack.getMatchId(), "m-best");
    EXPECT_EQ(a->lastAttack.getDestroyPercent(), 40u);
    EXPECT_TRUE(a->isAttacking);
    EXPECT_TRUE(a->goldNick);
    const WarGames::ScoreboardEntry* b = wars().getRow(1);
    EXPECT_EQ(b->bestAttack.getDestroyPercent(), 0u);
    EXPECT_EQ(b->lastAttack.getDestroyDuration(), 0u);
    EXPECT_FALSE(b->isAttacking);
}

TEST_F(WarGamesTest, OnlyAFinishedTournamentReportsThePlaceToTheMissions) {
    struct Row {
        tour::TournamentStatus status;
        std::vector<std::string> rows;
        int32_t reported;
    } rows[] = {
        {tour::TOURNAMENT_FINISHED, {"x", "y", "me", "me"}, 3},
        {tour::TOURNAMENT_FINISHED, {"x", "y"}, WarGames::kNoPlace},
        {tour::TOURNAMENT_FINISHED, {"mee", "m"}, WarGames::kNoPlace},  // whole ids only
        {tour::TOURNAMENT_COUNTDOWN, {"x", "y", "me"}, 0},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(apply(stateWith(r.status, r.rows)));
        EXPECT_EQ(wars().getReportedPlace(), r.reported) << r.status << " " << r.rows.size();
    }
}

TEST_F(WarGamesTest, RewardItemsBecomeAtMostEightNamedEntries) {
    auto s = stateWith(tour::TOURNAMENT_FINISHED, {"me"});
    auto* reward = s.mutable_reward();
    reward->set_id(17);
    auto item = [&](rw::RewardItemType type, uint32_t count) {
        auto* i = reward->add_items();
        i->set_type(type);
        i->set_count(count);
        return i;
    };
    item(rw::TITAN, 100);
    item(rw::ENERGY, 200);
    item(rw::MEDALS, 3);
    item(rw::RESOURCE_WITHOUT_STORAGE, 5)->set_resource_ws_type(game_logic::resources::RWS_BLUE_CREDITS);
    item(rw::RESOURCE_WITHOUT_STORAGE, 2)->set_resource_ws_type(game_logic::resources::RWS_DUEL_TICKET);
    item(rw::RESOURCE_WITHOUT_STORAGE, 9)->set_resource_ws_type(game_logic::resources::RWS_HEADQUARTERS_CARD);
    item(rw::CRYSTALS, 50);  // no entry
    item(rw::MODULE, 4);     // no module: no entry
    auto* module = item(rw::MODULE, 4)->mutable_module();
    module->set_type(static_cast<game_logic::modules::ModuleType>(1));
    module->set_tier(game_logic::modules::TIER_LEGENDARY);
    module->set_level(1);
    ASSERT_TRUE(apply(s));
    const std::vector<std::tuple<std::string, int32_t, int32_t>> expected = {
        {"titan", 100, 0},     {"energy", 200, 0}, {"medals", 3, 0}, {"blue_credits", 5, 0},
        {"duel_ticket", 2, 0}, {"error", 9, 0},    {"module", 1, 2},
    };
    ASSERT_EQ(wars().getRewardsCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const WarGames::RewardEntry* e = wars().getRewardEntry(static_cast<int32_t>(i));
        EXPECT_EQ(e->name.c_str(), std::get<0>(expected[i])) << i;
        EXPECT_EQ(e->count, std::get<1>(expected[i])) << i;
        EXPECT_EQ(e->tier, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(wars().getReward().getId(), 17);

    reward->clear_items();
    for (int i = 0; i < 10; ++i) item(rw::TITAN, 1);
    ASSERT_TRUE(apply(s));
    EXPECT_EQ(wars().getRewardsCount(), 8);
    EXPECT_STREQ(wars().getRewardEntry(7)->name.c_str(), "titan");
    EXPECT_TRUE(mLog->asserted("canAdd()"));
}

TEST_F(WarGamesTest, ABodyThatDoesNotParseEmptiesOnlyTheRewardRecord) {
    auto s = stateWith(tour::TOURNAMENT_FINISHED, {"a", "me"});
    s.mutable_reward()->set_id(5);
    auto* titan = s.mutable_reward()->add_items();
    titan->set_type(rw::TITAN);
    titan->set_count(100);
    s.mutable_last_attack()->set_destroy_percent(66);
    s.mutable_last_attack()->set_destroy_duration(90);
    ASSERT_TRUE(apply(s));
    EXPECT_EQ(WarGames::getLastPercent(), 66u);
    EXPECT_EQ(WarGames::getLastDuration(), 90u);

    const std::string broken = "\x0a\xff\xff";  // a length running past the end
    EXPECT_FALSE(wars().applyStateAnswer(broken.data(), static_cast<uint32_t>(broken.size())));
    // A row without its required id does not parse either.
    tour::TournamentPlayerStateInfo partial;
    partial.add_scoreboard()->set_player_name("no id");
    const std::string partialBytes = partial.SerializePartialAsString();
    EXPECT_FALSE(wars().applyStateAnswer(partialBytes.data(), static_cast<uint32_t>(partialBytes.size())));
    EXPECT_TRUE(mLog->contains("error in ParseFromArray()"));
    EXPECT_EQ(wars().getStatus(), WarGames::wgsFinished);
    EXPECT_EQ(wars().getScoreboardSize(), 2);
    EXPECT_EQ(WarGames::getLastPercent(), 66u);
    ASSERT_EQ(wars().getRewardsCount(), 1);
    EXPECT_STREQ(wars().getRewardEntry(0)->name.c_str(), "titan");
    // The record is gone, so the old reward can no longer be claimed.
    EXPECT_EQ(wars().getReward().getId(), -1);
    EXPECT_FALSE(wars().requestClaimReward());

    // A state without a last attack clears the process-wide one.
    ASSERT_TRUE(apply(stateWith(tour::TOURNAMENT_ACTIVE, {})));
    EXPECT_EQ(WarGames::getLastPercent(), 0u);
    EXPECT_EQ(WarGames::getLastDuration(), 0u);
    EXPECT_EQ(wars().getReward().getId(), -1);
}

TEST_F(WarGamesTest, TheSkipPriceDividesTheRemainingTimesPrice) {
    // 2669 s cost 15 crystals, 12226 s cost 45 on the test document's prices.
    ASSERT_EQ(gameAPI::resources::getCrystalsForTime(2669), 15);
    ASSERT_EQ(gameAPI::resources::getCrystalsForTime(12226), 45);
    struct Row {
        int64_t remaining;
        const char* coefficient;
        int32_t price;
    };
    // A countdown over already costs the least, not a negative time; a coefficient that
    // is not positive gives way to the default.
    const Row rows[] = {{2669, "10", 1}, {12226, "10", 4}, {12226, "5", 9},
                        {-500, "10", 1}, {12226, "0", 4},  {12226, "-3", 4}};
    for (const Row& r : rows) {
        useDocumentText(kTournamentDoc,
                        tournamentDocument(std::string("<key>countdown_skip_coefficient</key><integer>") +
                                           r.coefficient + "</integer>"));
        countdown(r.remaining);
        mLog->clear();
        EXPECT_EQ(wars().getCrystalsNumForFinishCountdown(), r.price) << r.remaining << " / " << r.coefficient;
        EXPECT_TRUE(mLog->assertions().empty()) << r.remaining;
    }
    // An event with a crystals reward has a fixed price, whatever the time.
    auto s = stateWith(tour::TOURNAMENT_COUNTDOWN, {"me"});
    s.set_is_event(true);
    s.set_crystals_reward(50);
    s.set_finish_countdown_crystals(7);
    s.set_countdown_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + 12226));
    ASSERT_TRUE(apply(s));
    EXPECT_EQ(wars().getCrystalsNumForFinishCountdown(), 7);
}

TEST_F(WarGamesTest, TheMinimumHeadquartersLevelComesFromTheDocument) {
    EXPECT_EQ(WarGames::getInfo_minHQLevel(), 12);
    useDocumentText(kTournamentDoc, tournamentDocument(""));
    EXPECT_EQ(WarGames::getInfo_minHQLevel(), 15);
    EXPECT_TRUE(mLog->asserted("elem.isValid()"));
}

TEST_F(WarGamesTest, TheRewardIsClaimedOnce) {
    EXPECT_FALSE(wars().requestClaimReward());  // nothing granted
    auto s = stateWith(tour::TOURNAMENT_FINISHED, {"me"});
    s.mutable_reward()->set_id(23);
    ASSERT_TRUE(apply(s));
    takeActions();
    EXPECT_TRUE(wars().requestClaimReward());
    EXPECT_FALSE(wars().requestClaimReward());
    EXPECT_TRUE(mLog->contains("applyReward(index = 23) ERROR already claimed."));
    const std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "claim_reward");
    EXPECT_EQ(actions[0].ints.at("reward_id"), 23);
}

TEST_F(WarGamesTest, TheHUDFlagStaysUntilCleared) {
    EXPECT_FALSE(WarGames::isNeedShowInHUD());
    WarGames::setNeedShowInHUD(true);
    EXPECT_TRUE(WarGames::isNeedShowInHUD());
    EXPECT_TRUE(WarGames::isNeedShowInHUD());
    WarGames::setNeedShowInHUD(false);
    EXPECT_FALSE(WarGames::isNeedShowInHUD());
}

// ---- against the local HTTPS server ----

class WarGamesServerTest : public starbase_test::ServedBaseTest<WarGamesTest> {
protected:
    void SetUp() override {
        ServedBaseTest::SetUp();
        mWars = std::make_unique<test::WarGamesServer>(*server);
    }
    void TearDown() override {
        mWars.reset();
        ServedBaseTest::TearDown();
    }
    bool loadState() {
        if (!wars().requestCurrentState()) return false;
        return pump([this] { return !wars().isStateRequestPending(); });
    }

    std::unique_ptr<test::WarGamesServer> mWars;
};

TEST_F(WarGamesServerTest, TheStateArrivesOnceAndTheScriptsHearOfIt) {
    mWars->setState(stateWith(tour::TOURNAMENT_ACTIVE, {"a", "me", "b"}));
    ASSERT_TRUE(wars().requestCurrentState());
    EXPECT_FALSE(wars().requestCurrentState());  // one in flight
    ASSERT_TRUE(pump([this] { return !wars().isStateRequestPending(); }));
    EXPECT_EQ(server->count(WarGames::kStatePath), 1);
    EXPECT_EQ(wars().getStatus(), WarGames::wgsActive);
    EXPECT_EQ(wars().getScoreboardSize(), 3);
    EXPECT_EQ(loaded(), 1u);

    // Before the session has started the scripts are not called.
    gSessionStarted = false;
    ASSERT_TRUE(loadState());
    EXPECT_EQ(loaded(), 1u);
}

// An answer that did not complete changes nothing; a completed one whose body is no state
// takes only the reward record away.
TEST_F(WarGamesServerTest, AFailedStateAnswerChangesNothingAndIsStillAnnounced) {
    auto rewarded = stateWith(tour::TOURNAMENT_ACTIVE, {"a", "me"});
    rewarded.mutable_reward()->set_id(9);
    mWars->setState(rewarded);
    ASSERT_TRUE(loadState());
    for (test::Behaviour b : {test::Behaviour::Status503, test::Behaviour::Garbage}) {
        server->pushBehaviour(WarGames::kStatePath, b);  // the default queue tries once
        mWars->setState(stateWith(tour::TOURNAMENT_FINISHED, {}));
        ASSERT_TRUE(loadState());
        EXPECT_EQ(wars().getStatus(), WarGames::wgsActive);
        EXPECT_EQ(wars().getScoreboardSize(), 2);
        EXPECT_EQ(wars().getReward().getId(), 9);
    }
    // A body that is no state message.
    test::Answer junk;
    junk.body = "\x0a\xff\xff";
    server->setAnswer(WarGames::kStatePath, junk);
    server->setResponder(WarGames::kStatePath, {});
    ASSERT_TRUE(loadState());
    EXPECT_EQ(wars().getStatus(), WarGames::wgsActive);
    EXPECT_EQ(wars().getScoreboardSize(), 2);
    EXPECT_EQ(wars().getReward().getId(), -1);
    EXPECT_EQ(loaded(), 4u);
}

TEST_F(WarGamesServerTest, TheSkipIsPaidOnceTheServerTookIt) {
    auto s = stateWith(tour::TOURNAMENT_COUNTDOWN, {"me"});
    s.set_countdown_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + 12226));
    mWars->setState(s);
    ASSERT_TRUE(loadState());
    mBase->getPlayerInfoPtr()->setCrystals(100);
    ASSERT_EQ(wars().getCrystalsNumForFinishCountdown(), 4);

    ASSERT_TRUE(wars().requestSkipCountdown());
    EXPECT_FALSE(wars().requestSkipCountdown());  // one in flight: not sent, not paid
    EXPECT_EQ(mBase->getCrystals(), 100);         // nothing paid before the answer
    ASSERT_TRUE(pump([this] { return !wars().isSkipRequestPending(); }));
    EXPECT_EQ(mWars->skips(), 1);
    EXPECT_EQ(server->count(WarGames::kSkipPath), 1);
    EXPECT_EQ(mBase->getCrystals(), 96);
    EXPECT_TRUE(mView.called("onCrystalsChange(-4,skip war games countdown)")) << testing::PrintToString(mView.calls);

    // The status only moves with the next state.
    EXPECT_EQ(wars().getStatus(), WarGames::wgsCountdown);
    ASSERT_TRUE(loadState());
    EXPECT_EQ(wars().getStatus(), WarGames::wgsBuffering);
}

TEST_F(WarGamesServerTest, ASkipOutsideTheCountdownOrWithoutCrystalsIsNotSent) {
    auto s = stateWith(tour::TOURNAMENT_ACTIVE, {"me"});
    mWars->setState(s);
    ASSERT_TRUE(loadState());
    mBase->getPlayerInfoPtr()->setCrystals(100);
    EXPECT_FALSE(wars().requestSkipCountdown());

    s.set_status(tour::TOURNAMENT_COUNTDOWN);
    s.set_countdown_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + 12226));
    mWars->setState(s);
    ASSERT_TRUE(loadState());
    mBase->getPlayerInfoPtr()->setCrystals(3);
    EXPECT_FALSE(wars().requestSkipCountdown());
    EXPECT_EQ(server->count(WarGames::kSkipPath), 0);
    EXPECT_EQ(mBase->getCrystals(), 3);
    EXPECT_TRUE(mLog->contains("skip countdown refused"));
}

TEST_F(WarGamesServerTest, ASkipTheServerRefusesCostsNothing) {
    auto s = stateWith(tour::TOURNAMENT_COUNTDOWN, {"me"});
    s.set_countdown_timestamp(static_cast<uint32_t>(mClock.getServerTimeCurrent() + 12226));
    mWars->setState(s);
    ASSERT_TRUE(loadState());
    mBase->getPlayerInfoPtr()->setCrystals(100);
    // The server's tournament has moved on meanwhile.
    s.set_status(tour::TOURNAMENT_FINISHED);
    mWars->setState(s);
    ASSERT_TRUE(wars().requestSkipCountdown());
    ASSERT_TRUE(pump([this] { return !wars().isSkipRequestPending(); }));
    EXPECT_EQ(mWars->refusedSkips(), 1);
    EXPECT_EQ(mBase->getCrystals(), 100);
}

}  // namespace
