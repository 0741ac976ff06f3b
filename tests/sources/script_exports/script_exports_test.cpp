// The program's script exports driven by one script ("exports.lua") in a state built from
// the full registration list: property lists, times, files and resources; engine services;
// localization, the account and the engine's flags; the root's globals; the game tools,
// random decks and popups; server-error notifications; script-driven requests answered,
// failed and cancelled by the local HTTPS server; video globals on a generated clip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/modules.h"
#include "common/localization.h"
#include "common/resource_loader.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/network/GSProtocol/GSAsync.h"
#include "sources/root/support_mail.h"
#include "sources/tools/popup_queue.h"
#include "sources/tools/server_error_checker.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ScriptRunner.h"
#include "tools/encoding/base64.h"

namespace fs = std::filesystem;

namespace {

// The state with every module's exports and the test script loaded.
struct ExportsScript {
    test::ScriptRunner runner;

    bool start() {
        startup::registerModules();
        if (!runner.start()) return false;
        std::ifstream in(EXPORTS_SCRIPT);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const bool ok = !text.str().empty() && runner.run(text.str(), &error);
        EXPECT_TRUE(ok) << "exports.lua: " << error;
        return ok;
    }
    void stop() { runner.stop(); }

    // Runs one step of the script (`args` is Lua text) and reports what it noted.
    void section(const std::string& name, const std::string& args = "") {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(runner.run("sections." + name + "(" + args + ")", &error)) << error;
        EXPECT_EQ(runner.eval("takeFailures()"), "");
    }
    std::string eval(const std::string& e) { return runner.eval(e); }
};

struct Mail {
    std::string to, subject, body;
};
std::vector<Mail> gMails;
std::vector<std::string> gOpened;

int lastMails(lua_State* L) {
    lua_newtable(L);
    for (size_t i = 0; i < gMails.size(); ++i) {
        lua_newtable(L);
        lua_pushstring(L, gMails[i].to.c_str());
        lua_setfield(L, -2, "to");
        lua_pushstring(L, gMails[i].subject.c_str());
        lua_setfield(L, -2, "subject");
        lua_pushstring(L, gMails[i].body.c_str());
        lua_setfield(L, -2, "body");
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

int openedUrls(lua_State* L) {
    lua_newtable(L);
    for (size_t i = 0; i < gOpened.size(); ++i) {
        lua_pushstring(L, gOpened[i].c_str());
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

bool loadThing(const char*, const char*, int, void**) { return true; }
bool unloadThing(const char*, void*) { return true; }

// Scratch storages with strings in two languages, the update queue 0, events and tasks,
// the resource loader (its material kind a stand-in: real materials need a GL context),
// localization, the server-error checker and recording mail and URL hooks.
class ScriptExports : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        mRoot = test::startTestFiles(nullptr, test::tfData | test::tfStorage | test::tfCache).folder;
        fs::create_directories(mRoot / "data/strings");
        fs::create_directories(mRoot / "storage/texcache/old");
        std::ofstream(mRoot / "data/strings/strings_eng.txt")
            << "IDS_HELLO;Hello\nIDS_SUPPORT_DESCRIPTION;Describe it\nIDS_SUPPORT_BODY;Thanks\n"
               "IDS_REPORT_SUBJECT;Corporation report\n";
        std::ofstream(mRoot / "data/strings/strings_rus.txt") << "IDS_HELLO;Privet\n";
        EventManager::instance()->setEnabled(true);
        vary::init();
        QueueParams q;
        q.capacity = 16;
        q.name = "app";
        vary::createQueue(ENGINE_VARY_APP_QUEUE, &q);
        quv_time::init();
        task::init();
        resource_loader::init();
        resource_loader::setKind(resource_loader::rtMaterial, {&loadThing, &unloadThing, nullptr});
        localization::init();
        ASSERT_TRUE(localization::_setLanguageImpl(localization::lEnglish, true));
        server_error_checker::init();

        gMails.clear();
        gOpened.clear();
        root::setSupportAddress("help@korvessa.test");
        gPlatformCallbacks.sendMail = [](const char* to, const char* subject, const char* body) {
            gMails.push_back({to, subject, body});
            return true;
        };
        gPlatformCallbacks.openURL = [](const char* url) { gOpened.push_back(url); };
        ASSERT_TRUE(script.start());
        lua_register(gLuaState, "test_mails", &lastMails);
        lua_register(gLuaState, "test_opened", &openedUrls);
    }
    void TearDown() override {
        script.stop();
        clearPlatformCallbacks();
        popupQueue::shutdown();
        server_error_checker::shutdown();
        localization::shutdown();
        resource_loader::shutdown();
        task::shutdown();
        quv_time::shutdown();
        vary::shutdown();
        EventManager::instance()->setEnabled(false);
        file::shutdown();
    }

    fs::path mRoot;
    ExportsScript script;
};

TEST_F(ScriptExports, PropertyListsTimesFilesAndResources) {
    script.section("propertyLists");
    EXPECT_TRUE(fs::exists(mRoot / "documents/saved.plist"));
    EXPECT_TRUE(fs::exists(mRoot / "cache/saved.bplist"));
    script.section("times");
    script.section("resources");
}

TEST_F(ScriptExports, EngineServicesLocalizationAccountAndFlags) {
    test::LogCapture cap;
    script.section("services");
    script.section("localization");
#ifdef KORVESSA_DEVELOPER_TOOLS
    script.section("accountAndFlags", "true");
#else
    script.section("accountAndFlags", "false");
#endif
}

TEST_F(ScriptExports, RootGlobals) {
    script.section("root");
    EXPECT_FALSE(fs::exists(mRoot / "storage/texcache"));
}

TEST_F(ScriptExports, GameToolsRandomDecksAndPopups) {
    test::LogCapture cap;
    script.section("gameTools");
    EXPECT_EQ(popupQueue::size(), 0u);
}

TEST_F(ScriptExports, BaseEditorScriptActionsAndNews) {
    test::LogCapture cap;
    script.section("editorActionsAndNews");
}

// A maintenance answer and an attack reach the scripts, each after its own end of loading.
TEST_F(ScriptExports, ServerErrorsReachTheScripts) {
    script.section("serverErrorsArm");
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
        "<dict><key>message</key><string>back soon</string></dict>\n</plist>";
    std::string body(base64_encoded_len(uint32_t(list.size())), '\0');
    base64_encode(list.data(), uint32_t(list.size()), body.data(), uint32_t(body.size()));
    GSResponseInfo maintenance;
    maintenance.errorCode = 503;
    maintenance.data = reinterpret_cast<const uint8_t*>(body.data());
    maintenance.dataSize = uint32_t(body.size());
    GSResponseInfo attack;
    attack.errorCode = 4100;
    int32_t done = 0;
    quv_sendEvent(EVENT_SERVER_ERROR, &maintenance);
    quv_sendEvent(EVENT_SERVER_ERROR, &attack);
    quv_sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
    quv_sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
    quv_sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
    script.section("serverErrorsSeen");
}

class ScriptExportsRequests : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_TRUE(startClient());
        GSAsync::init();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        GSAsync::clearArgs();
        GSAsync::setLuaHandlerName(nullptr);
        GSAsync::shutdown();
        NetworkTest::TearDown();
    }
    ExportsScript script;
};

TEST_F(ScriptExportsRequests, AnsweredFailedAndCancelled) {
    test::Answer answer;
    answer.body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
        "<dict><key>gold</key><integer>250</integer></dict>\n</plist>";
    server->setAnswer("proto_gs_api/test/answer", answer);
    test::Answer refusal;
    refusal.success = false;
    refusal.errorCode = 4100;
    refusal.errorTitle = "UNDER_ATTACK";
    server->setAnswer("proto_gs_api/test/fail", refusal);
    server->pushBehaviour("proto_gs_api/test/slow", test::Behaviour::Stall);

    test::LogCapture cap;
    script.section("requestsSend");
    EXPECT_TRUE(cap.contains("nothing added"));
    EXPECT_TRUE(cap.contains("a full address must start with https://"));
    ASSERT_TRUE(pump([&] { return script.eval("numCalls") == "2"; }));
    script.section("requestsAnswered");
    script.section("requestsCancelled");
    EXPECT_EQ(GSAsync::getNumPending(), 0u);

    // Both requests carried the one parameter list.
    const auto got = server->received();
    ASSERT_GE(got.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(got[i].params.size(), 2u) << got[i].path;
        EXPECT_EQ(got[i].params[0], (std::pair<std::string, std::string>{"name", "Ana"}));
        EXPECT_EQ(got[i].params[1], (std::pair<std::string, std::string>{"level", std::string("\x05\0\0\0", 4)}));
    }
}

class ScriptExportsVideo : public test::video::VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        VideoFixture::TearDown();
    }
    ExportsScript script;
};

TEST_F(ScriptExportsVideo, AGeneratedClipIsOpenedPlayedAndClosed) {
    test::video::ClipShape shape;  // 64 x 48, 10 frames a second, 6 frames
    ASSERT_TRUE(clip("clip.mp4", shape));
    test::LogCapture cap;
    script.section("videoOpen", "'clip.mp4'");
    ASSERT_TRUE(pumpUntil([&] { return script.eval("video_getStatus(clip) == video.sStopped") == "true"; }, 10.0));
    script.section("videoPlayed");
}

}  // namespace
