// The duel information of the own player record on the fixture base: the counters moved
// by state answers, the result of a finished duel counted once, the received reward, the
// limits of the lists, the ticket of a search, and answers that do not parse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/duels/DuelInfo.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameAPI/logic/duels/duel_messages.h"

namespace {

using namespace duel_test;
using gameAPI::DuelInfo;
using gameAPI::DuelState;
namespace rw = game_logic::rewards;

constexpr const char* kOwn = "fixture-player";

// The offline answerer's stand-in: takes every request and counts them.
GSRequest gTaken;
std::vector<std::string> gTakenPaths;
GSRequest* takeRequest(const char* path, const gs_protocol::KeyValues&, GSQueue*) {
    gTakenPaths.push_back(path);
    return &gTaken;
}

class DuelTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        load(ownProfile());
        duels = mBase->getPlayerInfoPtr()->getDuelInfo();
    }

    void loadCounters(uint32_t currentWins, uint32_t totalWins) {
        pv::PlayerDuelInfo info;
        info.set_rank(4);
        info.set_current_wins(currentWins);
        info.set_total_wins(totalWins);
        info.set_wins_streak(2);
        info.set_value_5(0);
        info.set_losses(6);
        duels->load(info);
    }
    bool answer(const google::protobuf::MessageLite& m, bool search = false) {
        const std::string body = bytesOf(m);
        return duels->applyStateAnswer(body.data(), static_cast<int>(body.size()), search);
    }
    uint32_t tickets() const { return mBase->getResourceWS().getCount(gameAPI::ResourceWS::rwsDuelTicket); }

    DuelInfo* duels = nullptr;
};

TEST_F(DuelTest, TotalWinsOfTheOwnParticipantMoveTheCurrentWins) {
    struct Row {
        uint32_t current, total, newTotal;
        int32_t expectedCurrent;
    };
    for (const Row& r : {Row{5, 10, 12, 7}, Row{1, 12, 10, 0}, Row{3, 8, 8, 3}}) {
        DuelInfo fresh(mBase.get());
        duels = &fresh;
        loadCounters(r.current, r.total);
        pv::DuelStateInfo s = duelState(pv::PVP_DUEL_STARTED);
        addPlayer(s, "rival", false, 50, 50, 50);
        addPlayer(s, kOwn, false, r.newTotal, 9, 1);
        ASSERT_TRUE(answer(s));
        EXPECT_EQ(fresh.getCurrentWins(), r.expectedCurrent) << r.current << " " << r.total << "->" << r.newTotal;
        EXPECT_EQ(fresh.getTotalWins(), static_cast<int32_t>(r.newTotal));
        EXPECT_EQ(fresh.getLosses(), 9);
        EXPECT_EQ(fresh.getWinsStreak(), 1);
        EXPECT_EQ(fresh.getRank(), 4);
        EXPECT_EQ(fresh.getCurrentDuelStatus(), DuelState::dsStarted);
    }
}

TEST_F(DuelTest, AFinishedDuelIsCountedOnceAndADrawNotAtAll) {
    pv::DuelStateInfo won = duelState(pv::PVP_DUEL_FINISHED);
    addPlayer(won, kOwn, true, 3, 1, 1);
    addPlayer(won, "rival", false, 5, 2, 4);
    ASSERT_TRUE(answer(won));
    DuelState* state = duels->getCurrentDuelState();
    EXPECT_EQ(state->getPlayerWins(0), 4);
    EXPECT_EQ(state->getPlayerStreak(0), 2);
    EXPECT_EQ(state->getPlayerLosses(1), 3);
    EXPECT_EQ(state->getPlayerStreak(1), 0);
    EXPECT_EQ(duels->getTotalWins(), 4);
    // The server's own counters the second time.
    ASSERT_TRUE(answer(won));
    EXPECT_EQ(state->getPlayerWins(0), 3);
    EXPECT_EQ(state->getPlayerLosses(1), 2);
    EXPECT_EQ(duels->getTotalWins(), 3);

    DuelInfo other(mBase.get());
    duels = &other;
    pv::DuelStateInfo draw = duelState(pv::PVP_DUEL_FINISHED);
    addPlayer(draw, kOwn, false, 3, 1, 2);
    addPlayer(draw, "rival", false, 5, 2, 4);
    ASSERT_TRUE(answer(draw));
    state = other.getCurrentDuelState();
    for (int32_t i : {0, 1}) {
        EXPECT_FALSE(state->getPlayerIsLooser(i)) << i;
        EXPECT_EQ(state->getPlayerStreak(i), 0) << i;
    }
    EXPECT_EQ(state->getPlayerWins(0), 3);
    EXPECT_EQ(state->getPlayerLosses(1), 2);
}

TEST_F(DuelTest, OnlyAStartedSearchSpendsATicket) {
    mBase->getResourceWS().grant(gameAPI::ResourceWS::rwsDuelTicket, 3);
    pv::DuelStateInfo started = duelState(pv::PVP_DUEL_STARTED);
    addPlayer(started, kOwn, false);
    addPlayer(started, "rival", false);
    ASSERT_TRUE(answer(started, false));
    EXPECT_EQ(tickets(), 3u);
    ASSERT_TRUE(answer(started, true));
    EXPECT_EQ(tickets(), 2u);
    ASSERT_TRUE(answer(duelState(pv::PVP_DUEL_NONE), true));
    EXPECT_EQ(tickets(), 2u);

    // The record acts on its own base, whichever base is current.
    gameAPI::gStarBase = nullptr;
    ASSERT_TRUE(answer(started, true));
    EXPECT_EQ(tickets(), 1u);
    EXPECT_NE(duels->getCurrentDuelState()->findOwnPlayer(mBase.get()), nullptr);
    // A record without a base (a match log's) still reads the answer, and spends nothing.
    DuelInfo baseless(nullptr);
    duels = &baseless;
    ASSERT_TRUE(answer(started, true));
    EXPECT_EQ(baseless.getCurrentDuelStatus(), DuelState::dsStarted);
    EXPECT_EQ(tickets(), 1u);
}

TEST_F(DuelTest, TheLoadKeepsTheLimitsAndFillsTheReceivedReward) {
    pv::DuelStateInfo s = duelState(pv::PVP_DUEL_STARTED);
    s.set_finish_timestamp(1000);
    addPlayer(s, std::string(70, 'x'), false);
    addPlayer(s, kOwn, true)->set_duel_finish_timestamp(2000);
    for (int i = 0; i < 3; ++i) addPlayer(s, "extra" + std::to_string(i), false);
    for (uint32_t t = 1; t <= 7; ++t) {
        auto* unit = s.mutable_config()->add_required_units();
        unit->set_kind(game_logic::units::UNIT_LEVEL_KIND_1);
        unit->set_unit_type(static_cast<game_logic::units::UnitType>(t));
        unit->set_level(t + 10);
    }
    s.mutable_config()->mutable_rewards()->set_crystals(30);
    s.mutable_config()->mutable_rewards()->set_red_credits(12);
    addItem(s, rw::RESOURCE_WITHOUT_STORAGE, 4)->set_resource_ws_type(game_logic::resources::RWS_RED_CREDITS);
    addItem(s, rw::RESOURCE_WITHOUT_STORAGE, 2)->set_resource_ws_type(game_logic::resources::RWS_DUEL_TICKET);
    addItem(s, rw::CRYSTALS, 5);
    addItem(s, rw::CRYSTALS, 8);  // the later one holds
    addItem(s, rw::ENERGY, 300);
    auto* module = addItem(s, rw::MODULE, 1)->mutable_module();
    module->set_type(game_logic::modules::MODULE_ROCKET);
    module->set_tier(game_logic::modules::TIER_RARE);
    module->set_level(3);
    addItem(s, rw::MINI_BOOST, 1)->set_mini_boost_type(game_logic::mini_boosts::DAMAGE_RAIDER);
    ASSERT_TRUE(answer(s));

    DuelState* state = duels->getCurrentDuelState();
    EXPECT_TRUE(state->isValid());
    EXPECT_TRUE(state->isPlayersChanged());
    EXPECT_EQ(state->getPlayersNum(), 4);
    EXPECT_EQ(std::string(state->getPlayerId(0)), std::string(63, 'x'));
    EXPECT_EQ(state->getFinishTimestamp(), 2000);
    EXPECT_EQ(state->getRequiredUnitsNum(), 6);
    EXPECT_EQ(state->getRequiredUnitType(0), 0);
    EXPECT_EQ(state->getRequiredUnitLevel(5), 16);
    EXPECT_EQ(state->getWinToNextLevel(), 3);
    EXPECT_EQ(state->getUpdatePeriodState(), 2);

    const DuelState::Reward& config = state->getConfigReward();
    EXPECT_EQ(config.crystals, 30);
    EXPECT_EQ(config.redCredits, 12);
    EXPECT_FALSE(config.isModule);
    EXPECT_EQ(config.moduleTier, 3);
    const DuelState::Reward& real = state->getRealReward();
    EXPECT_EQ(real.redCredits, 4);
    EXPECT_EQ(real.duelTickets, 2);
    EXPECT_EQ(real.crystals, 8);
    EXPECT_EQ(real.resourceType, 1);
    EXPECT_EQ(real.resourceCount, 300);
    EXPECT_TRUE(real.isModule);
    EXPECT_EQ(real.moduleType, 1);
    EXPECT_EQ(real.moduleTier, 1);
    EXPECT_EQ(real.moduleLevel, 3);
    EXPECT_EQ(real.miniBoostType, 4);
    EXPECT_EQ(real.miniBoostTarget, 2);
    EXPECT_EQ(state->getReward().getId(), 7);

    // Bad indexes give the fallbacks, reported.
    EXPECT_STREQ(state->getPlayerId(-1), "");
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < mPlayers.size()"));
    EXPECT_EQ(state->getPlayerWins(4), 0);
    EXPECT_EQ(state->getRequiredUnitType(-1), 10);
    EXPECT_EQ(state->getRequiredUnitLevel(6), 0);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < mRequiredUnits.size()"));

    // Five sent, four held: the number counts as changed each time.
    ASSERT_TRUE(answer(s));
    EXPECT_TRUE(state->isPlayersChanged());
}

TEST_F(DuelTest, AnAnswerThatDoesNotParseChangesNothing) {
    pv::DuelStateInfo s = duelState(pv::PVP_DUEL_FINISHED);
    addPlayer(s, kOwn, true, 3);
    addPlayer(s, "rival", false);
    addItem(s, rw::CRYSTALS, 5);
    ASSERT_TRUE(answer(s));
    const int32_t wins = duels->getTotalWins();

    pv::DuelStateInfo broken = duelState(pv::PVP_DUEL_STARTED);
    addPlayer(broken, "other", true)->clear_value_7();  // a required field missing
    mLog->clear();
    EXPECT_FALSE(answer(broken));
    EXPECT_TRUE(mLog->contains("error in ParseFromArray(), response is mCurrentDuelStateHandle"));
    const std::string garbage = "\xff\xff\xff";
    EXPECT_FALSE(duels->applyStateAnswer(garbage.data(), static_cast<int>(garbage.size()), true));
    EXPECT_FALSE(duels->applyHistoryAnswer(garbage.data(), static_cast<int>(garbage.size())));
    EXPECT_FALSE(duels->isHistoryLoaded());

    DuelState* state = duels->getCurrentDuelState();
    EXPECT_EQ(state->getStatus(), DuelState::dsFinished);
    EXPECT_STREQ(state->getPlayerId(1), "rival");
    EXPECT_EQ(state->getReward().getId(), 7);
    EXPECT_EQ(state->getRealReward().crystals, 5);
    EXPECT_EQ(duels->getTotalWins(), wins);
}

TEST_F(DuelTest, AnUnknownWireStatusReadsAsNoDuel) {
    ASSERT_TRUE(answer(duelState(pv::PVP_DUEL_STATUS_2)));
    EXPECT_EQ(duels->getCurrentDuelStatus(), DuelState::dsNo);
    EXPECT_TRUE(mLog->asserted("!\"Unknown proto duel status!\""));
}

TEST_F(DuelTest, TheHistoryKeepsTheFirst24AndIsApartFromTheCurrentDuel) {
    pv::DuelHistory history;
    for (int i = 0; i < 30; ++i) {
        pv::DuelStateInfo* d = history.add_duels();
        *d = duelState(pv::PVP_DUEL_FINISHED);
        addPlayer(*d, kOwn, true, 1);
        addPlayer(*d, "rival" + std::to_string(i), false);
    }
    const std::string body = bytesOf(history);
    ASSERT_TRUE(duels->applyHistoryAnswer(body.data(), static_cast<int>(body.size())));
    EXPECT_TRUE(duels->isHistoryLoaded());
    ASSERT_EQ(duels->getDuelHistoryNum(), 24);
    EXPECT_STREQ(duels->getDuelHistory(23)->getPlayerId(1), "rival23");
    // Each entry is fresh: its result is counted once.
    EXPECT_EQ(duels->getDuelHistory(0)->getPlayerWins(0), 2);
    EXPECT_EQ(duels->getDuelHistory(24), nullptr);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < mDuelHistory.size()"));

    pv::DuelStateInfo current = duelState(pv::PVP_DUEL_STARTED);
    addPlayer(current, kOwn, false);
    ASSERT_TRUE(answer(current));
    EXPECT_STREQ(duels->getDuelHistory(0)->getPlayerId(1), "rival0");
    EXPECT_EQ(duels->getDuelHistory(0)->getStatus(), DuelState::dsFinished);

    // An empty history empties it.
    const std::string empty = bytesOf(pv::DuelHistory());
    ASSERT_TRUE(duels->applyHistoryAnswer(empty.data(), static_cast<int>(empty.size())));
    EXPECT_EQ(duels->getDuelHistoryNum(), 0);
}

TEST_F(DuelTest, AClearThatCouldNotBeSentLeavesTheDuel) {
    pv::DuelStateInfo s = duelState(pv::PVP_DUEL_FINISHED);
    addPlayer(s, kOwn, true);
    addItem(s, rw::CRYSTALS, 5);
    ASSERT_TRUE(answer(s));
    // No request client runs here: the clear cannot be queued.
    duels->requestClear();
    EXPECT_TRUE(mLog->asserted("mClearHandle != GS_HANDLE_INVALID"));
    EXPECT_FALSE(duels->isClearPending());
    EXPECT_EQ(duels->getCurrentDuelStatus(), DuelState::dsFinished);
    EXPECT_EQ(duels->getCurrentDuelState()->getStatus(), DuelState::dsFinished);
}

TEST_F(DuelTest, AnswersReachOnlyThePendingRequestAndOnlyTakenOnesReachTheScripts) {
    gTakenPaths.clear();
    GSProtocol::setRequestHook(&takeRequest);
    mBase->getResourceWS().grant(gameAPI::ResourceWS::rwsDuelTicket, 3);
    duels->requestSearch();
    duels->requestSearch();
    ASSERT_TRUE(duels->isSearchPending());
    EXPECT_EQ(gTakenPaths, std::vector<std::string>{"proto_gs_api/pvp_duel/search"});

    pv::DuelStateInfo started = duelState(pv::PVP_DUEL_STARTED);
    addPlayer(started, kOwn, false);
    addPlayer(started, "rival", false);
    const std::string body = bytesOf(started);
    GSResponseInfo info;
    info.request = &gTaken;
    info.status = sFailed;
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    EXPECT_FALSE(duels->isSearchPending());
    EXPECT_TRUE(mLog->contains("response isn't completed, response is mDuelStateHandle."));
    // A completed answer that does not parse is logged alone too.
    duels->requestSearch();
    info.status = sCompleted;
    const std::string broken("\x08\x04", 2);
    info.data = reinterpret_cast<const uint8_t*>(broken.data());
    info.dataSize = static_cast<uint32_t>(broken.size());
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    EXPECT_FALSE(duels->isSearchPending());
    EXPECT_TRUE(mLog->contains("error in ParseFromArray(), response is mCurrentDuelStateHandle."));
    EXPECT_EQ(mView.count("onCurrentDuelStateLoaded"), 0);
    EXPECT_EQ(duels->getCurrentDuelStatus(), DuelState::numDuelStatus);
    EXPECT_EQ(tickets(), 3u);

    duels->requestSearch();
    info.data = reinterpret_cast<const uint8_t*>(body.data());
    info.dataSize = static_cast<uint32_t>(body.size());
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    EXPECT_TRUE(mView.called("onCurrentDuelStateLoaded(true)"));
    EXPECT_EQ(duels->getCurrentDuelStatus(), DuelState::dsStarted);
    EXPECT_EQ(tickets(), 2u);
    // An answer nobody waits for changes nothing.
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    EXPECT_EQ(tickets(), 2u);
    EXPECT_EQ(mView.count("onCurrentDuelStateLoaded"), 1);
    GSProtocol::setRequestHook(nullptr);
}

TEST_F(DuelTest, WaitTimeAndTheMinimumHeadquartersLevel) {
    pv::DuelStateInfo s = duelState(pv::PVP_DUEL_NONE);
    const int64_t now = GSProtocol::getServerTimeCurrent();
    s.set_wait_timestamp(static_cast<uint32_t>(now + 100000));
    ASSERT_TRUE(answer(s));
    EXPECT_GT(duels->getWaitTime(), 90000);
    EXPECT_LE(duels->getWaitTime(), 100000);
    s.set_wait_timestamp(static_cast<uint32_t>(now - 100));
    ASSERT_TRUE(answer(s));
    EXPECT_EQ(duels->getWaitTime(), 0);

    EXPECT_EQ(DuelInfo::getInfo_minHQLevel(), 15);
    EXPECT_TRUE(mLog->asserted("elem.isValid()"));
    useDocumentText(gameAPI::cfg::docPvpDuel,
                    "<plist version=\"1.0\"><dict><key>hq_required</key><integer>7</integer></dict></plist>");
    EXPECT_EQ(DuelInfo::getInfo_minHQLevel(), 7);
}

}  // namespace
