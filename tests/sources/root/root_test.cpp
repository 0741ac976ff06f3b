// The game root on a real engine start: version marker, queues, the game start with its
// script state and HUD page, dialogs and the assertion alert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/modules.h"
#include "common/account.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/version.h"
#include "lua/luaQuv.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/chat/chat.h"
#include "profile_data.pb.h"
#include "sources/account/game_account.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameplay/game/profile_documents.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "sources/network/GSProtocol/GSAsync.h"
#include "sources/root/root.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"
#include "sources/tools/popup_queue.h"
#include "tools/encoding/base64.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/gl/GLContext.h"
#include "ui/page_manager.h"

namespace fs = std::filesystem;

namespace {

// The renderer starts inside app::init and needs a current GL context; the loading chain
// runs against a local game server, reached through the network settings app::init reads.
test::GsTestServer* gServer = nullptr;

class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        startup::registerModules();  // the program does this before main
        mContext = new test::GLContext();
        ASSERT_TRUE(mContext->ok());
        mServer = new test::GsTestServer();
        gServer = mServer;
        ASSERT_TRUE(mServer->ok());
        mServer->answerStartUp("acct-root");
        setenv("KORVESSA_GS_URL", mServer->baseUrl().c_str(), 1);
        setenv("KORVESSA_DEFINITIONS_URL", mServer->baseUrl().c_str(), 1);
        setenv("KORVESSA_CA_FILE", mServer->caFile().c_str(), 1);
    }
    void TearDown() override {
        gServer = nullptr;
        delete mServer;
        delete mContext;
    }

private:
    test::GLContext* mContext = nullptr;
    test::GsTestServer* mServer = nullptr;
};
const auto* const gGL = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

std::string gAlertTitle, gAlertText;
void (*gAlertOnClose)() = nullptr;
int gAlerts = 0;
void fakeAlert(const char* title, const char* text, void (*onClose)()) {
    gAlertTitle = title;
    gAlertText = text;
    gAlertOnClose = onClose;
    ++gAlerts;
}

bool gContentDownloaded = false;
void onContentDownloaded(uint8_t, void*) { gContentDownloaded = true; }

// A data root with our own init.lua beside a fresh working folder.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        mBase = test::scratchFolder();
        ASSERT_FALSE(mBase.empty());
        fs::create_directories(mBase / "data/scripts");
        fs::create_directory_symlink(fs::path(KORVESSA_DATA_DIR) / "shaders", mBase / "data/shaders");
        std::ofstream(mBase / "data/scripts/init.lua")
            << "print('init.lua of the root test')\n"
               "local function nothing() end\n"
               "PopupManager = {onCreate = nothing, onDestroy = nothing, onUpdate = nothing, checkNeededPopup = nothing}\n"
               "AssistPanel = {removePanel = nothing, updatePanel = nothing}\n";
        fs::create_directories(mBase / "data/scripts/ui");
        std::ofstream(mBase / "data/scripts/ui/HUD.lua")
            << "HUD = {onUpdate = function() end}\n"
               "function HUD.onCreate() print('HUD of the root test') return UIElement_create('HUD', true) end\n";
        fs::create_directories(mBase / "work/documents");
        fs::create_directories(mBase / "work/storage/texcache/old");
        mOldCwd = fs::current_path();
        fs::current_path(mBase / "work");
        gAlerts = 0;
        gAlertOnClose = nullptr;
    }
    void TearDown() override {
        fs::current_path(mOldCwd);
    }
    void start() {
        app::InitInfo info;
        strcpy(info.basePath, "../data");
        strcpy(info.documentsPath, "documents");
        strcpy(info.publicDocumentsPath, "public_documents");
        strcpy(info.storagePath, "storage");
        strcpy(info.cachePath, "cache");
        gPlatformCallbacks.getParam = &test::deviceParam;
        ASSERT_TRUE(app::init(info));
        // The program's first frame lets the downloads asked for during the start begin.
        quv_sendEvent(EVENT_RENDER_FRAME_END);
        gPlatformCallbacks.showAlert = &fakeAlert;
        ASSERT_TRUE(root::init());
        // The chain reaches event 35 through the server; the next update posts event 5.
        gContentDownloaded = false;
        EventManager::instance()->registerCallback(EVENT_CONTENT_DOWNLOAD_COMPLETE, &onContentDownloaded);
        test::pumpUntil([] { return gContentDownloaded; },
                        {.maxSteps = 15000, .frameSeconds = 0.02f, .pauseMs = 2});
        EventManager::instance()->unregisterListener(EVENT_CONTENT_DOWNLOAD_COMPLETE, nullptr, &onContentDownloaded);
        ASSERT_TRUE(gContentDownloaded) << "the loading chain did not reach event 35";
    }
    void stop() {
        root::shutdown();
        app::shutdown();
    }
    fs::path mBase, mOldCwd;
};

TEST_F(RootTest, NewVersionRemovesTextureCacheOnce) {
    start();
    EXPECT_FALSE(fs::exists("storage/texcache"));
    std::ifstream marker("documents/" KORVESSA_VERSION "_v20746.installed", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(marker)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "yay!");
    stop();

    fs::create_directories("storage/texcache/new");
    start();
    EXPECT_TRUE(fs::exists("storage/texcache/new")) << "same version: the cache stays";
    stop();
}

TEST_F(RootTest, StartMakesEveryAffectorPoolAndShutdownFreesThem) {
    test::LogCapture cap;
    start();
    const auto& creators = affector_buffer::getCreators();
    EXPECT_EQ(creators.size(), 35u);
    EXPECT_TRUE(affector_buffer::gPositionAffectorPool.isCreated());
    EXPECT_TRUE(affector_buffer::gFollowShadeAffectorPool.isCreated());
    stop();
    EXPECT_FALSE(affector_buffer::gPositionAffectorPool.isCreated());
    EXPECT_FALSE(affector_buffer::gFollowShadeAffectorPool.isCreated());
    start();  // a second start makes them again without complaint
    EXPECT_TRUE(affector_buffer::gAlphaAffectorPool.isCreated());
    stop();
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
}

TEST_F(RootTest, QueuesAndTheGameStartOnLoadingComplete) {
    test::LogCapture cap;
    start();
    const struct {
        int index;
        const char* name;
        int capacity;
    } queues[] = {{9, "VARY_ROOT_QUEUE", 16},
                  {12, "VARY_GAME_EFFECTS_QUEUE", 6144},
                  {15, "VARY_PARTICLES_QUEUE", 256},
                  {14, "GAME_ATTACK_LOG_QUEUE", 1},
                  {16, "VARY_GAME_TOOLS_QUEUE", 8}};
    for (const auto& q : queues) {
        const VaryManager::Queue* queue = gDefaultManager->getQueue(q.index);
        ASSERT_NE(queue, nullptr) << q.name;
        EXPECT_STREQ(queue->params.name.c_str(), q.name);
        EXPECT_EQ(queue->params.capacity, q.capacity);
        EXPECT_FLOAT_EQ(queue->params.maxStep, 0.25f);
    }
    EXPECT_FALSE(root::isGameStarted());
    EXPECT_EQ(gLuaState, nullptr);

    gDefaultManager->update(0.02f);  // the loading-complete object posts event 5
    EXPECT_TRUE(root::isGameStarted());
    EXPECT_NE(gLuaState, nullptr);
    EXPECT_TRUE(cap.contains("init.lua of the root test"));

    // The game start asked for the HUD page; the page manager has opened it by the next update.
    gDefaultManager->update(0.02f);
    ASSERT_NE(page_manager::getCurrentPage(), nullptr);
    EXPECT_STREQ(page_manager::getCurrentPage()->getName(), "GUIPage");
    EXPECT_EQ(cap.count("HUD of the root test"), 1);

    // A restart closes the HUD page and with it the script state; the next update opens
    // the page again on a fresh state that ran init.lua again.
    root::restartGame();
    EXPECT_EQ(gLuaState, nullptr);
    EXPECT_STREQ(page_manager::getPageNameToGo(), "GUIPage");
    gDefaultManager->update(0.02f);
    EXPECT_NE(gLuaState, nullptr);
    EXPECT_EQ(cap.count("init.lua of the root test"), 2);
    EXPECT_EQ(cap.count("HUD of the root test"), 2);
    stop();
    EXPECT_EQ(gLuaState, nullptr);
    EXPECT_FALSE(root::isGameStarted());
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
}

TEST_F(RootTest, TheGameModulesStartWithTheRootAndStopWithIt) {
    test::LogCapture cap;
    start();
    EXPECT_LT(perf_manager::getPerfLevel(), perf_manager::numLevels) << "the performance tier measured the device";
    gDefaultManager->update(0.02f);  // event 5: the game starts
    ASSERT_TRUE(root::isGameStarted());
    EXPECT_TRUE(gameAPI::profile::isInited());
    ASSERT_NE(game::getLocalProfile(), nullptr);
    EXPECT_NE(game::getServerProfile(), nullptr);

    // The restart checker's restart is the root's: the HUD page is asked for again.
    gDefaultManager->update(0.02f);
    GameRestartChecker::runRestartStep();
    EXPECT_STREQ(page_manager::getPageNameToGo(), "GUIPage");
    EXPECT_TRUE(gameAPI::profile::isInited());

    stop();
    EXPECT_FALSE(gameAPI::profile::isInited());
    EXPECT_EQ(game::getLocalProfile(), nullptr);
    EXPECT_EQ(perf_manager::getPerfLevel(), perf_manager::numLevels);
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
}

TEST_F(RootTest, AnAccountMigrationSwitchesTheAccountAtTheRestartItCauses) {
    start();
    gDefaultManager->update(0.02f);  // event 5: the game starts
    ASSERT_TRUE(root::isGameStarted());
    ASSERT_STREQ(account::getId(), "acct-root");
    account::_setServiceState(account::sVK, account::ssConnected);

    test::LogCapture cap;
    ASSERT_TRUE(game_account::setupBaseInfo(account::sFacebook, "acct-moved-1", false, 9, "Far base"));
    ASSERT_TRUE(game_account::changeBase());
    EXPECT_STREQ(account::getId(), "acct-root");  // nothing before the root queue's update
    gDefaultManager->update(0.02f);
    EXPECT_STREQ(account::getId(), "acct-moved-1");
    EXPECT_STREQ(page_manager::getPageNameToGo(), "GUIPage");
    // The services that were connected are connected again for the new account.
    EXPECT_TRUE(cap.contains("gOverrideAccount set to TRUE"));
    EXPECT_TRUE(cap.contains("Connect initiated for service 'VK' with state 'Disconnected'"));
    EXPECT_TRUE(cap.contains("gOverrideAccount set to FALSE"));

    // The switch is taken once: a later restart keeps the account.
    account::_setAuthenticatedID("acct-root", false);
    root::restartGame();
    EXPECT_STREQ(account::getId(), "acct-root");
    stop();
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
}

std::vector<std::string> gOpened;
void fakeOpenURL(const char* url) { gOpened.push_back(url); }
int32_t gNetworkType = 4;
int32_t fakeNetworkType() { return gNetworkType; }

TEST_F(RootTest, ServerErrorsBecomeDialogs) {
    start();
    gPlatformCallbacks.openURL = &fakeOpenURL;
    gPlatformCallbacks.getNetworkType = &fakeNetworkType;
    auto post = [](int32_t code, const char* message, int32_t networkCode = 0) {
        GSResponseInfo r;
        r.url = "https://gs/x";
        r.errorCode = code;
        r.errorTitle = "E_CODE";
        r.errorMessage = message;
        r.networkCode = networkCode;
        quv_sendEvent(EVENT_SERVER_ERROR, &r);
    };
    const struct {
        int32_t code;
        int32_t network;
        int32_t networkCode;
        const char* title;
        const char* text;
    } cases[] = {
        {4300, 4, 0, "IDS_SESSION_EXPIRED_TITLE", "IDS_SESSION_EXPIRED_TEXT"},
        {667, 4, 0, "IDS_SESSION_EXPIRED_TITLE!", "IDS_SESSION_EXPIRED_TEXT!"},
        {4200, 4, 0, "IDS_ERROR_ANOTHER_DEVICE_ONLINE_TITLE", "IDS_ERROR_ANOTHER_DEVICE_ONLINE_TEXT"},
        {-101, 4, 7, "IDS_NETWORK_ERROR_TITLE", "IDS_NETWORK_ERROR_TITLE (code: 7)"},
        {12, 4, 3, "IDS_NETWORK_ERROR_TITLE",
         "Request to url 'https://gs/x' returned error with code: E_CODE (error: 12) - bad (opcode: 3)\nIDS_TRY_AGAIN_LATER"},
        {12, 0, 5, "IDS_NO_INTERNET_TITLE", "IDS_NO_INTERNET_TEXT (code: 5)"},
    };
    // A restart starts the profile module again.
    for (const auto& c : cases) {
        gNetworkType = c.network;
        gAlerts = 0;
        gameAPI::profile::shutdown();
        post(c.code, "bad", c.networkCode);
        ASSERT_EQ(gAlerts, 1) << c.code;
        EXPECT_EQ(gAlertTitle, c.title);
        EXPECT_EQ(gAlertText, c.text);
        gAlertOnClose();
        EXPECT_TRUE(gameAPI::profile::isInited()) << "closing restarts the game: " << c.code;
    }
    gNetworkType = 4;
    gAlerts = 0;
    for (int32_t ignored : {503, 4100, 4110}) post(ignored, "");
    EXPECT_EQ(gAlerts, 0);

    // An update stops the profile module; with a store address closing opens it and does
    // not restart, without one it restarts.
    post(505, "https://store.example/korvessa");
    EXPECT_EQ(gAlertTitle, "IDS_UPDATE_AVAILABLE_TITLE");
    EXPECT_FALSE(gameAPI::profile::isInited());
    gAlertOnClose();
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0], "https://store.example/korvessa");
    EXPECT_FALSE(gameAPI::profile::isInited());
    post(505, "");
    gAlertOnClose();
    EXPECT_EQ(gOpened.size(), 1u);
    EXPECT_TRUE(gameAPI::profile::isInited());
    stop();
}

TEST_F(RootTest, CheaterAnswerCallsTheScripts) {
    start();
    gDefaultManager->update(0.02f);  // the game starts with its script state
    ASSERT_NE(gLuaState, nullptr);
    GSResponseInfo r;
    r.errorCode = 666;
    // The global function serves while the callback table is missing.
    ASSERT_EQ(luaL_dostring(gLuaState, "calls = 0 function onStarBasePlayerIsCheater() calls = calls + 10 end"), 0);
    quv_sendEvent(EVENT_SERVER_ERROR, &r);
    ASSERT_EQ(luaL_dostring(gLuaState, "GUICallbackCenter = { onStarBasePlayerIsCheater = function() calls = calls + 1 end }"), 0);
    quv_sendEvent(EVENT_SERVER_ERROR, &r);
    lua_getglobal(gLuaState, "calls");
    EXPECT_EQ(lua_tointeger(gLuaState, -1), 11);
    lua_pop(gLuaState, 1);

    const int top = lua_gettop(gLuaState);
    ASSERT_EQ(luaL_dostring(gLuaState, "GUICallbackCenter.onStarBasePlayerIsCheater = function() error('boom') end"), 0);
    test::LogCapture cap;
    quv_sendEvent(EVENT_SERVER_ERROR, &r);
    EXPECT_TRUE(cap.contains("callLuaProc error: onStarBasePlayerIsCheater"));
    EXPECT_TRUE(cap.contains("boom"));
    EXPECT_EQ(lua_gettop(gLuaState), top);
    EXPECT_EQ(gAlerts, 0);
    stop();
}

int gContinuations = 0;
void continuation() { ++gContinuations; }

TEST_F(RootTest, OneDialogAtATime) {
    start();
    gContinuations = 0;
    root::showDialog("A", "first", &continuation);
    root::showDialog("B", "second", &continuation);
    EXPECT_EQ(gAlerts, 1);
    EXPECT_EQ(gAlertTitle, "A");
    EXPECT_TRUE(root::isDialogOpen());
    ASSERT_NE(gAlertOnClose, nullptr);
    gAlertOnClose();
    EXPECT_EQ(gContinuations, 1) << "the dropped dialog's continuation is not kept";
    EXPECT_FALSE(root::isDialogOpen());
    root::showDialog("C", "third", nullptr);
    EXPECT_EQ(gAlerts, 2);
    gAlertOnClose();
    stop();
}

TEST_F(RootTest, AssertionsAndAllocationFailuresAreShown) {
    start();
    EXPECT_EQ(gPlatformCallbacks.onAssertion, &root::onAssertion);
    root::onAssertion("a.cpp", 12, "x != 0", "stack");
    EXPECT_EQ(gAlertTitle, "Assertion fault");
    EXPECT_EQ(gAlertText, "file a.cpp at line 12 with expresion 'x != 0'...\n Lua: 'stack'.\n");

    const struct {
        intptr_t size;
        const char* expression;
    } cases[] = {{-1, "!\"Fail to alloc a memory in API!\""},
                 {100, "!\"Fail to alloc a small memory!\""},
                 {4096, "!\"Fail to alloc a medium memory!\""},
                 {2000000, "!\"Fail to alloc a big memory!\""}};
    for (const auto& c : cases) {
        test::LogCapture cap;
        quv_sendEvent(EVENT_MEMORY_ALLOCATION_FAILURE, reinterpret_cast<void*>(c.size));
        EXPECT_TRUE(cap.contains("!!!MEMORY ALLOC FAILED!!!"));
        EXPECT_TRUE(cap.asserted(c.expression)) << c.size;
    }
    stop();
}

TEST_F(RootTest, ScriptRequestsServerErrorsAndPopupsRunWithTheRoot) {
    start();
    ASSERT_NE(GSAsync::getQueue(), nullptr);
    EXPECT_TRUE(GSProtocol::hasQueue(GSAsync::getQueue()));
    gDefaultManager->update(0.02f);  // the game starts with its script state
    ASSERT_NE(gLuaState, nullptr);
    ASSERT_EQ(luaL_dostring(gLuaState, R"(
        maintenance = ''
        function onServerMaintenace(list) maintenance = list:getElem('message'):getString() end
        local d = plist_createNewDict()
        d:addInt('gold', 5)
        popupQueue_add('reward', d)
    )"), 0) << lua_tostring(gLuaState, -1);
    EXPECT_EQ(popupQueue::size(), 1u);

    // A maintenance answer reaches the scripts once loading has finished.
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
        "<dict><key>message</key><string>soon</string></dict>\n</plist>";
    std::string body(base64_encoded_len(uint32_t(list.size())), '\0');
    base64_encode(list.data(), uint32_t(list.size()), body.data(), uint32_t(body.size()));
    GSResponseInfo info;
    info.errorCode = 503;
    info.data = reinterpret_cast<const uint8_t*>(body.data());
    info.dataSize = uint32_t(body.size());
    quv_sendEvent(EVENT_SERVER_ERROR, &info);
    int32_t done = 0;
    quv_sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
    lua_getglobal(gLuaState, "maintenance");
    EXPECT_STREQ(lua_tostring(gLuaState, -1), "soon");
    lua_pop(gLuaState, 1);
    EXPECT_EQ(gAlerts, 0) << "503 is the checker's, not a dialog";

    stop();
    EXPECT_EQ(GSAsync::getQueue(), nullptr);
    EXPECT_EQ(popupQueue::size(), 0u);
}

}  // namespace

namespace {

// Counts the base's calls of one method.
struct AccountView final : gameAPI::StarBaseView {
    bool hasScriptObject() const override { return true; }
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg>) override {
        if (std::string(callback.name) == "onChangeAccountInfo") ++accountInfoCalls;
    }
    void createBuildingObject(gameAPI::Building&) override {}
    bool createGarbageObject(gameAPI::Garbage&) override { return true; }
    bool createDecorationObject(gameAPI::Decoration&) override { return true; }
    int accountInfoCalls = 0;
};

std::string credentialsCountry() {
    std::string country;
    for (const test::ReceivedRequest& r : gServer->received())
        if (r.path == "proto_gs_api/chat/get_credentials")
            for (const auto& [key, value] : r.params)
                if (key == "country") country = value;
    return country;
}

}  // namespace

// A country choice takes the chat down; when the chat reports it is down, the base's
// screens hear of the change and the chat asks for its credentials under the new country.
// A later disconnection of another cause changes nothing.
TEST_F(RootTest, ACountryChoiceBringsTheChatBackUnderTheNewCountry) {
    start();
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("player-1");
    profile.mutable_player_info()->set_name("Pilot");
    profile.set_mode(game_logic::profile_data::StarBaseEnterMode(1));
    gameAPI::StarBase base(profile);
    AccountView view;
    base.setView(&view);
    gameAPI::gStarBase = &base;
    chat::init("player-1", "Pilot");

    ASSERT_TRUE(base.getPlayerInfoPtr()->selectCountry("ru"));
    quv_sendEvent(EVENT_CHAT_DISCONNECTED);  // as the chat reports the end of its connection
    EXPECT_EQ(view.accountInfoCalls, 1);
    EXPECT_TRUE(test::pumpUntil([] { return credentialsCountry() == "RU"; },
                                {.maxSteps = 5000, .frameSeconds = 0.02f, .pauseMs = 2}))
        << "no credentials request under the new country";
    quv_sendEvent(EVENT_CHAT_DISCONNECTED);
    EXPECT_EQ(view.accountInfoCalls, 1);

    chat::shutdown();
    gameAPI::gStarBase = nullptr;
    base.setView(nullptr);
    stop();
}
