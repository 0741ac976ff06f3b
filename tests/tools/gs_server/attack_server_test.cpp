// The test server's attack side, driven over HTTPS by the client's own request code: a base
// to attack, the attack's start and finish with the record uploaded in the action batches,
// the replay of the stored match, the match-log lists and the recreation of lost units.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/simple_string.h"
#include "gs_protocol.pb.h"
#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/GameFiles.h"
#include "tests/support/NetworkFixture.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/local_server/starting_base.h"
#include "tools/tools.h"
#include "user_actions.pb.h"

namespace {

namespace pd = game_logic::profile_data;
namespace pm = game_logic::pvp_match;
namespace profile = gameAPI::profile;

constexpr const char* kAttack = "proto_gs_api/star_base/attack";

void putLE(std::string& out, uint32_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::string int32Bytes(int32_t v) {
    std::string s;
    putLE(s, static_cast<uint32_t>(v), 4);
    return s;
}

// A record as the client's recorder leaves it: header, a main-army spawn at (5, -3), the
// finish and the seal.
std::string sealedRecord() {
    std::string r(1, '\x12');
    const float timer = 180.0f;
    uint32_t bits = 0;
    memcpy(&bits, &timer, 4);
    putLE(r, bits, 4);
    r += '\x02';
    r += '\x00';
    putLE(r, 5, 2);
    putLE(r, static_cast<uint16_t>(-3), 2);
    r += '\x0c';
    r += '\x0e';
    simple_string<33> hex;
    tools::md5Hex(r.data(), static_cast<int>(r.size()), hex);
    putLE(r, static_cast<uint32_t>(r.size()), 4);
    r.append(hex.c_str(), 32);
    r += '\0';
    return r;
}

struct Param {
    std::string key, value;
};

gs_protocol::KeyValues keys(const std::vector<Param>& params) {
    gs_protocol::KeyValues kv;
    for (const Param& p : params)
        gs_protocol::add(kv, p.key.c_str(), static_cast<unsigned>(p.key.size()), p.value.data(),
                         static_cast<unsigned>(p.value.size()));
    return kv;
}

class AttackServerTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        accountId = "acct-attacker";
        ASSERT_TRUE(startClient());
        attacks = std::make_unique<test::AttackServer>(*server);
        local_server::answerAttacks(*attacks);
    }
    void TearDown() override {
        attacks.reset();
        NetworkTest::TearDown();
    }

    test::FinishedEvent call(const std::string& path, const std::vector<Param>& params = {}) {
        GSRequest* request = make(path.c_str(), keys(params));
        EXPECT_TRUE(pumpUntilFinished(request)) << path;
        const test::FinishedEvent* finished = finishedOf(request);
        return finished ? *finished : test::FinishedEvent{};
    }

    // A batch of actions, each with its index, as the action queue sends them.
    test::FinishedEvent batch(const std::vector<game_logic::user_actions::StarBaseUserAction>& actions) {
        std::vector<Param> params;
        for (const auto& a : actions) params.push_back({"action", a.SerializeAsString()});
        return call(std::string(kAttack) + "/apply_actions", params);
    }

    static game_logic::user_actions::StarBaseUserAction action(const char* name, uint32_t index) {
        game_logic::user_actions::StarBaseUserAction a;
        a.set_name(name);
        a.set_time(1000);
        a.set_action_index(index);
        return a;
    }
    static void intArg(game_logic::user_actions::StarBaseUserAction& a, const char* name, int32_t v) {
        auto* arg = a.add_args();
        arg->set_name(name);
        arg->set_int_value(v);
        arg->set_data(int32Bytes(v));
    }
    static game_logic::user_actions::StarBaseUserAction slice(uint32_t index, const std::string& bytes) {
        auto a = action("attack_log", index);
        auto* arg = a.add_args();
        arg->set_name("data");
        arg->set_data(bytes);
        return a;
    }

    // Search, start and the given batches; the finish answer.
    test::FinishedEvent fight(const std::vector<std::vector<game_logic::user_actions::StarBaseUserAction>>& batches,
                              int32_t battleTime = 42) {
        EXPECT_EQ(call(std::string(kAttack) + "/search").status, sCompleted);
        EXPECT_EQ(call(std::string(kAttack) + "/enter",
                       {{"player_id", "local-defender"}, {"star_port_build_id", int32Bytes(101)}})
                      .status,
                  sCompleted);
        for (const auto& b : batches) EXPECT_EQ(batch(b).status, sCompleted);
        return call(std::string(kAttack) + "/finish", {{"suka", std::string(1, '\1')},
                                                       {"stats", "shots=3"},
                                                       {"battle_time", int32Bytes(battleTime)},
                                                       {"saved_units", "marines:18"},
                                                       {"end_reason", "time_out"}});
    }

    std::unique_ptr<test::AttackServer> attacks;
};

TEST_F(AttackServerTest, AFoughtMatchIsStoredAnsweredReplayedListedAndItsUnitsRecreatedOnce) {
    const std::string record = sealedRecord();
    auto spawn1 = action("unit_spawn", 0), spawn2 = action("unit_spawn", 1);
    intArg(spawn1, "type", 1);
    intArg(spawn2, "type", 1);
    auto progress = action("attack_progress", 3);
    intArg(progress, "total_destroyed_persent", 60);
    intArg(progress, "hq_destroyed", 1);
    const test::FinishedEvent finish =
        fight({{spawn1, spawn2, slice(2, record.substr(0, 10)), progress}, {slice(4, record.substr(10))}});
    ASSERT_EQ(finish.status, sCompleted) << finish.errorTitle;

    pm::PVPMatch result;
    ASSERT_TRUE(result.ParseFromString(finish.data)) << "every required field is there";
    ASSERT_EQ(attacks->matches().size(), 1u);
    const test::StoredMatch stored = attacks->matches()[0];
    EXPECT_EQ(result.match_id(), stored.id);
    EXPECT_FALSE(stored.id.empty());
    EXPECT_EQ(result.destroyed_percent(), 60u);
    EXPECT_EQ(result.num_stars(), 2u) << "half the base and the headquarters";
    EXPECT_EQ(result.num_trophies(), 20) << "trophies for two stars";
    EXPECT_TRUE(result.attacker_win());
    EXPECT_EQ(result.attacker_player_id(), "local-player");
    EXPECT_EQ(result.defenser_player_id(), "local-defender");
    ASSERT_EQ(result.spawned_units_size(), 1);
    EXPECT_EQ(result.spawned_units(0).unit_type(), game_logic::units::UNIT_SPACE_MARINE);
    EXPECT_EQ(result.spawned_units(0).count(), 2u);
    ASSERT_EQ(result.saved_units_size(), 2);
    EXPECT_EQ(result.saved_units(0).count(), 18u);
    EXPECT_EQ(result.saved_units(1).count(), 5u);
    EXPECT_TRUE(result.can_recreate_units());

    EXPECT_EQ(stored.slices.size(), 2u);
    EXPECT_EQ(stored.record, record) << "the slices in order make the record";
    EXPECT_EQ(stored.sealProblem, "");
    EXPECT_TRUE(stored.suka);
    EXPECT_EQ(stored.battleTime, 42);
    EXPECT_EQ(stored.stats, "shots=3");
    EXPECT_EQ(stored.savedUnitsText, "marines:18");
    EXPECT_EQ(stored.endReason, "time_out");
    EXPECT_EQ(stored.starPortBuildId, 101);
    EXPECT_TRUE(attacks->problems().empty());

    const test::FinishedEvent replay = call(std::string(kAttack) + "/replay", {{"match_id", stored.id}});
    ASSERT_EQ(replay.status, sCompleted) << replay.errorTitle;
    pd::ProfileData shown;
    ASSERT_TRUE(shown.ParseFromString(replay.data));
    EXPECT_EQ(shown.mode(), pd::MODE_REPLAY);
    EXPECT_EQ(shown.player_id(), "local-defender");
    EXPECT_EQ(shown.replay_mode_data().log_data(), record);
    EXPECT_EQ(shown.attack_mode_data().own_units_size(), 2);

    for (const auto& [type, count] : {std::pair{"attack", 1}, std::pair{"defence", 0}}) {
        const test::FinishedEvent list = call("proto_gs_api/star_base/owner/match_log", {{"log_type", type}});
        ASSERT_EQ(list.status, sCompleted) << type;
        pm::PVPMatchLog log;
        ASSERT_TRUE(log.ParseFromString(list.data)) << type;
        ASSERT_EQ(log.matches_size(), count) << type;
        if (count) EXPECT_EQ(log.matches(0).match_id(), stored.id);
    }

    const std::string recreate = std::string(kAttack) + "/recreate_spawn_units_instantly";
    EXPECT_EQ(call(recreate, {{"match_id", stored.id}}).status, sCompleted);
    const test::FinishedEvent again = call(recreate, {{"match_id", stored.id}});
    EXPECT_NE(again.status, sCompleted);
    EXPECT_EQ(again.errorTitle, "CANNOT_RECREATE");
    EXPECT_EQ(attacks->find(stored.id)->recreations, std::vector<std::string>{"recreate_spawn_units_instantly"});
}

TEST_F(AttackServerTest, ARecordWhoseSealFailsIsKeptWithTheReasonAndNeverReplayed) {
    std::string record = sealedRecord();
    record[7] ^= 0x01;  // one payload bit: the digest no longer fits
    const test::FinishedEvent finish = fight({{slice(0, record)}});
    ASSERT_EQ(finish.status, sCompleted) << "the battle's result is still answered";
    const test::StoredMatch stored = attacks->matches().at(0);
    EXPECT_NE(stored.sealProblem.find("MD5"), std::string::npos) << stored.sealProblem;

    const test::FinishedEvent replay = call(std::string(kAttack) + "/replay", {{"match_id", stored.id}});
    EXPECT_NE(replay.status, sCompleted);
    EXPECT_EQ(replay.errorTitle, "REPLAY_BROKEN");
}

TEST(AttackServerSeal, EachBrokenPartOfTheSealIsNamed) {
    const std::string good = sealedRecord();
    EXPECT_EQ(test::AttackServer::sealProblem(good), "");
    auto with = [&](size_t at, char c) {
        std::string r = good;
        r[at] = c;
        return r;
    };
    std::string upper = good;
    for (size_t i = good.size() - 33; i < good.size() - 1; ++i) upper[i] = static_cast<char>(toupper(upper[i]));
    const size_t sealed = good.size() - 37;
    const struct {
        const char* what;
        std::string record;
        const char* reason;
    } cases[] = {
        {"empty", "", "is empty"},
        {"cut", good.substr(0, good.size() - 1), "counts"},
        {"version", with(0, 17), "version 17"},
        {"count", with(sealed, static_cast<char>(sealed + 1)), "counts"},
        {"no finish code", with(sealed - 2, 2), "codes 12 and 14"},
        {"no zero byte", with(good.size() - 1, '0'), "zero byte"},
        {"upper-case digest", upper, "MD5"},
        {"changed body", with(6, 3), "MD5"},
    };
    for (const auto& c : cases)
        EXPECT_NE(test::AttackServer::sealProblem(c.record).find(c.reason), std::string::npos)
            << c.what << ": " << test::AttackServer::sealProblem(c.record);
}

TEST_F(AttackServerTest, RequestsOutOfOrderOrWithMalformedKeysAreRefusedWithTheirReason) {
    const std::string enter = std::string(kAttack) + "/enter", finish = std::string(kAttack) + "/finish";
    const struct {
        std::string path;
        std::vector<Param> params;
        bool searchFirst;
        const char* title;
    } cases[] = {
        {enter, {}, false, "NO_TARGET"},
        {enter, {{"player_id", "someone-else"}}, true, "WRONG_TARGET"},
        {enter, {{"star_port_build_id", "\x65"}}, true, "BAD_PARAMS"},
        {finish, {{"suka", std::string(1, '\0')}}, true, "NO_ATTACK"},
        {finish, {{"suka", "no"}}, true, "BAD_PARAMS"},
        {finish, {{"battle_time", "12"}}, true, "BAD_PARAMS"},
        {std::string(kAttack) + "/preview", {{"player_id", "nobody"}}, false, "PLAYER_NOT_FOUND"},
        {std::string(kAttack) + "/replay", {{"match_id", "match-404"}}, false, "MATCH_NOT_FOUND"},
        {std::string(kAttack) + "/recreate_spawn_units", {{"match_id", ""}}, false, "MATCH_NOT_FOUND"},
        {"proto_gs_api/star_base/owner/match_log", {{"log_type", "Attack"}}, false, "WRONG_LOG_TYPE"},
        {"proto_gs_api/star_base/owner/match_log", {}, false, "WRONG_LOG_TYPE"},
    };
    for (const auto& c : cases) {
        if (c.searchFirst) ASSERT_EQ(call(std::string(kAttack) + "/search").status, sCompleted);
        const test::FinishedEvent answer = call(c.path, c.params);
        EXPECT_NE(answer.status, sCompleted) << c.path << " " << c.title;
        EXPECT_EQ(answer.errorTitle, c.title) << c.path;
    }
    EXPECT_TRUE(attacks->matches().empty());
}

TEST_F(AttackServerTest, ABatchSentAgainAddsNothingAndOnlyTheAttackBaseKeepsSlices) {
    const std::string record = sealedRecord();
    ASSERT_EQ(call(std::string(kAttack) + "/search").status, sCompleted);
    // Before the start nothing is kept: there is no match yet.
    ASSERT_EQ(batch({slice(0, "early")}).status, sCompleted);
    ASSERT_EQ(call(std::string(kAttack) + "/enter").status, sCompleted);
    const auto first = std::vector{slice(1, record.substr(0, 20))};
    ASSERT_EQ(batch(first).status, sCompleted);
    ASSERT_EQ(batch(first).status, sCompleted);  // its answer was lost: the queue's retry
    ASSERT_EQ(batch({slice(2, record.substr(20))}).status, sCompleted);
    game_logic::user_actions::StarBaseUserAction noData = action("attack_log", 3);
    ASSERT_EQ(batch({noData}).status, sCompleted);
    ASSERT_EQ(call(std::string(kAttack) + "/finish", {{"suka", std::string(1, '\0')}}).status, sCompleted);

    const test::StoredMatch stored = attacks->matches().at(0);
    EXPECT_EQ(stored.record, record);
    EXPECT_EQ(stored.sealProblem, "");
    // The batch sent again never reached the attack side: the server had applied its number.
    const std::vector<std::string> problems = attacks->problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("without its \"data\""), std::string::npos) << problems[0];
}

TEST_F(AttackServerTest, AnAddedDefenceIsListedAndItsHandMadeRecordServedAsGiven) {
    pm::PVPMatch defence;
    defence.set_time(500);
    *defence.mutable_attacker_info() = local_server::attackTarget().player_info();
    *defence.mutable_defenser_info() = local_server::attackerArmy().attacker_info();
    defence.set_num_stars(1);
    defence.set_num_trophies(-10);
    defence.set_destroyed_percent(55);
    defence.set_attacker_win(true);
    defence.set_attacker_player_id("raider");
    defence.set_defenser_player_id("local-player");
    const std::string oldRecord = std::string("\x02\x00\x00\x00\x00", 5) + "\x0c";  // version 2: no seal
    const std::string id = attacks->addMatch(defence, oldRecord);

    const test::FinishedEvent list = call("proto_gs_api/star_base/owner/match_log", {{"log_type", "defence"}});
    pm::PVPMatchLog log;
    ASSERT_TRUE(log.ParseFromString(list.data));
    ASSERT_EQ(log.matches_size(), 1);
    EXPECT_EQ(log.matches(0).match_id(), id);

    const test::FinishedEvent replay = call(std::string(kAttack) + "/replay", {{"match_id", id}});
    pd::ProfileData shown;
    ASSERT_TRUE(shown.ParseFromString(replay.data)) << replay.errorTitle;
    EXPECT_EQ(shown.replay_mode_data().log_data(), oldRecord);
    EXPECT_NE(call(std::string(kAttack) + "/recreate_spawn_units", {{"match_id", id}}).status, sCompleted)
        << "a defence's units are not the player's to recreate";
}

// The responder the attack side is built on: made per request from its decoded keys, after
// any behaviour pushed for the path, and removable.
TEST_F(AttackServerTest, AResponderAnswersFromTheRequestAfterPushedBehaviours) {
    std::atomic<int> calls = 0;
    const std::string path = "proto_gs_api/echo";
    server->setAnswer(path, {.body = "fixed"});
    server->setResponder(path, [&calls](const test::ReceivedRequest& r) {
        ++calls;
        return test::Answer{.body = r.param("word") + "!"};
    });
    server->pushBehaviour(path, test::Behaviour::Status503);
    EXPECT_NE(call(path, {{"word", "x"}}).status, sCompleted);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(call(path, {{"word", std::string("a\0b", 3)}}).data, std::string("a\0b!", 4));
    server->setResponder(path, {});
    EXPECT_EQ(call(path, {{"word", "x"}}).data, "fixed");
    EXPECT_EQ(calls, 1);
}

// The client's profile module takes the server's answers: the search builds the attacked
// base in attack mode, the action queue carries the record, and the replay builds the
// same base in replay mode.
class AttackServerClientTest : public AttackServerTest {
protected:
    void SetUp() override {
        AttackServerTest::SetUp();
        if (HasFatalFailure()) return;
        test::startGameFiles(KORVESSA_DATA_DIR);
        profile::init();
    }
    void TearDown() override {
        profile::shutdown();
        pump([] { return true; });
        test::stopGameFiles();
        AttackServerTest::TearDown();
    }
};

TEST_F(AttackServerClientTest, TheClientAttacksUploadsItsRecordAndGetsItBackAsAReplay) {
    ASSERT_TRUE(profile::requestAttackStarBase("", false, false, false));
    ASSERT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
    gameAPI::StarBase* base = profile::getStarBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getMode(), gameAPI::StarBase::modeAttack);
    EXPECT_STREQ(base->getPlayerId(), "local-defender");

    ASSERT_TRUE(profile::requestAttackStart(101));
    const std::string record = sealedRecord();
    gameAPI::protocol::addAction("attack_log", {gameAPI::protocol::bytesParam("data", record.data(), 9)});
    gameAPI::protocol::addAction("attack_log",
                                 {gameAPI::protocol::bytesParam("data", record.data() + 9, uint32_t(record.size() - 9))});
    gameAPI::protocol::sendActions(true);
    gs_protocol::KeyValues finish;
    gs_protocol::addFlag(finish, "suka", false);
    gs_protocol::addInt32(finish, "battle_time", 17);
    GSRequest* request = make((std::string(kAttack) + "/finish").c_str(), finish, gameAPI::protocol::getGameAPIQueue());
    ASSERT_TRUE(pumpUntilFinished(request));
    ASSERT_EQ(finishedOf(request)->status, sCompleted) << finishedOf(request)->errorTitle;

    const test::StoredMatch stored = attacks->matches().at(0);
    EXPECT_EQ(stored.record, record);
    EXPECT_EQ(stored.slices.size(), 2u);
    EXPECT_EQ(stored.sealProblem, "");
    EXPECT_EQ(stored.starPortBuildId, 101);
    EXPECT_EQ(stored.battleTime, 17);
    EXPECT_TRUE(attacks->problems().empty());

    ASSERT_TRUE(profile::requestReplay(stored.id.c_str(), false, false));
    ASSERT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
    base = profile::getStarBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getMode(), gameAPI::StarBase::modeReplay);
    EXPECT_STREQ(base->getPlayerId(), "local-defender");
}

}  // namespace
