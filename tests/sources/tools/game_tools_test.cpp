// Game tools: durations, the game-tools clock, the attack-space-map flag and the admin
// page address, natively and from scripts.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/account.h"
#include "core/Vary.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/tools/game_tools.h"
#include "sources/tools/script/game_tools_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

TEST(GameTools, DurationsWithUnitLetters) {
    struct Case {
        const char* text;
        int32_t seconds;
    } cases[] = {
        {"1d12h", 129600},  {"30d", 2592000}, {"1w2d3h4m5s", 788645}, {"90", 0},   {"2h1d", 172800},
        {"1D", 86400},      {"", 0},          {"2w", 1209600},        {"abc", 0},  {"5", 0},
        {"90m", 5400},      {"30m1h", 108000}, {" -2h", -7200},       {"1W1S", 604801},
        // The lower-case letter is looked for first, even past an upper-case one.
        {"1D2h3d", 86400},  {"1H2m3h", 3600},
        // Far past the range of the result: it stays at the largest count of seconds.
        {"99999999999w", INT32_MAX},
        // Just past the range: the video-ad pause reads it too, as 596523 hours.
        {"3551w", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(game_tools::parseDuration(c.text), c.seconds) << c.text;
    EXPECT_EQ(game_tools::parseDuration(nullptr), 0);
    test::LogCapture cap;
    EXPECT_EQ(game_tools::parseDuration("1h                                                   5s"), 3600);
    EXPECT_TRUE(cap.asserted("!*p")) << "a text of more than 31 characters is cut";
    // The model's configuration readers read durations the same way.
    EXPECT_EQ(gameAPI::cfg::parseDuration("1D2h3d"), 86400);
}

TEST(GameTools, TheClockRunsWithQueue16FromTheSessionsStart) {
    vary::init();
    QueueParams q;
    q.capacity = 8;
    q.maxStep = 1.0f;
    q.name = "VARY_GAME_TOOLS_QUEUE";
    gDefaultManager->createQueue(VARY_GAME_TOOLS_QUEUE, &q);
    game_tools::startClock();
    for (int i = 0; i < 4; ++i) gDefaultManager->update(0.25f);
    EXPECT_DOUBLE_EQ(game_tools::getClock(), 1.0);
    game_tools::stopClock();
    gDefaultManager->update(0.25f);
    EXPECT_DOUBLE_EQ(game_tools::getClock(), 1.0) << "stopped with the session";
    game_tools::startClock();
    EXPECT_DOUBLE_EQ(game_tools::getClock(), 0.0);
    gDefaultManager->update(0.5f);
    EXPECT_DOUBLE_EQ(game_tools::getClock(), 0.5);
    game_tools::stopClock();
    vary::shutdown();
}

TEST(GameTools, ThePlayersAdminPage) {
    account::_setAuthenticatedID("acct-77", false);
    GSProtocol::setServerURL("https://gs.korvessa.net");
    EXPECT_STREQ(game_tools::getPlayerInfoURL().c_str(), "https://admin.korvessa.net/star_base/players/acct-77/player_info");
    GSProtocol::setServerURL("https://127.0.0.1:4443/");
    EXPECT_STREQ(game_tools::getPlayerInfoURL().c_str(), "https://127.0.0.1:4443/star_base/players/acct-77/player_info");
    game_tools::Settings s = game_tools::getSettings();
    s.productionServer = "https://127.0.0.1:4443/";
    s.adminSite = "https://admin.test";
    game_tools::setSettings(s);
    EXPECT_STREQ(game_tools::getPlayerInfoURL().c_str(), "https://admin.test/star_base/players/acct-77/player_info");
}

TEST(GameTools, ScriptsParseDurationsAndReadTheOneShotFlag) {
    registerToolFunctionExports();
    registerGameToolsExports();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    EXPECT_EQ(script.eval("tools_parseConfigTimeStr('1d12h')"), "129600");
    EXPECT_EQ(script.eval("tools_parseConfigTimeStr(nil)"), "0");
    EXPECT_EQ(script.eval("game_tools_getWantToOpenAttackSpaceMapPopup()"), "false");
    ASSERT_TRUE(script.run("game_tools_setWantToOpenAttackSpaceMapPopup(true)"));
    EXPECT_EQ(script.eval("game_tools_getWantToOpenAttackSpaceMapPopup()"), "true");
    EXPECT_EQ(script.eval("game_tools_getWantToOpenAttackSpaceMapPopup()"), "false") << "the read clears it";
    script.stop();
}

}  // namespace
