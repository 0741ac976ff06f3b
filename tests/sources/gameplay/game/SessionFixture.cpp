#include "tests/sources/gameplay/game/SessionFixture.h"

#include <filesystem>
#include <fstream>

#include "common/config.h"
#include "common/content.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "lua/luaQuv.h"
#include "network/chat/chat.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/profile_documents.h"
#include "sources/gameplay/game/session.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/tools/lua_support/GameSession_exports.h"
#include "tests/support/GameFiles.h"

namespace session_test {

SessionTest* SessionTest::current = nullptr;
int SessionTest::restarts = 0;
std::vector<std::string> SessionTest::alerts;

namespace {

// Every entry the session calls, noting its name and what it was given.
constexpr const char* kGameLogic = R"(
calls = calls or {}
needDownload = needDownload or false
local function note(s) calls[#calls + 1] = s end
local function kind(v) if v == nil then return "nil" end return type(v) end
function GameLogicInit() note("GameLogicInit") end
function luaCheckNeedDownloadResources(base) note("check:" .. kind(base)) return needDownload end
function luaShowDownloadResourcesConfirmationDialog() note("confirm") end
Loading = {
  finishDownloading = function() note("finishDownloading") end,
  startDownloading = function(size) note("startDownloading:" .. size) end,
  setDownloadProgress = function(p) note("progress:" .. p) end,
}
function luaUnloadUnneededAndLoad(base) note("load:" .. kind(base)) end
function onLoadingProgressChanged(p) note("loading:" .. p) end
function onResourcesLoaded() note("onResourcesLoaded") end
function onAfterSceneLoaded() note("onAfterSceneLoaded") end
function onBeforeShutdownGame() note("onBeforeShutdownGame") end
function onShutdownGame() note("onShutdownGame") end
function onSaveProfile(p) note("onSaveProfile") end
function onLoadProfile(p) note("onLoadProfile") end
function onAppDeactivate() note("onAppDeactivate") end
function onAppActivate() note("onAppActivate") end
function onChatNotConnected() note("onChatNotConnected") end
function onChatConnected() note("onChatConnected") end
function onChatDisconnected() note("onChatDisconnected") end
function onChatRoomConnected(i) note("onChatRoomConnected:" .. i) end
function onChatMessageReceived(m) note("message:" .. kind(m)) end
function onStarBaseFound(id, online) note("found:" .. tostring(id) .. ":" .. tostring(online)) end
function onAttackStatusChanged() note("onAttackStatusChanged") end
function luaOnGotDownloadContentSize(size) note("size:" .. size) end

handler = {}
function handler:onSpawnAdditionalDron(id) note("drone:" .. id) end
function handler:onAdditionalDroneGainedTarget(id, target) note("target:" .. id .. ":" .. target) end
function handler:onMineBoostStarted(uid) note("boost:" .. uid) end
function handler:onCorporationChanged() note("onCorporationChanged") end
function luaCreateGameAPIEventHandler() note("handler") return handler end

function LuaCreateGameObject(className, gameObj)
  local o = {cls = className, gameObj = gameObj}
  function o:setStarbaseObjectAPI(api)
    local uid = api and api.getUID and api:getUID()
    note("bind:" .. self.cls .. ":" .. tostring(uid))
  end
  function o:setupWithAPI() end
  function o:establishHere() note("placed:" .. self.cls) end
  function o:getInside(point) return self.cls == tapTarget end
  function o:singleTapped() note("tapped:" .. self.cls) return true end
  function o:setSelected(on) note("selected:" .. self.cls .. ":" .. tostring(on)) end
  note("create:" .. className)
  return o
end
)";

void onPosted(uint8_t id, void*) {
    if (SessionTest::current) SessionTest::current->posted.push_back(id);
}

void recordAlert(const char* title, const char* text, void (*onClose)()) {
    SessionTest::alerts.push_back(std::string(title) + "|" + text);
    if (onClose) onClose();
}

void recordRestart() { ++SessionTest::restarts; }

constexpr uint8_t kPostedIds[] = {EVENT_SCENE_LOADED, EVENT_GAME_LISTENS_TO_INPUT, EVENT_GAME_SHUTDOWN,
                                  EVENT_BASE_SIDE_SWITCHED, EVENT_STAR_BASE_READY};

std::string gDocumentsRoot;

}  // namespace

void SessionTest::SetUp() {
    StarBaseTest::SetUp();
    current = this;
    restarts = 0;
    alerts.clear();
    for (int queue : {VARY_GAME_EFFECTS_QUEUE, GAME_IDLES_VARY_QUEUE, GAME_ATTACK_LOG_QUEUE, VARY_GAME_TOOLS_QUEUE}) {
        QueueParams p;
        p.capacity = 64;
        p.minTime = 0.01f;
        p.maxStep = 0.25f;
        p.name = "session test queue";
        gDefaultManager->createQueue(queue, &p);
    }

    const test::TestFiles files = test::startTestFiles(nullptr, test::tfData | test::tfStorage | test::tfCache);
    gDocumentsRoot = files.documents.string();
    std::filesystem::create_directories(files.data / "scripts");
    std::ofstream(files.data / "scripts/GameLogic.lua") << kGameLogic;
    config::init();
    content::init();

    registerGameplayExports();
    registerStarBaseSupportExports();
    registerGameSessionSupport();
    luaQuv::create();
    ASSERT_NE(gLuaState, nullptr);
    ASSERT_TRUE(run(kGameLogic));

    game::Hooks hooks = game::getHooks();
    hooks.restartGame = &recordRestart;
    hooks.markActivity = nullptr;
    game::setHooks(hooks);
    gPlatformCallbacks.showAlert = &recordAlert;

    for (uint8_t id : kPostedIds) EventManager::instance()->registerCallback(id, &onPosted);
    game::initModule();
    game::loadLocalProfile();
    perf_manager::setState(perf_manager::csIdle);
    app::setActive(true);
    mLog->clear();
}

void SessionTest::TearDown() {
    game::shutdownModule();
    game::setCanReceiveDownloadSize(false);
    game::setDesiredSpaceStarBase(false);
    game::freeProfiles();
    chat::shutdown();
    for (uint8_t id : kPostedIds) EventManager::instance()->unregisterListener(id, nullptr, &onPosted);
    gPlatformCallbacks.showAlert = nullptr;
    perf_manager::setState(perf_manager::csIdle);
    // The handler's reference belongs to this script state.
    if (game::getHooks().releaseEventHandler) game::getHooks().releaseEventHandler();
    luaQuv::close();
    content::shutdown();
    config::shutdown();
    file::shutdown();
    current = nullptr;
    StarBaseTest::TearDown();
}

bool SessionTest::run(const std::string& code) {
    lua_State* L = gLuaState;
    const int top = lua_gettop(L);
    const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "case") == 0 && luaQuv::pcallOn(L, 0, 0) == 0;
    if (!ok) ADD_FAILURE() << (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    lua_settop(L, top);
    return ok;
}

std::string SessionTest::eval(const std::string& expr) {
    lua_State* L = gLuaState;
    const int top = lua_gettop(L);
    const std::string code = "return tostring(" + expr + ")";
    std::string out = "error";
    if (luaL_loadbuffer(L, code.data(), code.size(), "case") == 0 && luaQuv::pcallOn(L, 0, 1) == 0)
        out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, top);
    return out;
}

std::vector<std::string> SessionTest::takeCalls() {
    std::vector<std::string> out;
    lua_State* L = gLuaState;
    lua_getglobal(L, "calls");
    const int n = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        out.push_back(lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    run("calls = {}");
    return out;
}

bool SessionTest::noted(const std::string& call) {
    lua_State* L = gLuaState;
    lua_getglobal(L, "calls");
    const int n = static_cast<int>(lua_objlen(L, -1));
    bool found = false;
    for (int i = 1; i <= n && !found; ++i) {
        lua_rawgeti(L, -1, i);
        found = lua_tostring(L, -1) && call == lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

gameAPI::StarBase& SessionTest::loadSessionBase(game_logic::profile_data::ProfileData profile, int serverMode) {
    profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(serverMode));
    if (serverMode == 3) {
        *profile.mutable_attack_mode_data()->mutable_attacker_info() = profile.player_info();
        profile.mutable_attack_mode_data()->set_attacker_hq_level(1);
    }
    gameAPI::StarBase& base = load(std::move(profile));
    base.stop();
    return base;
}

std::string SessionTest::documentsRoot() { return gDocumentsRoot; }

void SessionTest::frame(float dt) { gDefaultManager->update(dt); }

void SessionTest::arrive() {
    game::listenForStarBase();
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, gameAPI::gStarBase);
    frame();
}

void SessionTest::setConfig(uint32_t index, const std::string& plistBody) {
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") +
                             plistBody + "\n</plist>\n";
    plist::Element* root = plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    ASSERT_NE(root, nullptr);
    config::set(index, root, simple_string<33>());
}

}  // namespace session_test
