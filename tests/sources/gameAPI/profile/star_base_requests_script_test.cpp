// The scripts' star-base requests: what each global sends, the marks it leaves, and the
// session's listening for the base's arrival, which a refused request keeps and only the
// developer requests take back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/script/StarBaseRequests_exports.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/game/session.h"
#include "sources/gameplay/script/script_args.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Restore.h"
#include "tests/support/ScriptRunner.h"

namespace {

namespace profile = gameAPI::profile;
using Params = std::vector<std::pair<std::string, std::string>>;

void onArrival(uint8_t, void*) {}

std::string int32Bytes(int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return out;
}

class StarBaseRequestsScriptTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        QueueParams root;
        root.capacity = 16;
        root.name = "VARY_ROOT_QUEUE";
        gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
        registerStarBaseRequestExports();
        ASSERT_TRUE(script.start());
        profile::init();
        game::setStarBaseArrivalHandler(&onArrival);
    }
    void TearDown() override {
        game::stopListeningForStarBase();
        game::setStarBaseArrivalHandler(nullptr);
        game::setLoadingTimedOut(false);
        profile::shutdown();
        pump([] { return true; });
        script.stop();
        NetworkTest::TearDown();
    }

    // Runs `call`, waits for its answer and gives the last request the server received.
    test::ReceivedRequest run(const std::string& call, std::string* result = nullptr) {
        const size_t before = server->received().size();
        const std::string r = script.eval(call);
        if (result) *result = r;
        pump([&] { return server->received().size() > before && !profile::isStarBaseRequesting(); });
        const auto all = server->received();
        return all.size() > before ? all.back() : test::ReceivedRequest{};
    }

    test::ScriptRunner script;
};

TEST_F(StarBaseRequestsScriptTest, EachRequestGoesToItsPathWithItsParameters) {
    struct Case {
        const char* call;
        const char* path;
        Params params;
    };
    const Case cases[] = {
        {"requestGuestStarBase('p-1')", "proto_gs_api/star_base/guest/enter", {{"player_id", "p-1"}}},
        {"requestGuestSpaceStarBase('p-1')", "proto_gs_api/space_star_base/guest/enter", {{"player_id", "p-1"}}},
        {"requestStarBaseForAttack('', true, true)", "proto_gs_api/star_base/event_attack/search",
         {{"add_reinforcment_squad", "\x01"}}},
        {"requestSpaceStarBaseForAttack('p-2', 9)", "proto_gs_api/space_star_base/attack/preview",
         {{"player_id", "p-2"}, {"space_shuttle_build_id", int32Bytes(9)}}},
        {"requestStarBaseForReplay('m-1', false)", "proto_gs_api/star_base/attack/replay", {{"match_id", "m-1"}}},
        {"requestSpaceStarBaseForReplay('m-2')", "proto_gs_api/space_star_base/attack/replay", {{"match_id", "m-2"}}},
        {"requestMission(3, 'mission_7')", "proto_gs_api/company/attack/preview", {{"player_id", "mission_7"}}},
        {"requestStarBaseForRevenge(4)", "proto_gs_api/star_base/revenge/preview", {}},
        {"requestStarBaseForPVPAttack(true, true)", "proto_gs_api/pvp_duel_tournament_attack/preview", {}},
        {"requestStarBaseForPVPAttack(false, true)", "proto_gs_api/strongest_top_attack/preview", {}},
        {"requestStarBaseForPVPReplay(false, false, 'm-3')", "proto_gs_api/pvp_duel_attack/replay",
         {{"match_id", "m-3"}}},
        {"requestStarBaseForWarAttack(-1, 5)", "proto_gs_api/corporation_war_v2_attack/preview",
         {{"star_port_build_id", int32Bytes(5)}}},
        {"requestStarBaseForMassacreAttack(2, 5, true)", "proto_gs_api/corporation_massacre_attack/preview",
         {{"star_port_build_id", int32Bytes(5)}, {"star_base_id", int32Bytes(2)}}},
        {"requestStarBaseForTutorialAttack('c-1')", "proto_gs_api/tutorial/attack/preview",
         {{"company_mission_id", "c-1"}}},
        {"requestStarBaseForDefense()", "proto_gs_api/star_base/defense/preview", {}},
        {"requestDevStarBaseForDefense('p-3', 2)", "proto_gs_api/star_base/defense/select_starbase",
         {{"player_id", "p-3"}, {"difficulty", int32Bytes(2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        game::stopListeningForStarBase();
        std::string result;
        const test::ReceivedRequest r = run(c.call, &result);
        EXPECT_EQ(result, "true");
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.params, c.params);
        EXPECT_TRUE(game::isListeningForStarBase());
    }
}

TEST_F(StarBaseRequestsScriptTest, MarksAndTheLoadingTimeOut) {
    run("requestStarBaseForRevenge(4)");
    EXPECT_TRUE(profile::attackMarks().revenge);
    run("requestStarBaseForMassacreAttack(-1, 5, false)");
    EXPECT_TRUE(profile::attackMarks().massacre);
    EXPECT_FALSE(profile::attackMarks().revenge);  // the new request reset the last base's marks

    game::setLoadingTimedOut(true);
    test::ReceivedRequest r = run("requestStarBaseForAttack('p-1', false, false)");
    EXPECT_EQ(r.params, (Params{{"player_id", "p-1"}, {"after_download_content", "\x01"}}));
    EXPECT_FALSE(game::isLoadingTimedOut());
    r = run("requestStarBaseForAttack('p-1', false, false)");
    EXPECT_EQ(r.params, (Params{{"player_id", "p-1"}}));

    game::setLoadingTimedOut(true);
    profile::setSelectedStarPort(3);
    r = run("requestEventStarBase()");
    EXPECT_EQ(r.path, "proto_gs_api/star_base/event_owner/enter");
    EXPECT_FALSE(game::isLoadingTimedOut());
    EXPECT_EQ(profile::getSelectedStarPort(), -1);
}

TEST_F(StarBaseRequestsScriptTest, RefusedRequestsKeepListeningExceptTheDeveloperOnes) {
    struct Case {
        const char* call;
        const char* assertion;
        bool listening;
    };
    const Case cases[] = {
        {"requestGuestStarBase('')", "playerId && *playerId", true},
        {"requestSpaceStarBaseForAttack('', 4)", "!\"Invalid player id for attack to space star base!\"", true},
        {"requestStarBaseForReplay('', false)", "matchId && *matchId", true},
        {"requestMission(1, '')", "missionName && *missionName", true},
        {"requestStarBaseForRevenge(0)", "starPortUID > 0", true},
        {"requestStarBaseForPVPReplay(true, false, '')", "matchId && *matchId", true},
        {"dev_requestStarBase('p-1', false, false)", "gStarBase", false},
        {"dev_requestMission('m-1', false)", "gStarBase", false},
        {"dev_requestStarBaseForAttack('p-1', 0, 0)", "gStarBase", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        game::stopListeningForStarBase();
        test::LogCapture log;
        EXPECT_EQ(script.eval(c.call), "false");
        EXPECT_TRUE(log.asserted(c.assertion));
        EXPECT_EQ(game::isListeningForStarBase(), c.listening);
    }
    EXPECT_EQ(profile::getSpaceShuttle(), 4);  // stored before the check
    pump([] { return true; }, 20);
    EXPECT_TRUE(server->received().empty());
}

TEST_F(StarBaseRequestsScriptTest, OwnBaseKindAndDownloadableContent) {
    test::LogCapture log;
    test::ReceivedRequest r = run("requestOwnStarBase('editor')");
    EXPECT_TRUE(log.contains("function must return a number"));
    EXPECT_EQ(r.path, "proto_gs_api/star_base/owner/enter");
    r = run("requestOwnStarBase(1)");
    EXPECT_EQ(r.path, "proto_gs_api/star_base/editor/enter");

    EXPECT_EQ(script.eval("profile.btEvent + StarBaseSearchParam.sbspPlayerName"), "5");
    EXPECT_EQ(script.eval("profile_isStarBaseRequesting()"), "false");
    script.eval("profile_setTypeAfterVideoAdForRequestStarBase('duel')");
    profile::setAfterVideoAd(true);
    r = run("requestStarBaseForDefense()");
    EXPECT_EQ(r.params, (Params{{"after_video_ad", "\x01"}, {"match_type", "duel"}}));
    r = run("requestStarBaseForDefense()");
    EXPECT_TRUE(r.params.empty());  // once only

    EXPECT_EQ(script.eval("hasNewSteamDLC()"), "false");
    EXPECT_EQ(script.eval("applySteamDLC()"), "true");
}

TEST_F(StarBaseRequestsScriptTest, ConnectionTroubleOnTheBasesPathReachesAStartedSession) {
    ASSERT_TRUE(script.run("troubles = 0 function onInternetConnectionStateChanged(s) troubles = troubles + 1 end"));
    // The script layer's call path, as the client's start installs it; no star base handler.
    const test::Restore globalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
    static bool started = false;
    started = false;
    profile::Hooks hooks;
    hooks.sessionStarted = [] { return started; };
    profile::setHooks(hooks);
    run("requestGuestStarBase('p-1')");
    ASSERT_STREQ(profile::getRequestBaseUrl(), "proto_gs_api/star_base/guest");

    GSConnectionState onBase;
    onBase.url = "https://127.0.0.1/proto_gs_api/star_base/guest/apply_actions";
    GSConnectionState elsewhere;
    elsewhere.url = "https://127.0.0.1/proto_gs_api/news/get";
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &onBase);  // not started yet
    started = true;
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &elsewhere);
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &onBase);
    profile::setHooks({});
    EXPECT_EQ(script.eval("troubles"), "1");
}

}  // namespace
