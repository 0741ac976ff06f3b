// A scripted, seeded attack of our own battle scripts recorded against the test game
// server through the attack session's own flow: the base to attack is the server's answer,
// the session goes through preview, loading and start, the record goes up in "attack_log"
// slices of the action batches, and the session's finish closes the match. The stored
// record comes back through the replay request and is played on the base of that answer:
// headless, it ends in the state the record carries, finishes once, sends no attack
// request, and runs through the same step hashes at any frame rate.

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
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/battle/replay_bridge.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/local_server/starting_base.h"

namespace {

using scripted_battle::Outcome;
using scripted_battle::Plan;

constexpr const char* kAttack = "proto_gs_api/star_base/attack";

using gameAPI::AttackInfo;

constexpr int32_t kUnitTypes = 10;
constexpr int32_t kUnits = 60;
constexpr int32_t kTechTypes[] = {0, 2, 4, 3, 5};

// A battle on the base of `answer`, seeded as the game seeds it: from the id of the
// player whose base it is, which the attack and its replay both know.
Plan planFor(const std::string& answer) {
    Plan plan;
    plan.units = kUnits;
    plan.seconds = 24;
    plan.arrival = 10.0;
    plan.answer = answer;
    game_logic::profile_data::ProfileData shown;
    EXPECT_TRUE(shown.ParseFromString(answer));
    plan.seed = live_battle::seedFor(shown.player_id().c_str());
    return plan;
}

// The attacker's side the server answers with: a group of each unit type and of each
// technology the schedule uses, so that a record's group names its type.
game_logic::profile_data::AttackModeData army(int32_t units) {
    game_logic::profile_data::AttackModeData attack = local_server::attackerArmy();
    attack.clear_star_ports();
    attack.clear_own_units();
    for (int32_t type = 0; type < kUnitTypes; ++type) {
        game_logic::units::UnitAttack* group = attack.add_own_units();
        group->set_unit_type(static_cast<game_logic::units::UnitType>(type + 1));
        group->set_count(uint32_t(units));
        group->set_level(0);
    }
    for (int32_t type : kTechTypes) {
        game_logic::technology::TechnologyAttack* group = attack.add_technologies();
        group->set_tech_type(static_cast<game_logic::technology::TechnologyType>(type + 1));
        group->set_count(1);
        group->set_level(0);
    }
    return attack;
}

AttackInfo& session() { return *gameAPI::gStarBase->getAttackInfoPtr(); }

// The session's states as event 137 announced them.
struct StatusEvents {
    static inline std::vector<int32_t> seen;
    static void onEvent(uint8_t, void*) { seen.push_back(gameAPI::gStarBase ? session().getStatus() : -1); }
    StatusEvents() {
        seen.clear();
        EventManager::instance()->registerCallback(EVENT_ATTACK_STATUS_CHANGED, &onEvent);
    }
    ~StatusEvents() { EventManager::instance()->unregisterListener(EVENT_ATTACK_STATUS_CHANGED, nullptr, &onEvent); }
};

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
        GSProtocol::Sources sources;
        sources.accountId = [] { return "acct-roundtrip"; };
        test::startRequestEngine(server, sources);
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

    // One request on the game-API queue, behind the action batches; `done` gets its answer.
    bool send(const std::string& path, const gs_protocol::KeyValues& params, GSCompletion done) {
        return GSProtocol::makeRequestImpl(path.c_str(), params, mQueue, std::move(done)) != GS_HANDLE_INVALID;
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
              const std::function<void(Client&, scripted_battle::Battle&)>& during,
              const std::function<void(Client&)>& after) {
    scripted_battle::Battle battle(scripted_battle::replayData(), plan);
    EXPECT_TRUE(battle.ready());
    if (!battle.ready()) return {};
    Client client(server);
    EXPECT_TRUE(client.ok());
    if (!client.ok()) return {};
    during(client, battle);
    const uint64_t steps = uint64_t(plan.seconds) * battle::kStepsPerSecond;
    Outcome out;
    battle.at(double(plan.seconds), [&] { out = battle.outcome(); });
    for (int32_t frame = 0; battle.stepCount() <= steps; ++frame) battle.frame(frames(frame));
    out.hashes.assign(battle.stepHashes().begin(), battle.stepHashes().begin() + int64_t(steps));
    after(client);
    return out;
}

// One request answered by the server with no battle around it (the search that finds the
// base to attack): the request client on an update manager of its own.
std::string fetch(const test::GsTestServer& server, const std::string& path) {
    EventManager::instance()->setEnabled(true);
    vary::init();
    std::string data;
    {
        Client client(server);
        EXPECT_TRUE(client.ok());
        const Reply reply = client.ok() ? client.call(path) : Reply();
        EXPECT_EQ(reply.status, sCompleted) << path << " " << reply.errorTitle;
        data = reply.data;
    }
    vary::shutdown();
    return data;
}

// What the game's profile module does for the session's start and finish, on the test's
// request client: the session's own keys go to the server, and the answers come back as
// events 133 and 134.
struct Transport final : gameAPI::NullProfileRequests {
    static inline Client* client = nullptr;
    static inline int starts = 0;
    static inline int finishes = 0;

    static void install(Client& c) {
        static Transport transport;
        client = &c;
        starts = finishes = 0;
        gameAPI::setProfileRequests(&transport);
    }
    static void uninstall() {
        gameAPI::setProfileRequests(nullptr);
        client = nullptr;
    }

    bool requestAttackStart(int32_t port) override {
        ++starts;
        gs_protocol::KeyValues params;
        gs_protocol::add(params, "player_id", gameAPI::gStarBase->getPlayerId());
        gs_protocol::addInt32(params, "star_port_build_id", port);
        return client->send(std::string(kAttack) + "/enter", params, [](const GSResponseInfo& info) {
            EXPECT_EQ(info.status, sCompleted) << (info.errorTitle ? info.errorTitle : "");
            if (info.status == sCompleted)
                EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
            else
                EventManager::instance()->sendEvent(EVENT_SERVER_ERROR, const_cast<GSResponseInfo*>(&info));
        });
    }
    bool requestAttackFinish(bool suka, const char* stats, const char* saved, const char* reason,
                             int32_t time) override {
        ++finishes;
        gs_protocol::KeyValues params;
        gs_protocol::addFlag(params, "suka", suka);
        if (stats && *stats) gs_protocol::add(params, "stats", stats);
        gs_protocol::addInt32(params, "battle_time", time);
        if (saved && *saved) gs_protocol::add(params, "saved_units", saved);
        if (reason && *reason) gs_protocol::add(params, "end_reason", reason);
        return client->send(std::string(kAttack) + "/finish", params, [](const GSResponseInfo& info) {
            EventManager::instance()->sendEvent(EVENT_ATTACK_FINISHED, const_cast<GSResponseInfo*>(&info));
        });
    }
};

// The events of the session's flow: how often 76, 133 and 134 came, and the state after
// each 137.
struct Observed {
    static inline int loaded = 0, started = 0, finished = 0;
    static inline std::vector<int32_t> states;
    static void onEvent(uint8_t id, void*) {
        switch (id) {
            case EVENT_RESOURCE_LOADING_FINISHED: ++loaded; break;
            case EVENT_ATTACK_STARTED: ++started; break;
            case EVENT_ATTACK_FINISHED: ++finished; break;
            case EVENT_ATTACK_STATUS_CHANGED: states.push_back(gameAPI::gStarBase ? session().getStatus() : -1); break;
            default: break;
        }
    }
    static constexpr uint8_t kIds[] = {EVENT_RESOURCE_LOADING_FINISHED, EVENT_ATTACK_STARTED, EVENT_ATTACK_FINISHED,
                                       EVENT_ATTACK_STATUS_CHANGED};
    Observed() {
        loaded = started = finished = 0;
        states.clear();
        for (uint8_t id : kIds) EventManager::instance()->registerCallback(id, &onEvent);
    }
    ~Observed() {
        for (uint8_t id : kIds) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
    }
};

// The scripts' replay listener with its end counted.
class CountingListener : public gameAPI::AttackListener {
public:
    static inline int finished = 0;
    void replayFinished() override {
        ++finished;
        // Deletes this listener.
        AttackListener::replayFinished();
    }
    // Takes the place of the listener the scripts set up.
    static void replaceTheScripts() {
        finished = 0;
        replay_bridge::shutdownReplayListener();
        gameAPI::gAttackListener = new CountingListener();
        session().getAttackLogPtr()->setReplayListener(gameAPI::gAttackListener);
        gIsReplayPlaying = true;
    }
};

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
        const std::string base = scripted_battle::battleBase(scripted_battle::replayData());
        game_logic::profile_data::ProfileData target;
        EXPECT_TRUE(!base.empty() && target.ParseFromString(base));
        target.set_player_id("local-defender");
        attacks->setTarget(target, army(kUnits));
    }
    static void TearDownTestSuite() {
        delete attacks;
        delete server;
    }

    // The live attack, once: found, previewed, started, fought, finished by the session
    // and fetched back.
    struct Live {
        Outcome outcome;
        test::StoredMatch stored;
        std::string matchId;
        int32_t battleTime = -1;
        int starts = 0, finishes = 0;
        int loaded = 0, started = 0, finished = 0;
        std::vector<int32_t> states;
        std::string replayAnswer;
        std::string replayed;  // the replay answer's record
    };
    static const Live& live() {
        static const Live l = [] {
            Live l;
            const std::string answer = fetch(*server, std::string(kAttack) + "/search");
            Plan plan = planFor(answer);
            plan.record = true;
            std::optional<Observed> observed;
            l.outcome = fight(
                *server, plan, scripted_battle::fixedRate(1.f / 30.f),
                [&](Client& client, scripted_battle::Battle& battle) {
                    EXPECT_EQ(session().getStatus(), AttackInfo::sInited);
                    Transport::install(client);
                    observed.emplace();
                    EXPECT_TRUE(session().startPreview());
                    EXPECT_TRUE(session().goToBattle());
                    // The scripts have loaded the battle scene.
                    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
                    EXPECT_TRUE(client.pump([] { return session().getStatus() != AttackInfo::sGoingToBattle; }));
                    EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
                    battle.at(double(plan.seconds), [] { EXPECT_TRUE(session().finishBattle("surrender")); });
                },
                [&](Client& client) {
                    // The seal's forced send carries the last slices; the finish goes behind it.
                    EXPECT_TRUE(client.pump([] { return session().getStatus() == AttackInfo::sFinished; }));
                    l.matchId = session().getMatchLogPtr()->getMatchId();
                    l.battleTime = session().getBattleTime();
                    l.starts = Transport::starts;
                    l.finishes = Transport::finishes;
                    Transport::uninstall();
                    l.loaded = Observed::loaded;
                    l.started = Observed::started;
                    l.finished = Observed::finished;
                    l.states = Observed::states;
                    observed.reset();
                    const Reply replay = client.call(std::string(kAttack) + "/replay", keys({{"match_id", l.matchId}}));
                    EXPECT_EQ(replay.status, sCompleted) << replay.errorTitle;
                    l.replayAnswer = replay.data;
                    game_logic::profile_data::ProfileData shown;
                    EXPECT_TRUE(shown.ParseFromString(replay.data));
                    EXPECT_EQ(shown.mode(), game_logic::profile_data::MODE_REPLAY);
                    l.replayed = shown.replay_mode_data().log_data();
                });
            if (std::optional<test::StoredMatch> m = attacks->find(l.matchId)) l.stored = *m;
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

    // The replay on the base of the server's replay answer, taken through the session's
    // preview and battle; the states its event 137 announced and the listener's ends.
    struct Seen {
        std::vector<int32_t> states;
        int finished = -1;
    };
    Outcome replay(const scripted_battle::Frames& frames, Seen* seen = nullptr) {
        Plan plan = planFor(live().replayAnswer);
        // Playback starts two seconds in; a few more let the record's end arrive.
        plan.seconds += 4;
        const int before = attackRequests();
        std::optional<Observed> observed;
        Outcome out = fight(
            *server, plan, frames,
            [&](Client&, scripted_battle::Battle&) {
                EXPECT_EQ(session().getStatus(), AttackInfo::sInited);
                CountingListener::replaceTheScripts();
                observed.emplace();
                EXPECT_TRUE(session().startPreview());
                EXPECT_TRUE(session().goToBattle());
                EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
            },
            [&](Client& client) {
                client.pump([] { return false; }, 100);
                if (seen) *seen = {Observed::states, CountingListener::finished};
                observed.reset();
            });
        EXPECT_EQ(attackRequests(), before) << "a replay asks the server nothing";
        return out;
    }

    static test::GsTestServer* server;
    static test::AttackServer* attacks;
};

test::GsTestServer* AttackRoundTrip::server = nullptr;
test::AttackServer* AttackRoundTrip::attacks = nullptr;

TEST_F(AttackRoundTrip, TheSessionsOwnFlowUploadsTheSealedRecordInSlices) {
    const Live& l = live();
    // Preview, battle request, battle, finishing, result: each state announced once.
    EXPECT_EQ(l.states, (std::vector<int32_t>{AttackInfo::sPreview, AttackInfo::sGoingToBattle, AttackInfo::sBattle,
                                              AttackInfo::sFinishing, AttackInfo::sFinished}));
    EXPECT_EQ(l.loaded, 1);
    EXPECT_EQ(l.started, 1);
    EXPECT_EQ(l.finished, 1);
    EXPECT_EQ(l.starts, 1);
    EXPECT_EQ(l.finishes, 1);
    ASSERT_GT(l.outcome.record.size(), 44u);
    EXPECT_EQ(l.outcome.scriptErrors, 0);
    EXPECT_GT(l.outcome.buildingsDestroyed, 0) << "a battle worth comparing";
    EXPECT_FALSE(l.matchId.empty());
    EXPECT_GT(l.stored.slices.size(), 1u) << "uploaded in slices as the battle ran";
    EXPECT_EQ(l.stored.record, l.outcome.record);
    EXPECT_EQ(l.stored.sealProblem, "");
    EXPECT_EQ(l.stored.endReason, "surrender");
    EXPECT_EQ(l.stored.battleTime, l.battleTime);
    EXPECT_EQ(l.replayed, l.outcome.record);
    EXPECT_TRUE(attacks->problems().empty());
}

TEST_F(AttackRoundTrip, TheFetchedReplayEndsInTheLiveBattlesStateAndFinishesOnce) {
    const Live& l = live();
    ASSERT_FALSE(l.replayed.empty());
    Seen seen;
    const Outcome played = replay(scripted_battle::fixedRate(1.f / 30.f), &seen);
    EXPECT_EQ(played.scriptErrors, 0);
    EXPECT_EQ(played.healthPercents, l.outcome.healthPercents);
    EXPECT_EQ(played.destroyedPercent, l.outcome.destroyedPercent);
    EXPECT_EQ(played.attackers, l.outcome.attackers);
    EXPECT_EQ(played.battleTimer, l.outcome.battleTimer);
    // The record's end came once, finished the session and took the listener away.
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(seen.states, (std::vector<int32_t>{AttackInfo::sPreview, AttackInfo::sGoingToBattle, AttackInfo::sBattle,
                                            AttackInfo::sFinishing, AttackInfo::sFinished}));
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
