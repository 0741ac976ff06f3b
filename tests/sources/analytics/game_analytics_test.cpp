#include "sources/analytics/game_analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics.pb.h"
#include "common/account.h"
#include "common/config.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "lua/luaQuv.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tools/tools.h"

namespace {

namespace analytics = game_analytics;
using platform::ConversionDataType;

constexpr const char* kExceptionPath = "proto_gs_api/analytics/track_exception";
constexpr const char* kConversionPath = "proto_gs_api/star_base/owner/set_appsflyer_id";

std::vector<std::string> gCrashReports;
std::vector<std::string> gAnalyticsEvents;
analytics::ConversionDataListener gListener = nullptr;

std::string crcOf(const std::string& text) {
    return std::to_string(tools::crc32(text.data(), static_cast<int>(text.size())));
}

std::string line(const char* category, const char* msg, bool fromLua) {
    char out[1024];
    analytics::buildExceptionLine(category, msg, fromLua, out, sizeof(out));
    return out;
}

class AnalyticsTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        const test::TestFiles files = test::startTestFiles(".");
        mFolder = files.folder;
        mDocuments = files.documents.string();
        accountId = "acc-analytics";
        ASSERT_TRUE(startClient());
        config::init();
        setHandleErrors(true);
        gCrashReports.clear();
        gAnalyticsEvents.clear();
        gListener = nullptr;
        analytics::Hooks hooks;
        hooks.reportCrash = [](const char* msg) { gCrashReports.emplace_back(msg); };
        hooks.setConversionDataListener = [](analytics::ConversionDataListener l) { gListener = l; };
        analytics::setHooks(hooks);
        gPlatformCallbacks.analyticsEvent = [](int kind, const char* name, const char* param) {
            gAnalyticsEvents.push_back(std::to_string(kind) + " " + name + " '" + param + "'");
        };
        analytics::init();
        mLog = std::make_unique<test::LogCapture>();
    }
    void TearDown() override {
        mLog.reset();
        analytics::shutdown();
        analytics::setHooks({});
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        gPlatformCallbacks.analyticsEvent = nullptr;
        luaQuv::close();
        luaQuv::setGameErrorHandler(nullptr);
        config::shutdown();
        file::shutdown();
        NetworkTest::TearDown();
    }

    // The "config" document with "analytics"."handle_errors" (none when `value` is null).
    void setHandleErrors(const bool* value) {
        plist::Element* root = plist::createDict("", nullptr);
        plist::Elem dict = plist::Elem(root).addDict("analytics");
        if (value) {
            plist::Element* flag = plist::createBool("handle_errors", nullptr);
            static_cast<plist::Bool*>(flag)->set(*value);
            static_cast<plist::Array*>(dict.element())->addValue(flag);
        }
        ASSERT_TRUE(config::set(config::ctConfig, root, simple_string<33>()));
    }
    void setHandleErrors(bool value) { setHandleErrors(&value); }

    void makeCurrentBase(int wireMode) {
        game_logic::profile_data::ProfileData profile;
        profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(wireMode));
        gameAPI::gStarBase = nullptr;
        mBase = std::make_unique<gameAPI::StarBase>(profile);
        gameAPI::gStarBase = mBase.get();
        EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, mBase.get());
    }
    void settle() {
        ASSERT_TRUE(pump([] { return GSProtocol::getDefaultQueue()->numRequests == 0; }));
    }
    std::vector<test::ReceivedRequest> requests(const std::string& path) {
        std::vector<test::ReceivedRequest> out;
        for (const auto& r : server->received())
            if (r.path == path) out.push_back(r);
        return out;
    }
    static std::string param(const test::ReceivedRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.params)
            if (k == key) return v;
        return "<none>";
    }
    // The exception events the server received, in order.
    std::vector<quv_proto::analytics::ExceptionEvent> exceptions() {
        std::vector<quv_proto::analytics::ExceptionEvent> out;
        for (const auto& r : requests(kExceptionPath)) {
            quv_proto::analytics::ExceptionEvent e;
            EXPECT_TRUE(e.ParseFromString(param(r, "proto_data")));
            out.push_back(e);
        }
        return out;
    }
    void waitForExceptions(int count) {
        ASSERT_TRUE(pump([&] { return server->count(kExceptionPath) >= count; }));
    }

    std::filesystem::path mFolder;
    std::string mDocuments;
    std::unique_ptr<test::LogCapture> mLog;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(AnalyticsTest, WithoutHandleErrorsNothingIsReported) {
    const bool off = false;
    for (const bool* value : {&off, static_cast<const bool*>(nullptr)}) {
        setHandleErrors(value);
        analytics::trackException("Lua Error", "boom", true);
    }
    config::shutdown();  // no configuration at all
    analytics::trackException("Lua Error", "boom", true);
    config::init();
    settle();
    EXPECT_EQ(server->count(kExceptionPath), 0);
    EXPECT_TRUE(gCrashReports.empty());
}

TEST_F(AnalyticsTest, AScriptErrorIsReportedOnceWithItsScriptLineAndChecksum) {
    luaQuv::setGameErrorHandler([](const char* text) { analytics::trackException("Lua Error", text, true); });
    luaQuv::create();
    lua_State* L = gLuaState;
    // The error is raised on line 123 of the chunk "scripts/ui/HUD".
    const std::string code = std::string(122, '\n') + "error('boom')";
    auto run = [&] {
        ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "scripts/ui/HUD"), 0);
        EXPECT_NE(luaQuv::pcallWithErrorCallback(0, 0), 0);
        lua_settop(L, 0);
    };
    run();
    run();  // the same text again
    ASSERT_EQ(gCrashReports.size(), 2u);
    const std::string text = gCrashReports[0];
    ASSERT_NE(text.find("\"scripts/ui/HUD\"]:123: boom"), std::string::npos) << text;
    analytics::trackException("Lua Error", "another one", true);
    waitForExceptions(2);
    settle();

    const auto sent = exceptions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].category(), "Lua Error [scripts/ui/HUD.lua:123] " + crcOf(text));
    ASSERT_EQ(sent[0].kwargs_size(), 1);
    EXPECT_EQ(sent[0].kwargs(0).key(), "msg");
    EXPECT_EQ(sent[0].kwargs(0).string_value(), text);
    EXPECT_EQ(sent[1].category(), "Lua Error " + crcOf("another one"));
    // A text sent before may go again once another came between.
    run();
    waitForExceptions(3);
}

TEST_F(AnalyticsTest, TheExceptionLineNamesTheScriptWhereTheTextDoes) {
    struct Case {
        const char* category;
        const char* msg;
        bool fromLua;
        std::string location;  // "" for none
    };
    const Case cases[] = {
        {"Lua Error", "[string \"scripts/ui/HUD\"]:123: boom", true, " [scripts/ui/HUD.lua:123]"},
        {"Lua Error", "[string \"scripts/Shop.lua\"]:7: x", true, " [scripts/Shop.lua:7]"},
        {"Lua Error", "[string \"scripts/Shop.lua\"]: no line", true, " [scripts/Shop.lua]"},
        {"Lua Error", "in data/scripts/ui/Shop.lua ]:45: bad", true, " [Shop.lua:45]"},
        {"Lua Error", "attempt to call a nil value", true, ""},
        {"createSprite", "createSprite failed: \"ship\" at \"x", true, " [ship.lua]"},
        {"plist_load", "game.cpp:12, \"configs/map.plist\" is broken", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(c.category, c.msg, c.fromLua), c.category + c.location + " " + crcOf(c.msg)) << c.msg;

    // A huge text still gives a line that fits 1,023 characters.
    const std::string huge = "[string \"" + std::string(3000, 'a') + "\"]:1: x";
    EXPECT_EQ(line("Lua Error", huge.c_str(), true).size(), 1023u);
}

TEST_F(AnalyticsTest, MissingArgumentsAreAssertedAndNothingIsSent) {
    analytics::trackException("Lua Error", "", true);
    analytics::trackException(nullptr, "boom", true);
    EXPECT_TRUE(mLog->asserted("msg && *msg"));
    EXPECT_TRUE(mLog->asserted("category && *category"));
    settle();
    EXPECT_EQ(server->count(kExceptionPath), 0);
    EXPECT_TRUE(gCrashReports.empty());
}

TEST_F(AnalyticsTest, TheFirstBaseReportsLoginAndTheNewPlayersRegistration) {
    makeCurrentBase(1);
    makeCurrentBase(1);
    EXPECT_EQ(gAnalyticsEvents, std::vector<std::string>({"4 login ''"}));

    // A player without a stored account registers first.
    analytics::shutdown();
    server->answerStartUp("acc-new");
    account::init();
    ASSERT_TRUE(account::isNewAccount());
    gAnalyticsEvents.clear();
    analytics::init();
    makeCurrentBase(1);
    EXPECT_EQ(gAnalyticsEvents, std::vector<std::string>({"4 registration ''", "4 login ''"}));
    settle();
    account::shutdown();
}

TEST_F(AnalyticsTest, ConversionDataGoesWithTheOwnBaseAndTheAttributionId) {
    ASSERT_NE(gListener, nullptr);
    gListener(platform::AFConversion, "{\"af_status\":\"Organic\"}");
    gListener(platform::AFAttribution, "{\"campaign\":\"c1\"}");
    makeCurrentBase(2);  // a guest base
    gListener(platform::AFAppsFlyerID, "1700000000000-123");
    settle();
    EXPECT_EQ(server->count(kConversionPath), 0);
    EXPECT_TRUE(
        mLog->contains("Conversion data with type 'AFConversion' received! Data:\n{\"af_status\":\"Organic\"}"));

    makeCurrentBase(1);  // the own base
    settle();
    auto sent = requests(kConversionPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(param(sent[0], "appsflyer_id"), "1700000000000-123");
    EXPECT_EQ(param(sent[0], "conversion_data"), "{\"af_status\":\"Organic\"}");
    EXPECT_EQ(param(sent[1], "attribution_data"), "{\"campaign\":\"c1\"}");
    EXPECT_EQ(param(sent[1], "conversion_data"), "<none>");
    EXPECT_TRUE(analytics::isConversionDataSent(platform::AFConversion));
    EXPECT_FALSE(analytics::isConversionDataSent(platform::AFAppsFlyerID));

    // The same data again: nothing; changed data: sent once more.
    gListener(platform::AFAttribution, "{\"campaign\":\"c1\"}");
    makeCurrentBase(1);
    gListener(platform::AFOrganic, "{\"organic\":true}");
    gListener(platform::AFAttribution, "{\"campaign\":\"c2\"}");
    settle();
    sent = requests(kConversionPath);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(param(sent[2], "organic_data"), "{\"organic\":true}");
    EXPECT_EQ(param(sent[3], "attribution_data"), "{\"campaign\":\"c2\"}");

    gListener(static_cast<ConversionDataType>(4), "x");
    EXPECT_TRUE(mLog->asserted("!\"Invalid \" \"platform::ConversionDataType\" \" enum value!!!\""));
    analytics::shutdown();
    EXPECT_STREQ(analytics::getConversionData(platform::AFAppsFlyerID), "");
    EXPECT_FALSE(analytics::isConversionDataSent(platform::AFConversion));
    analytics::init();
}

TEST_F(AnalyticsTest, WithoutTheAttributionIdNothingIsSent) {
    makeCurrentBase(1);
    gListener(platform::AFConversion, "a");
    gListener(platform::AFAttribution, "b");
    gListener(platform::AFOrganic, "c");
    makeCurrentBase(1);
    settle();
    EXPECT_EQ(server->count(kConversionPath), 0);
}

// A record used to count as sent once handed to the request client, so data the server
// never took was never sent again.
TEST_F(AnalyticsTest, ConversionDataTheServerDidNotTakeIsSentAgain) {
    server->setAnswer(kConversionPath, {.success = false, .errorCode = 500, .errorTitle = "INTERNAL"});
    makeCurrentBase(1);
    gListener(platform::AFAppsFlyerID, "af-1");
    gListener(platform::AFConversion, "conv");
    EXPECT_TRUE(analytics::isConversionDataSending(platform::AFConversion));
    gListener(platform::AFConversion, "conv");  // on its way: not a second request
    settle();
    EXPECT_EQ(server->count(kConversionPath), 1);
    EXPECT_FALSE(analytics::isConversionDataSent(platform::AFConversion));

    server->setAnswer(kConversionPath, {});
    makeCurrentBase(1);
    settle();
    EXPECT_EQ(server->count(kConversionPath), 2);
    EXPECT_TRUE(analytics::isConversionDataSent(platform::AFConversion));
}

}  // namespace
