// The profile module against the stand-in game server: the game-API queues, the
// star-base requests with their raw-byte parameters, and what a star-base answer leaves
// behind (documents, flags, the saved profile, the action queue).
#include "sources/gameAPI/profile/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "gs_protocol.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelSides.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Restore.h"
#include "user_actions.pb.h"

namespace {

namespace profile = gameAPI::profile;
namespace protocol = gameAPI::protocol;
using game_logic::profile_data::ProfileData;
using gameAPI::StarBaseModes;

constexpr const char* kUrl = "proto_gs_api/star_base/owner/apply_actions";
constexpr const char* kOwnEnter = "proto_gs_api/star_base/owner/enter";

struct Posted {
    uint8_t id = 0;
    void* data = nullptr;
    int32_t errorCode = 0;
    int32_t result = -1;
    std::string text;
    bool flag = false;
};
std::vector<Posted> gPosted;
void recordPosted(uint8_t id, void* data) {
    Posted p;
    p.id = id;
    p.data = data;
    if ((id == EVENT_SERVER_ERROR || id == EVENT_ATTACK_FINISHED) && data)
        p.errorCode = static_cast<GSResponseInfo*>(data)->errorCode;
    if (id == EVENT_PLAYER_NAME_ANSWERED && data) {
        p.result = static_cast<profile::PlayerNameAnswer*>(data)->result;
        p.text = static_cast<profile::PlayerNameAnswer*>(data)->name;
    }
    if (id == EVENT_PLAYER_FOUND && data) {
        p.text = static_cast<profile::PlayerFound*>(data)->playerId;
        p.flag = static_cast<profile::PlayerFound*>(data)->online;
    }
    gPosted.push_back(p);
}
constexpr uint8_t kRecorded[] = {EVENT_SERVER_ERROR,   EVENT_STAR_BASE_READY,      EVENT_STAR_BASE_REMOVED,
                                 EVENT_ATTACK_STARTED, EVENT_ATTACK_FINISHED,      EVENT_PLAYER_NAME_ANSWERED,
                                 EVENT_PLAYER_FOUND};

struct SavedProfile {
    int calls = 0;
    std::string data;
    std::string digest;
};
SavedProfile gSaved;
int gPrivacyChecks = 0;

// A profile answer with every required part; `mode` is the wire's entry mode.
ProfileData makeProfile(int mode, const char* playerId = "player-1") {
    ProfileData p;
    p.set_player_id(playerId);
    auto* info = p.mutable_player_info();
    info->set_name("Pilot");
    info->set_exp(0);
    info->set_rank(1);
    info->set_trophies(0);
    info->set_is_tutorial(false);
    p.mutable_star_base()->set_last_uid(1);
    p.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(mode));
    if (mode == 3) {
        auto* attack = p.mutable_attack_mode_data();
        *attack->mutable_attacker_info() = *info;
        attack->set_attacker_hq_level(1);
    }
    return p;
}

test::Answer answerOf(const ProfileData& p) {
    test::Answer a;
    a.body = p.SerializeAsString();
    return a;
}

test::Answer errorAnswer(int32_t code) {
    test::Answer a;
    a.success = false;
    a.errorCode = code;
    a.errorTitle = "error";
    a.errorMessage = "refused";
    return a;
}

class ProfileTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        test::startGameFiles(KORVESSA_DATA_DIR);

        gPosted.clear();
        gSaved = SavedProfile();
        gPrivacyChecks = 0;
        for (uint8_t id : kRecorded) EventManager::instance()->registerCallback(id, recordPosted);
        profile::Hooks hooks;
        hooks.setServerProfile = [](const char* data, uint32_t size, const char* digest) {
            ++gSaved.calls;
            gSaved.data.assign(data ? data : "", size);
            gSaved.digest = digest;
        };
        hooks.checkPrivacy = [](const ProfileData&) { ++gPrivacyChecks; };
        profile::setHooks(hooks);
    }
    void TearDown() override {
        profile::shutdown();
        profile::setHooks({});
        // A queue the stop kept goes with the client.
        pump([] { return true; });
        for (uint8_t id : kRecorded) EventManager::instance()->unregisterListener(id, nullptr, recordPosted);
        test::stopGameFiles();
        NetworkTest::TearDown();
    }

    // The action names of every batch the server received, in order.
    std::vector<std::string> sentActions() const {
        std::vector<std::string> names;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kUrl) continue;
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction a;
                names.push_back(a.ParseFromString(value) ? a.name() : "(undecodable)");
            }
        }
        return names;
    }

    std::vector<test::ReceivedRequest> requestsTo(const std::string& path) const {
        std::vector<test::ReceivedRequest> out;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == path) out.push_back(r);
        return out;
    }

    int count(uint8_t id) const {
        int n = 0;
        for (const Posted& p : gPosted) n += p.id == id;
        return n;
    }

    // Runs until the star-base answer has been handled.
    bool waitForAnswer() {
        return pump([] { return !profile::isStarBaseRequesting(); });
    }

    // The own base from `p`, as the current one.
    gameAPI::StarBase* enterOwn(const ProfileData& p) {
        server->setAnswer(kOwnEnter, answerOf(p));
        EXPECT_TRUE(profile::requestOwnStarBase(profile::btOwn));
        EXPECT_TRUE(waitForAnswer());
        return profile::getStarBase();
    }
};

std::string paramOf(const test::ReceivedRequest& r, const std::string& key, bool* found = nullptr) {
    for (const auto& [k, v] : r.params)
        if (k == key) {
            if (found) *found = true;
            return v;
        }
    if (found) *found = false;
    return {};
}

TEST_F(ProfileTest, StartMakesTheGameApiQueuesAndStopTakesThemBack) {
    profile::init();
    GSQueue* queue = protocol::getGameAPIQueue();
    ASSERT_TRUE(GSProtocol::hasQueue(queue));
    EXPECT_EQ(queue->capacity, 32u);
    EXPECT_EQ(queue->timeout, 45);
    EXPECT_EQ(queue->maxAttempts, 4);
    EXPECT_EQ(queue->maxRunningTime, 5);
    EXPECT_FALSE(queue->parallel);
    const VaryManager::Queue* update = gDefaultManager->getQueue(VARY_GAME_API_QUEUE);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->params.capacity, 4);
    EXPECT_EQ(update->params.minTime, 1.0f);
    EXPECT_EQ(update->params.maxStep, 1.0f);
    EXPECT_STREQ(update->params.name.c_str(), "VARY_GAME_API_QUEUE");

    {
        test::LogCapture log;
        profile::init();
        EXPECT_TRUE(log.asserted("!gInited"));
        EXPECT_EQ(protocol::getGameAPIQueue(), queue);
    }

    profile::shutdown();
    EXPECT_FALSE(profile::isInited());
    EXPECT_EQ(protocol::getGameAPIQueue(), nullptr);
    EXPECT_TRUE(queue->removed);
    EXPECT_FALSE(gDefaultManager->hasQueue(VARY_GAME_API_QUEUE));
    profile::shutdown();  // nothing more
}

TEST_F(ProfileTest, ActionsSentByTheStopGoFirstAfterARestart) {
    profile::init();
    GSQueue* queue = protocol::getGameAPIQueue();
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addAction("last_of_the_session");
    profile::shutdown();
    EXPECT_EQ(protocol::getMode(), StarBaseModes::numModes);

    profile::init();
    EXPECT_EQ(protocol::getGameAPIQueue(), queue);  // the same line of requests
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addAction("first_of_the_next");
    protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return sentActions().size() == 2; }));
    EXPECT_EQ(sentActions(), (std::vector<std::string>{"last_of_the_session", "first_of_the_next"}));
}

TEST_F(ProfileTest, AKeptQueueIsRemovedOnceItHasCarriedItsActions) {
    profile::init();
    GSQueue* queue = protocol::getGameAPIQueue();
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addAction("last_of_the_session");
    profile::shutdown();
    ASSERT_TRUE(pump([&] { return !GSProtocol::hasQueue(queue); }));
    EXPECT_EQ(sentActions(), std::vector<std::string>{"last_of_the_session"});

    profile::init();
    EXPECT_TRUE(GSProtocol::hasQueue(protocol::getGameAPIQueue()));
}

TEST_F(ProfileTest, AnOwnBaseAnswerBecomesTheCurrentBaseWithItsDocumentsFlagsAndActionQueue) {
    profile::init();
    ProfileData p = makeProfile(1);
    p.mutable_star_base()->set_next_action_index(41);
    p.set_actions_send_period(2500);
    p.set_is_payer(true);
    p.set_ads_segment(2);
    p.set_is_blayer(true);
    auto addConfig = [&](const char* name, const std::string& data, const char* checksum) {
        auto* c = p.add_configs();
        c->set_name(name);
        c->set_data(data);
        c->set_checksum(checksum);
    };
    const std::string doc = "<plist><dict><key>marker</key><string>from-answer</string></dict></plist>";
    addConfig("ad", doc, "0123456789abcdef0123456789abcdef");
    addConfig("purchases", doc, "ffffffffffffffffffffffffffffffff");  // never from an answer
    addConfig("shield", "not a property list", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee");
    addConfig("no_such_document", doc, "dddddddddddddddddddddddddddddddd");
    auto* storage = p.mutable_key_value_storage();
    auto* kv = storage->add_values();
    kv->set_key("profileServer");
    kv->set_value(std::string("REV3_PBH\0\0", 10));
    kv = storage->add_values();
    kv->set_key("profileServerMD5");
    kv->set_value("00112233445566778899aabbccddeeff");

    test::LogCapture log;
    gameAPI::StarBase* base = enterOwn(p);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base, gameAPI::gStarBase);
    EXPECT_STREQ(base->getPlayerId(), "player-1");
    ASSERT_EQ(count(EVENT_STAR_BASE_READY), 1);
    EXPECT_EQ(gPosted.back().data, base);
    EXPECT_EQ(count(EVENT_SERVER_ERROR), 0);

    // The request carried the digests of the documents it holds.
    const auto sent = requestsTo(kOwnEnter);
    ASSERT_EQ(sent.size(), 1u);
    gs_protocol::KeyValues configs;
    ASSERT_TRUE(configs.ParseFromString(paramOf(sent[0], "configs")));
    EXPECT_EQ(configs.values_size(), static_cast<int>(config::kNumConfigs));

    EXPECT_STREQ(config::get(config::ctAd).get("marker").getString(""), "from-answer");
    EXPECT_STREQ(config::getDataHash(config::ctAd), "0123456789abcdef0123456789abcdef");
    EXPECT_STRNE(config::getDataHash(config::ctPurchases), "ffffffffffffffffffffffffffffffff");
    EXPECT_TRUE(log.asserted("e"));  // the unreadable document, skipped

    EXPECT_TRUE(profile::isPayer());
    EXPECT_TRUE(profile::isTester());
    EXPECT_EQ(profile::getAdSegment(), 2);
    EXPECT_EQ(gSaved.calls, 1);
    EXPECT_EQ(gSaved.data, std::string("REV3_PBH\0\0", 10));
    EXPECT_EQ(gSaved.digest, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(gPrivacyChecks, 1);

    EXPECT_EQ(protocol::getMode(), StarBaseModes::modeOwn);
    EXPECT_STREQ(protocol::getActionsUrl(), kUrl);
    EXPECT_EQ(protocol::getNextActionNumber(), 41u);
    EXPECT_STREQ(profile::getRequestBaseUrl(), "proto_gs_api/star_base/owner");
}

TEST_F(ProfileTest, AnAttackAnswerOpensTheActionQueueAtZeroAndLeavesTheOwnValuesAlone) {
    profile::init();
    ProfileData p = makeProfile(3, "target-1");
    p.mutable_star_base()->set_next_action_index(41);
    p.set_is_payer(true);
    profile::setPayer(false);
    server->setAnswer("proto_gs_api/star_base/attack/preview", answerOf(p));
    ASSERT_TRUE(profile::requestAttackStarBase("target-1", false, false, false));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_NE(profile::getStarBase(), nullptr);
    EXPECT_EQ(protocol::getMode(), StarBaseModes::modeAttack);
    EXPECT_EQ(protocol::getNextActionNumber(), 0u);
    EXPECT_STREQ(protocol::getActionsUrl(), "proto_gs_api/star_base/attack/apply_actions");
    EXPECT_FALSE(profile::isPayer());
    EXPECT_EQ(gSaved.calls, 0);
    EXPECT_EQ(gPrivacyChecks, 0);
}

// The own base's answer brings the recruiting-request-expired flag; an attack's does not.
// The rating modules start and stop with the module.
TEST_F(ProfileTest, TheOwnBaseBringsTheRecruitingFlagAndTheRatingModulesFollowTheModule) {
    static int started = 0, stopped = 0;
    started = stopped = 0;
    profile::Hooks hooks;
    hooks.startRatingModules = [] { ++started; };
    hooks.stopRatingModules = [] { ++stopped; };
    profile::setHooks(hooks);
    profile::init();
    EXPECT_EQ(started, 1);
    auto& expired = gameAPI::recruiting::data().requestExpired;
    expired = false;
    ProfileData own = makeProfile(1);
    own.set_recruiting_request_expired(true);
    ASSERT_NE(enterOwn(own), nullptr);
    EXPECT_TRUE(expired);
    ASSERT_NE(enterOwn(makeProfile(1)), nullptr);
    EXPECT_FALSE(expired);  // absent reads as false

    expired = true;
    ProfileData target = makeProfile(3, "target-1");
    server->setAnswer("proto_gs_api/star_base/attack/preview", answerOf(target));
    ASSERT_TRUE(profile::requestAttackStarBase("target-1", false, false, false));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(expired);
    expired = false;
    profile::shutdown();
    EXPECT_EQ(stopped, 1);
}

TEST_F(ProfileTest, ABrokenAnswerLeavesNoBaseAndIsAServerError) {
    profile::init();
    test::Answer broken;
    broken.body = "\x08\x01garbage";
    server->setAnswer(kOwnEnter, broken);
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btOwn));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(profile::getStarBase(), nullptr);
    EXPECT_EQ(count(EVENT_STAR_BASE_READY), 0);
    EXPECT_EQ(count(EVENT_SERVER_ERROR), 1);

    // A refusal by the server is reported the same way.
    server->setAnswer(kOwnEnter, errorAnswer(500));
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btOwn));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(count(EVENT_SERVER_ERROR), 2);
    EXPECT_EQ(protocol::getMode(), StarBaseModes::numModes);
}

TEST_F(ProfileTest, OneStarBaseRequestAtATime) {
    profile::init();
    server->setAnswer(kOwnEnter, answerOf(makeProfile(1)));
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btOwn));
    {
        test::LogCapture log;
        EXPECT_FALSE(profile::requestReplay("match-1", false, false));
        EXPECT_TRUE(log.asserted("!isStarBaseRequesting()"));
        EXPECT_FALSE(profile::requestStarBaseImpl("", "enter", nullptr));
        EXPECT_TRUE(log.asserted("baseUrl && *baseUrl && action && *action"));
        EXPECT_FALSE(profile::requestReplay("", false, false));
        EXPECT_TRUE(log.asserted("matchId && *matchId"));
    }
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(server->count("proto_gs_api/star_base/attack/replay"), 0);
    EXPECT_EQ(count(EVENT_STAR_BASE_READY), 1);
    EXPECT_STREQ(profile::getRequestBaseUrl(), "proto_gs_api/star_base/owner");
}

TEST_F(ProfileTest, AKeptOwnBaseComesBackWithoutAskingTheServer) {
    profile::init();
    ProfileData p = makeProfile(1);
    p.mutable_star_base()->set_next_action_index(7);
    p.set_actions_send_period(1500);
    gameAPI::StarBase* base = enterOwn(p);
    ASSERT_NE(base, nullptr);
    protocol::addAction("before_the_reload");
    ASSERT_TRUE(profile::keepStarBase());
    EXPECT_EQ(profile::getStarBase(), nullptr);
    EXPECT_EQ(count(EVENT_STAR_BASE_REMOVED), 2);  // before the request, and now
    ASSERT_TRUE(pump([&] { return sentActions().size() == 1; }));
    const int ownRequests = server->count(kOwnEnter);
    profile::shutdown();  // the reload restarts the game
    profile::init();

    gPosted.clear();
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btOwn));
    EXPECT_EQ(profile::getStarBase(), base);  // at once, the same base
    ASSERT_EQ(count(EVENT_STAR_BASE_READY), 1);
    EXPECT_EQ(gPosted[0].data, base);
    EXPECT_EQ(protocol::getMode(), StarBaseModes::modeOwn);
    EXPECT_STREQ(protocol::getActionsUrl(), kUrl);
    EXPECT_EQ(protocol::getNextActionNumber(), 8u);
    pump([] { return true; });
    EXPECT_EQ(server->count(kOwnEnter), ownRequests);
}

TEST_F(ProfileTest, TheEventBaseUsesItsOwnDocumentsFolderOnce) {
    profile::init();
    std::vector<int> updates;
    static int configUpdates = 0;
    configUpdates = 0;
    auto counter = [](uint8_t, void*) { ++configUpdates; };
    EventManager::instance()->registerCallback(EVENT_CONFIGS_UPDATED, counter);

    server->setAnswer("proto_gs_api/star_base/event_owner/enter", answerOf(makeProfile(7)));
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btEvent));
    EXPECT_STREQ(config::getCacheFolder(), "event");
    EXPECT_TRUE(file::isDirectory(file::stCache, "event"));
    updates.push_back(configUpdates);  // the reload and the request's own pass
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btEvent));
    updates.push_back(configUpdates);  // only the request's own pass
    ASSERT_TRUE(waitForAnswer());
    EventManager::instance()->unregisterListener(EVENT_CONFIGS_UPDATED, nullptr, counter);
    EXPECT_EQ(updates, (std::vector<int>{2, 3}));
    EXPECT_EQ(server->count("proto_gs_api/star_base/event_owner/enter"), 2);

    server->setAnswer(kOwnEnter, answerOf(makeProfile(1)));
    ASSERT_TRUE(profile::requestOwnStarBase(profile::btOwn));
    EXPECT_STREQ(config::getCacheFolder(), "");
    ASSERT_TRUE(waitForAnswer());
}

TEST_F(ProfileTest, ParametersTravelAsRawBytes) {
    profile::init();
    ProfileData p = makeProfile(1);
    auto* group = p.add_debug_units_attack_groups();
    group->set_group_id(7);
    ASSERT_NE(enterOwn(p), nullptr);

    // A debug attack names the group's star port as four little-endian bytes.
    server->setAnswer("proto_gs_api/star_base/attack_debug/preview", errorAnswer(500));
    ASSERT_TRUE(profile::requestDebugAttack("target-9", 0, 0));
    EXPECT_EQ(profile::getDevStarPort(), 7);
    ASSERT_TRUE(waitForAnswer());
    auto sent = requestsTo("proto_gs_api/star_base/attack_debug/preview");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(paramOf(sent[0], "star_port_build_id"), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(paramOf(sent[0], "player_id"), "target-9");
    bool found = true;
    paramOf(sent[0], "attack_unit_group_id", &found);
    EXPECT_FALSE(found);

    // The reinforcement flag is one byte 01, and absent when not asked for.
    server->setAnswer("proto_gs_api/star_base/attack/preview", errorAnswer(500));
    ASSERT_TRUE(profile::requestAttackStarBase("target-1", false, true, false));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(profile::requestAttackStarBase("target-2", true, false, false));
    ASSERT_TRUE(waitForAnswer());
    sent = requestsTo("proto_gs_api/star_base/attack/preview");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(paramOf(sent[0], "add_reinforcment_squad"), std::string("\x01", 1));
    paramOf(sent[0], "after_download_content", &found);
    EXPECT_FALSE(found);
    paramOf(sent[1], "add_reinforcment_squad", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(paramOf(sent[1], "after_download_content"), std::string("\x01", 1));
}

TEST_F(ProfileTest, DebugAttackPathsFollowTheKindAndTheTargetsName) {
    profile::init();
    ProfileData p = makeProfile(1);
    p.add_debug_units_attack_groups()->set_group_id(3);
    struct Case {
        const char* playerId;
        int32_t kind;
        const char* path;
        bool groupId;
    };
    const Case cases[] = {
        {"someone", 0, "proto_gs_api/star_base/attack_debug/preview", false},
        {"someone", 14, "proto_gs_api/company/attack_debug/preview", true},
        {"someone", 15, "proto_gs_api/space_star_base/attack_debug/preview", false},
        {"someone", 16, "proto_gs_api/space_company/attack_debug/preview", true},
        {"someone", 17, "proto_gs_api/corporation_massacre_attack_debug/preview", false},
        {"FirstLaunch_2", 15, "proto_gs_api/company/attack_debug/preview", false},
        {"xEpicBase", 0, "proto_gs_api/company/attack_debug/preview", false},
        {"", 14, "proto_gs_api/star_base/attack_debug/search", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.playerId) + " kind " + std::to_string(c.kind));
        server->reset();
        server->setAnswer(kOwnEnter, answerOf(p));
        ASSERT_NE(enterOwn(p), nullptr);
        ASSERT_TRUE(profile::requestDebugAttack(c.playerId, 0, c.kind));
        ASSERT_TRUE(waitForAnswer());
        const auto sent = requestsTo(c.path);
        ASSERT_EQ(sent.size(), 1u);
        bool found = false;
        EXPECT_EQ(paramOf(sent[0], "attack_unit_group_id", &found), c.groupId ? std::string("\x03\0\0\0", 4) : "");
        EXPECT_EQ(found, c.groupId);
    }
    test::LogCapture log;
    ASSERT_NE(enterOwn(p), nullptr);
    EXPECT_FALSE(profile::requestDebugAttack("someone", 1, 0));
    EXPECT_TRUE(log.asserted("group >= 0 && group < (int)mDevAttackGroups.size()"));
}

TEST_F(ProfileTest, AnExpiredSearchSessionIsSearchedAgainOnceWithoutIt) {
    profile::init();
    ProfileData p = makeProfile(3, "target-1");
    p.mutable_attack_mode_data()->set_query_session("session-1");
    server->setAnswer("proto_gs_api/star_base/attack/preview", answerOf(p));
    ASSERT_TRUE(profile::requestAttackStarBase("target-1", false, false, false));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_NE(profile::getStarBase(), nullptr);
    profile::getStarBase()->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sPreview);

    // The continued search meets an expired session; the module searches afresh.
    server->setAnswer("proto_gs_api/star_base/attack/search", errorAnswer(404));
    gPosted.clear();
    ASSERT_TRUE(profile::requestAttackStarBase("", false, true, false));
    EXPECT_FALSE(profile::isFreshSearch());
    ASSERT_TRUE(pump([&] { return requestsTo("proto_gs_api/star_base/attack/search").size() == 2 &&
                                  !profile::isStarBaseRequesting(); }));
    const auto sent = requestsTo("proto_gs_api/star_base/attack/search");
    EXPECT_EQ(paramOf(sent[0], "query_session"), "session-1");
    EXPECT_EQ(paramOf(sent[0], "add_reinforcment_squad"), std::string("\x01", 1));
    EXPECT_TRUE(sent[1].params.empty());
    // The fresh search's own 404 is reported.
    EXPECT_EQ(count(EVENT_SERVER_ERROR), 1);
    EXPECT_EQ(gPosted.back().errorCode, 404);
    EXPECT_EQ(server->count("proto_gs_api/star_base/attack/search"), 2);
}

// The requests on the base shown.

TEST_F(ProfileTest, TheAttackStartNamesTargetAndStarPortAsRawBytes) {
    profile::init();
    server->setAnswer("proto_gs_api/star_base/attack/preview", answerOf(makeProfile(3, "target-1")));
    ASSERT_TRUE(profile::requestAttackStarBase("target-1", false, true, false));
    ASSERT_TRUE(waitForAnswer());
    gameAPI::StarBase* base = profile::getStarBase();
    ASSERT_NE(base, nullptr);

    base->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sGoingToBattle);
    ASSERT_TRUE(profile::requestAttackStart(7));
    ASSERT_TRUE(pump([&] { return count(EVENT_ATTACK_STARTED) == 1; }));
    auto sent = requestsTo("proto_gs_api/star_base/attack/enter");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(paramOf(sent[0], "player_id"), "target-1");
    EXPECT_EQ(paramOf(sent[0], "star_port_build_id"), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(paramOf(sent[0], "add_reinforcment_squad"), std::string("\x01", 1));
    EXPECT_EQ(paramOf(sent[0], "defender_star_base_strength").size(), 8u);

    // A revenge attack names no target; an answer in the wrong attack status is an error.
    profile::attackMarks().revenge = true;
    base->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    ASSERT_TRUE(profile::requestAttackStart(7));
    ASSERT_TRUE(pump([&] { return count(EVENT_SERVER_ERROR) == 1; }));
    sent = requestsTo("proto_gs_api/star_base/attack/enter");
    ASSERT_EQ(sent.size(), 2u);
    bool found = true;
    paramOf(sent[1], "player_id", &found);
    EXPECT_FALSE(found);
    paramOf(sent[1], "star_base_id", &found);
    EXPECT_FALSE(found);

    // The finish: a battle time of -1 stays out.
    base->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sFinishing);
    ASSERT_TRUE(profile::requestAttackFinish(true, "stats-text", "", "", -1));
    ASSERT_TRUE(pump([&] { return count(EVENT_ATTACK_FINISHED) == 1; }));
    sent = requestsTo("proto_gs_api/star_base/attack/finish");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params, (std::vector<std::pair<std::string, std::string>>{
                                  {"suka", std::string("\x01", 1)}, {"stats", "stats-text"}}));

    test::LogCapture log;
    base->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    EXPECT_FALSE(profile::requestAttackFinish(false, "", "", "", 10));
    EXPECT_TRUE(log.asserted("gStarBase && gStarBase->getAttackInfo().getStatus() == AttackInfo::sFinishing"));
}

TEST_F(ProfileTest, ASpaceAttackStartSendsTheShuttleOnce) {
    profile::init();
    server->setAnswer("proto_gs_api/space_star_base/attack/preview", answerOf(makeProfile(3, "target-1")));
    gs_protocol::KeyValues params;
    ASSERT_TRUE(profile::requestStarBaseImpl("proto_gs_api/space_star_base/attack", "preview", &params));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_NE(profile::getStarBase(), nullptr);
    profile::setSpaceShuttle(12);
    ASSERT_TRUE(profile::requestAttackStart(7));
    EXPECT_EQ(profile::getSpaceShuttle(), -1);
    ASSERT_TRUE(pump([&] { return server->count("proto_gs_api/space_star_base/attack/enter") == 1; }));
    const auto sent = requestsTo("proto_gs_api/space_star_base/attack/enter");
    EXPECT_EQ(paramOf(sent[0], "space_shuttle_build_id"), std::string("\x0c\x00\x00\x00", 4));
    bool found = true;
    paramOf(sent[0], "star_port_build_id", &found);
    EXPECT_FALSE(found);
}

TEST_F(ProfileTest, ThePlayerNameAndTheSearchAnswerAsEvents) {
    profile::init();
    ASSERT_NE(enterOwn(makeProfile(1)), nullptr);
    const char* kSetName = "proto_gs_api/star_base/owner/set_name";

    struct Case {
        test::Answer answer;
        int32_t result;
        const char* name;
    };
    test::Answer named;
    named.body = "<plist><dict><key>player_name</key><string>Neo</string></dict></plist>";
    const Case cases[] = {
        {named, 0, "Neo"},
        {errorAnswer(555400), 1, ""},
        {errorAnswer(555405), 2, ""},
        {errorAnswer(555406), 4, ""},
        {errorAnswer(123), 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        server->setAnswer(kSetName, c.answer);
        gPosted.clear();
        ASSERT_TRUE(profile::requestToSetupPlayerName("Neo", c.result == 0));
        ASSERT_TRUE(pump([&] { return count(EVENT_PLAYER_NAME_ANSWERED) == 1; }));
        EXPECT_EQ(gPosted.back().result, c.result);
        EXPECT_EQ(gPosted.back().text, c.name);
    }
    const auto sent = requestsTo(kSetName);
    EXPECT_EQ(paramOf(sent[0], "set_to_zero"), "true");
    EXPECT_EQ(paramOf(sent[1], "set_to_zero"), "false");
    EXPECT_EQ(paramOf(sent[0], "name"), "Neo");

    test::Answer found;
    found.body = "<plist><dict><key>player_id</key><string>p-7</string><key>player_online</key><true/></dict></plist>";
    server->setAnswer("proto_gs_api/star_base/developer/search_player_id", found);
    ASSERT_TRUE(profile::searchStarBase(profile::sbspPlayerName, "ignored", "Trinity"));
    EXPECT_TRUE(profile::isStarBaseRequesting());
    ASSERT_TRUE(pump([&] { return count(EVENT_PLAYER_FOUND) == 1; }));
    EXPECT_EQ(gPosted.back().text, "p-7");
    EXPECT_TRUE(gPosted.back().flag);
    const auto search = requestsTo("proto_gs_api/star_base/developer/search_player_id");
    ASSERT_EQ(search.size(), 1u);
    EXPECT_EQ(search[0].params, (std::vector<std::pair<std::string, std::string>>{{"player_name", "Trinity"}}));

    test::LogCapture log;
    EXPECT_FALSE(profile::searchStarBase(profile::sbspEmail, "", nullptr));
    EXPECT_FALSE(profile::searchStarBase(4, "x", "y"));
    EXPECT_TRUE(log.asserted("searchKind < numStarBaseSearchParams"));
}

// The record's rename: the server's answers reach the scripts' declared callback as 1, 2
// and 4 (3 for anything else), and only a success renames.
std::vector<std::string> gScriptCalls;
bool recordScriptCall(const gameAPI::ScriptCallback& callback, std::span<const gameAPI::ScriptArg> args,
                      gameAPI::ScriptResult*) {
    EXPECT_TRUE(gameAPI::matchesCallback(callback, args)) << callback.name;
    gScriptCalls.push_back(std::string(callback.name) + "(" +
                           (args.empty() ? "" : std::to_string(static_cast<int>(args[0].number))) + ")");
    return true;
}

TEST_F(ProfileTest, TheRecordsRenameAnswersReachTheScripts) {
    const test_support::InstalledRequests<profile::Requests> requests;
    profile::init();
    ProfileData p = makeProfile(1);
    p.mutable_player_info()->set_name_selected_count(2);
    gameAPI::StarBase* base = enterOwn(p);
    ASSERT_NE(base, nullptr);
    gameAPI::PlayerInfo& player = *base->getPlayerInfoPtr();
    gScriptCalls.clear();
    const test::Restore globalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    gameAPI::setScriptGlobalCall(&recordScriptCall);
    const char* kSetName = "proto_gs_api/star_base/owner/set_name";

    test::Answer named;
    named.body = "<plist><dict><key>player_name</key><string>Neo</string></dict></plist>";
    struct Case {
        test::Answer answer;
        const char* call;
        const char* name;
        int32_t count;
    };
    const Case cases[] = {
        {errorAnswer(555400), "GUICallbackCenter.onPlayerNameSetup(1)", "Pilot", 2},
        {errorAnswer(555405), "GUICallbackCenter.onPlayerNameSetup(2)", "Pilot", 2},
        {errorAnswer(555406), "GUICallbackCenter.onPlayerNameSetup(4)", "Pilot", 2},
        {errorAnswer(500), "GUICallbackCenter.onPlayerNameSetup(3)", "Pilot", 2},
        {named, "GUICallbackCenter.onPlayerNameSetup(0)", "Neo", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        server->setAnswer(kSetName, c.answer);
        gScriptCalls.clear();
        ASSERT_TRUE(player.setPlayerName("Neo", false));
        EXPECT_TRUE(player.isNameRequestPending());
        ASSERT_TRUE(pump([&] { return !gScriptCalls.empty(); }));
        EXPECT_EQ(gScriptCalls, std::vector<std::string>{c.call});
        EXPECT_FALSE(player.isNameRequestPending());
        EXPECT_STREQ(player.getName(), c.name);
        EXPECT_EQ(player.getNameSelectedCount(), c.count);
    }
    EXPECT_EQ(requestsTo(kSetName).size(), 5u);
}

}  // namespace
