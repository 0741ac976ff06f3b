// A scripted, seeded attack of our own battle scripts recorded against the test game
// server: the record goes up in "attack_log" slices of the action batches, the finish
// closes the match, and the stored record comes back through the replay request. Played
// headless, the replay ends in the state the record carries, sends no attack request, and
// runs through the same step hashes at any frame rate.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/stream/quv_curl.h"
#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/replay_bridge.h"
#include "sources/tools/lua_support/StarBaseSupport.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/local_server/starting_base.h"

namespace {

using scripted_battle::Outcome;
using scripted_battle::Plan;

constexpr const char* kAttack = "proto_gs_api/star_base/attack";

scripted_battle::DataPaths paths() {
    return {KORVESSA_DATA_DIR, BATTLE_DATA_DIR, STARBASE_DATA_DIR, std::string(STARBASE_BIN_DIR) + "/own_base.bin"};
}

void registerScripts() {
    static const bool done = (registerStarBaseSupportExports(), true);
    (void)done;
}

Plan livePlan() {
    Plan plan;
    plan.units = 60;
    plan.seconds = 24;
    plan.arrival = 10.0;
    plan.record = true;
    return plan;
}

struct Reply {
    bool done = false;
    int status = -1;
    std::string errorTitle;
    std::string data;
};

// The request client on loopback beside one battle's world: made after the world, whose
// model start owns the update manager, and gone before it. Its frames run only the
// request client, so waiting on the server moves nothing of the battle.
class Client {
public:
    explicit Client(const test::GsTestServer& server) {
        QueueParams params;
        params.capacity = 16;
        params.maxStep = 1.0f;
        params.name = "ENGINE_VARY_APP_QUEUE";
        gDefaultManager->createQueue(0, &params);
        quv_time::init();
        task::init();
        GSProtocol::Sources sources;
        sources.accountId = [] { return "acct-roundtrip"; };
        test::pointClientAt(server, sources);
        mOk = GSProtocol::init();
        EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
        mQueue = mOk ? GSProtocol::createQueue(32, 45, 4) : GS_QUEUE_INVALID;
        gameAPI::protocol::setGameAPIQueue(mQueue);
        gameAPI::protocol::setActionsUrl((std::string(kAttack) + "/apply_actions").c_str());
    }
    ~Client() {
        gameAPI::protocol::setGameAPIQueue(GS_QUEUE_INVALID);
        if (mOk) GSProtocol::shutdown();
        GSProtocol::setSources({});
        gPlatformCallbacks.getParam = nullptr;
        test::pumpUntil([] { return quv_curl::numActiveHandles() == 0; }, {.maxSteps = 20000, .frame = task::update});
        task::shutdown();
        quv_time::shutdown();
        gDefaultManager->destroyQueue(0);
    }
    bool ok() const { return mOk && mQueue != GS_QUEUE_INVALID; }

    bool pump(const std::function<bool()>& done, int maxSteps = 30000) {
        return test::pumpUntil(done, {.maxSteps = maxSteps, .frame = [] {
                                          task::update();
                                          GSProtocol::startRequest(0.01f);
                                      }});
    }

    // One request on the game-API queue, behind the action batches, answered.
    Reply call(const std::string& path, const gs_protocol::KeyValues& params = {}) {
        auto reply = std::make_shared<Reply>();
        GSRequest* request = GSProtocol::makeRequestImpl(path.c_str(), params, mQueue, [reply](const GSResponseInfo& info) {
            reply->done = true;
            reply->status = info.status;
            if (info.errorTitle) reply->errorTitle = info.errorTitle;
            if (info.data) reply->data.assign(reinterpret_cast<const char*>(info.data), info.dataSize);
        });
        EXPECT_NE(request, GS_HANDLE_INVALID) << path;
        if (request != GS_HANDLE_INVALID) EXPECT_TRUE(pump([reply] { return reply->done; })) << path;
        return *reply;
    }

private:
    bool mOk = false;
    GSQueue* mQueue = GS_QUEUE_INVALID;
};

// A battle of `plan` stepped at `frames` with the client up beside it; `during` runs with
// the world and the client before the first frame, `after` once the compared steps ran.
Outcome fight(const test::GsTestServer& server, const Plan& plan, const scripted_battle::Frames& frames,
              const std::function<void(Client&)>& during, const std::function<void(Client&)>& after) {
    registerScripts();
    scripted_battle::Battle battle(paths(), plan);
    EXPECT_TRUE(battle.ready());
    if (!battle.ready()) return {};
    Client client(server);
    EXPECT_TRUE(client.ok());
    if (!client.ok()) return {};
    during(client);
    const uint64_t steps = uint64_t(plan.seconds) * battle::kStepsPerSecond;
    Outcome out;
    battle.at(double(plan.seconds), [&] { out = battle.outcome(); });
    for (int32_t frame = 0; battle.stepCount() <= steps; ++frame) battle.frame(frames(frame));
    out.hashes.assign(battle.stepHashes().begin(), battle.stepHashes().begin() + int64_t(steps));
    after(client);
    return out;
}

gs_protocol::KeyValues keys(std::initializer_list<std::pair<const char*, std::string>> values) {
    gs_protocol::KeyValues kv;
    for (const auto& [key, value] : values)
        gs_protocol::add(kv, key, unsigned(strlen(key)), value.data(), unsigned(value.size()));
    return kv;
}

class AttackRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new test::GsTestServer();
        attacks = new test::AttackServer(*server);
        local_server::answerAttacks(*attacks);
    }
    static void TearDownTestSuite() {
        delete attacks;
        delete server;
    }

    // The live attack, once: searched, entered, fought, finished and fetched back.
    struct Live {
        Outcome outcome;
        test::StoredMatch stored;
        game_logic::pvp_match::PVPMatch result;
        std::string replayed;  // the replay answer's record
    };
    static const Live& live() {
        static const Live l = [] {
            Live l;
            l.outcome = fight(
                *server, livePlan(), scripted_battle::fixedRate(1.f / 30.f),
                [](Client& client) {
                    EXPECT_EQ(client.call(std::string(kAttack) + "/search").status, sCompleted);
                    const Reply enter = client.call(std::string(kAttack) + "/enter",
                                                    keys({{"player_id", "local-defender"}}));
                    EXPECT_EQ(enter.status, sCompleted) << enter.errorTitle;
                },
                [&l](Client& client) {
                    // The seal's forced send carries the last slices; the finish goes behind it.
                    int32_t seconds = livePlan().seconds;
                    std::string battleTime(4, '\0');
                    memcpy(battleTime.data(), &seconds, 4);
                    const Reply finish = client.call(std::string(kAttack) + "/finish",
                                                     keys({{"suka", std::string(1, '\0')},
                                                           {"battle_time", battleTime},
                                                           {"end_reason", "time_out"}}));
                    EXPECT_EQ(finish.status, sCompleted) << finish.errorTitle;
                    EXPECT_TRUE(l.result.ParseFromString(finish.data));
                    const Reply replay = client.call(std::string(kAttack) + "/replay",
                                                     keys({{"match_id", l.result.match_id()}}));
                    EXPECT_EQ(replay.status, sCompleted) << replay.errorTitle;
                    game_logic::profile_data::ProfileData shown;
                    EXPECT_TRUE(shown.ParseFromString(replay.data));
                    EXPECT_EQ(shown.mode(), game_logic::profile_data::MODE_REPLAY);
                    l.replayed = shown.replay_mode_data().log_data();
                });
            if (std::optional<test::StoredMatch> m = attacks->find(l.result.match_id())) l.stored = *m;
            return l;
        }();
        return l;
    }

    static int attackRequests() {
        int n = 0;
        for (const test::ReceivedRequest& r : server->received())
            n += r.path.rfind(std::string(kAttack) + "/", 0) == 0;
        return n;
    }

    Outcome replay(const scripted_battle::Frames& frames) {
        Plan plan = livePlan();
        plan.record = false;
        plan.replay = live().replayed;
        // Playback starts two seconds in; a few more let the record's end arrive.
        plan.seconds = livePlan().seconds + 4;
        const int before = attackRequests();
        Outcome out = fight(*server, plan, frames, [](Client&) {},
                            [](Client& client) { client.pump([] { return false; }, 100); });
        EXPECT_EQ(attackRequests(), before) << "a replay asks the server nothing";
        return out;
    }

    static test::GsTestServer* server;
    static test::AttackServer* attacks;
};

test::GsTestServer* AttackRoundTrip::server = nullptr;
test::AttackServer* AttackRoundTrip::attacks = nullptr;

TEST_F(AttackRoundTrip, TheSlicesReceivedMakeTheSealedRecordOfTheBattle) {
    const Live& l = live();
    ASSERT_GT(l.outcome.record.size(), 44u);
    EXPECT_EQ(l.outcome.scriptErrors, 0);
    EXPECT_GT(l.outcome.buildingsDestroyed, 0) << "a battle worth comparing";
    EXPECT_GT(l.stored.slices.size(), 1u) << "uploaded in slices as the battle ran";
    EXPECT_EQ(l.stored.record, l.outcome.record);
    EXPECT_EQ(l.stored.sealProblem, "");
    EXPECT_EQ(l.stored.battleTime, livePlan().seconds);
    EXPECT_EQ(l.replayed, l.outcome.record);
    EXPECT_TRUE(attacks->problems().empty());
}

TEST_F(AttackRoundTrip, TheFetchedReplayEndsInTheLiveBattlesStateAndFinishesOnce) {
    const Live& l = live();
    ASSERT_FALSE(l.replayed.empty());
    const Outcome played = replay(scripted_battle::fixedRate(1.f / 30.f));
    EXPECT_EQ(played.scriptErrors, 0);
    EXPECT_EQ(played.healthPercents, l.outcome.healthPercents);
    EXPECT_EQ(played.destroyedPercent, l.outcome.destroyedPercent);
    EXPECT_EQ(played.attackers, l.outcome.attackers);
    EXPECT_EQ(played.battleTimer, l.outcome.battleTimer);
    // The record's finish took the listener away and gave the towers back.
    EXPECT_EQ(gameAPI::gAttackListener, nullptr);
    EXPECT_FALSE(gIsReplayPlaying);
}

TEST_F(AttackRoundTrip, TwoReplaysAtOtherFrameRatesRunThroughTheSameSteps) {
    ASSERT_FALSE(live().replayed.empty());
    const Outcome first = replay(scripted_battle::fixedRate(1.f / 30.f));
    ASSERT_FALSE(first.hashes.empty());
    for (const scripted_battle::Frames& frames : {scripted_battle::fixedRate(1.f / 60.f), scripted_battle::jittered()}) {
        const Outcome again = replay(frames);
        ASSERT_EQ(again.hashes.size(), first.hashes.size());
        for (size_t i = 0; i < first.hashes.size(); ++i)
            ASSERT_EQ(again.hashes[i], first.hashes[i]) << "first different step " << i + 1;
    }
}

}  // namespace
