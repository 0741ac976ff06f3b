#include "sources/root/root.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/account.h"
#include "common/config.h"
#include "common/localization.h"
#include "common/signin/signin.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/not_in_build.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/version.h"
#include "game/GameSprite/GameSprite.h"
#include "game/GameSprite/GameSpriteTemplate.h"
#include "game/script/sound_manager_exports.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "graphics/text/quv_freetype.h"
#include "lua/luaQuv.h"
#include "media/music/music.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/chat/chat.h"
#include "sources/account/game_account.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/analytics/game_analytics.h"
#if KORVESSA_DEVELOPER_TOOLS
#include "sources/developer/debug_hotkeys.h"
#include "sources/developer/dev_center.h"
#include "sources/developer/offline_mode.h"
#endif
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/quests/ContentModulePacks.h"
#include "sources/gameAPI/logic/quests/Quest.h"
#include "sources/gameAPI/logic/special_offers/EngineOfferMedia.h"
#include "sources/gameAPI/logic/video_ads/script/video_ads_bindings.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameAPI/protocol/news/news.h"
#include "sources/gameAPI/protocol/privacy/gdpr.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"
#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/profile_documents.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "sources/network/GSProtocol/GSAsync.h"
#include "sources/pages/ScriptPages.h"
#include "sources/root/support_mail.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"
#include "sources/tools/popup_queue.h"
#include "sources/tools/server_error_checker.h"
#include "tools/profiler/profiler.h"
#include "ui/Page.h"
#include "ui/page_manager.h"

namespace root {
namespace {

// The app's side of the model: a special offer whose state the client can no longer trust
// restarts the game from the update queue the offers' restarts use; the restart checker
// keeps the fresh-start flag; a video ad pauses the music. This platform has no share.
struct RootAppShell final : gameAPI::NullAppShell {
    void scheduleRestart() override {
        if (!gDefaultManager) return;
        auto* caller = new game_tools::GameRestartCaller();
        if (!gDefaultManager->addToQueue(caller, 9)) delete caller;
    }
    bool takeFreshStart() override { return GameRestartChecker::takeFreshStart(); }
    void pauseMusic() override { music::setPaused(true); }
};

struct QueueSpec {
    int index;
    const char* name;
    int32_t capacity;
};

constexpr QueueSpec kQueues[] = {
    {VARY_ROOT_QUEUE, "VARY_ROOT_QUEUE", 16},
    {VARY_GAME_EFFECTS_QUEUE, "VARY_GAME_EFFECTS_QUEUE", 6144},
    {VARY_PARTICLES_QUEUE, "VARY_PARTICLES_QUEUE", 256},
    {GAME_ATTACK_LOG_QUEUE, "GAME_ATTACK_LOG_QUEUE", 1},
    {VARY_GAME_TOOLS_QUEUE, "VARY_GAME_TOOLS_QUEUE", 8},
};

constexpr uint8_t kInitEvents[] = {EVENT_INITIAL_LOADING_COMPLETE, EVENT_APP_ACTIVATED,
                                    EVENT_APP_BACKGROUND,           EVENT_MEMORY_WARNING,
                                    EVENT_MEMORY_ALLOCATION_FAILURE, EVENT_UNUSED_8,
                                    EVENT_SERVER_ERROR,             EVENT_ACCOUNT_SERVICE_CHANGED,
                                    EVENT_GAME_LISTENS_TO_INPUT,    EVENT_RENDER_SIZE_CHANGED,
                                    EVENT_CHAT_DISCONNECTED,        EVENT_GS_REQUEST_RETRIED};
// Every event root::onEvent may be registered for, for the shutdown.
constexpr uint8_t kAllEvents[] = {EVENT_INITIAL_LOADING_COMPLETE, EVENT_APP_ACTIVATED,
                                   EVENT_APP_BACKGROUND,           EVENT_MEMORY_WARNING,
                                   EVENT_MEMORY_ALLOCATION_FAILURE, EVENT_UNUSED_8,
                                   EVENT_SERVER_ERROR,             EVENT_ACCOUNT_SERVICE_CHANGED,
                                   EVENT_GAME_LISTENS_TO_INPUT,    EVENT_RENDER_SIZE_CHANGED,
                                   EVENT_CHAT_DISCONNECTED,        EVENT_GS_REQUEST_RETRIED,
                                   EVENT_CONTENT_REQUEST_COMPLETE, EVENT_CONFIGS_UPDATED,
                                   EVENT_ACCOUNT_AUTHENTICATED,    EVENT_INPUT};

struct FontSpec {
    const char* name;
    const char* path;
};
constexpr FontSpec kFonts[] = {
    {"japan", "fonts/japan.ttf"},       {"chinese", "fonts/chinese.ttf"},   {"korean", "fonts/korean.otf"},
    {"default_add", "fonts/default.ttf"}, {"Bender", "fonts/Bender.otf"}, {"Arial-BoldMT", "fonts/Arial-Bold.ttf"},
    {"farsi", "fonts/farsi-bold.ttf"},
};

bool gGameStarted = false;
simple_string<256> gStoreUrl;
bool gDialogOpen = false;
void (*gDialogContinuation)() = nullptr;
bool gChatReconnectOnActivation = false;
// Set by a country choice while the chat goes down; its disconnection brings it back.
bool gAccountInfoChanged = false;
simple_string<64> gPendingAccountId;

// The profile's requests, with the root's answer to a country choice: the chat goes down
// and comes back under the new country.
struct RootProfileRequests final : gameAPI::profile::Requests {
    void countryChanged() override {
        gAccountInfoChanged = true;
        chat::disconnect();
    }
};
RootProfileRequests gProfileRequests;
RootAppShell gAppShell;
gameAPI::ContentModulePacks gContentPacks;
gameAPI::profile::StoreSide gStore;

// The chat went down after a country choice: the screens hear of it and the chat comes
// back under the new country.
void onChatDisconnected() {
    if (!gAccountInfoChanged) return;
    gAccountInfoChanged = false;
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base) return;
    base->callScript("onChangeAccountInfo");
    chat::connect(base->getPlayerInfo().getCountryCode());
}

void trackAttribute(const char* name, int32_t value) {
    if (!gPlatformCallbacks.analyticsAttribute) return;
    char text[32];
    snprintf(text, sizeof(text), "%d", value);
    gPlatformCallbacks.analyticsAttribute(0, name, text);
}

// The game's script error handler: the analytics report, then the pages' count and alert.
void reportLuaError(const char* text) {
    game_analytics::trackException("Lua Error", text, true);
    pages::onScriptError(text);
}

void onDialogClosed() {
    gDialogOpen = false;
    void (*continuation)() = gDialogContinuation;
    gDialogContinuation = nullptr;
    if (continuation) continuation();
}

EventManager* events() { return EventManager::instance(); }

const char* text(const char* id) { return localization::getString(id, id); }

bool hasConnection() { return gPlatformCallbacks.getNetworkType && gPlatformCallbacks.getNetworkType() != 0; }

// The account migration's switch: the next restart runs under that account.
void switchAccountAndRestart(const char* accountId) {
#if KORVESSA_DEVELOPER_TOOLS
    if (offline_mode::isActive()) offline_mode::removeSelf();
#endif
    setPendingAccountSwitch(accountId);
    restartGame();
}

// The pending account switch, taken once: the account changes and the services that
// were connected are connected to it again.
void applyPendingAccountSwitch() {
    if (gPendingAccountId.empty()) return;
    const simple_string<64> pending = gPendingAccountId;
    gPendingAccountId.clear();
    const char* current = account::getId();
    if (strcmp(pending.c_str(), current) == 0) return;
    if (!*current) QUV_ASSERT_AT(__FILE__, __LINE__, "sourceId && *sourceId");
    gameAPI::profile::setSourceAccountId(current);
    account::setAccountId(pending.c_str());
}

void openStoreOrRestart() {
    if (!gStoreUrl.empty() && gPlatformCallbacks.openURL)
        gPlatformCallbacks.openURL(gStoreUrl.c_str());
    else if (gStoreUrl.empty())
        restartGame();
}

// GUICallbackCenter.<name>() or, without that table, the global function <name>().
void callScriptProcedure(const char* name) {
    lua_State* L = gLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    luaQuv::getFieldSafe(L, LUA_GLOBALSINDEX, "GUICallbackCenter");
    if (lua_istable(L, -1)) {
        luaQuv::getFieldSafe(L, -1, name);
        lua_remove(L, -2);
    } else {
        lua_pop(L, 1);
        luaQuv::getFieldSafe(L, LUA_GLOBALSINDEX, name);
    }
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    if (luaQuv::pcallWithErrorCallback(0, 0) != 0)
        QUV_LOG_WARNING("callLuaProc error: %s %s\n", name, lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    lua_settop(L, top);
}

void onServerError(const GSResponseInfo* r) {
    if (!r) return;
    const int32_t code = r->errorCode;
    const char* message = r->errorMessage ? r->errorMessage : "";
    char buf[2048];
    switch (code) {
        case 666: callScriptProcedure("onStarBasePlayerIsCheater"); return;
        case 505:
            gStoreUrl = message;
            if (!gDialogOpen) {
                if (gameAPI::gStarBase) {
                    page_manager::shutdown();
                    page_manager::init();
                }
                gameAPI::profile::shutdown();
            }
            showDialog(text("IDS_UPDATE_AVAILABLE_TITLE"), text("IDS_UPDATE_AVAILABLE_TEXT"), &openStoreOrRestart);
            return;
        case 4300:
            reportNetworkError("STAR_BASE_REQUEST_LOCK_ERROR_SESSION_EXPIRED", r->errorTitle, message, code);
            showDialog(text("IDS_SESSION_EXPIRED_TITLE"), text("IDS_SESSION_EXPIRED_TEXT"), &restartGame);
            return;
        default: break;
    }
    switch (code) {
        case 667: {
            reportNetworkError("STAR_BASE_REQUEST_LOCK_ERROR_SESSION_EXPIRED", r->errorTitle, message, code);
            std::string title = std::string(text("IDS_SESSION_EXPIRED_TITLE")) + "!";
            std::string body = std::string(text("IDS_SESSION_EXPIRED_TEXT")) + "!";
            showDialog(title.c_str(), body.c_str(), &restartGame);
            return;
        }
        case 404:
            reportNetworkError("STAR_BASE_REQUEST_ATTACK_ERROR_OPPONENT_NOT_FOUND", r->errorTitle, message, code);
            showDialog(text("IDS_ERROR_OPPONENT_NOT_FOUND_TITLE"), text("IDS_ERROR_OPPONENT_NOT_FOUND_TEXT"),
                       &restartGame);
            return;
        case 4200:
            reportNetworkError("STAR_BASE_REQUEST_ATTACK_ERROR_OPPONENT_NOT_FOUND", r->errorTitle, message, code);
            showDialog(text("IDS_ERROR_ANOTHER_DEVICE_ONLINE_TITLE"), text("IDS_ERROR_ANOTHER_DEVICE_ONLINE_TEXT"),
                       &restartGame);
            return;
        case 503:
        case 4100:
        case 4110: return;
        default: break;
    }
    if (!hasConnection()) {
        snprintf(buf, sizeof(buf), "%s", text("IDS_NO_INTERNET_TEXT"));
        if (r->networkCode > 0)
            snprintf(buf + strlen(buf), sizeof(buf) - strlen(buf), " (code: %d)", r->networkCode);
        showDialog(text("IDS_NO_INTERNET_TITLE"), buf, &restartGame);
        return;
    }
    if (code == -101) {
        snprintf(buf, sizeof(buf), "%s", text("IDS_NETWORK_ERROR_TITLE"));
        if (r->networkCode > 0)
            snprintf(buf + strlen(buf), sizeof(buf) - strlen(buf), " (code: %d)", r->networkCode);
        showDialog(text("IDS_NETWORK_ERROR_TITLE"), buf, &restartGame);
        return;
    }
    snprintf(buf, sizeof(buf), "Request to url '%s' returned error with code: %s (error: %d) - %s", r->url ? r->url : "",
             r->errorTitle ? r->errorTitle : "", code, message);
    if (r->networkCode > 0) snprintf(buf + strlen(buf), sizeof(buf) - strlen(buf), " (opcode: %d)", r->networkCode);
    snprintf(buf + strlen(buf), sizeof(buf) - strlen(buf), "\n%s", text("IDS_TRY_AGAIN_LATER"));
    reportNetworkError("NON_SPECIALISED_NETWORK_ERROR", r->errorTitle, message, code);
    showDialog(text("IDS_NETWORK_ERROR_TITLE"), buf, &restartGame);
}

}  // namespace

bool init() {
    TextureLoader::setNeed2x(true);
    // Quest packs come in the pictures' size.
    gameAPI::Quest::setDoubleSizePacks(TextureLoader::isNeed2x());
    gPlatformCallbacks.onAssertion = &onAssertion;

    for (const FontSpec& f : kFonts) quv_freetype::loadFont(f.name, f.path);

    if (!file::exists(file::stDocuments, kVersionMarker)) {
        // A new version: textures cached by an older one are stale.
        if (file::isDirectory(file::stPersistentStorage, "texcache"))
            file::removeDirTree(file::stPersistentStorage, "texcache");
        texture_cache::loadHistory();
        const bool res = file::writeData(file::stDocuments, kVersionMarker, "yay!", 4, true, false);
        QUV_ASSERT(res);
    }

    gGameStarted = false;
    gChatReconnectOnActivation = false;
    gAccountInfoChanged = false;
    gameAPI::setProfileRequests(&gProfileRequests);
    gameAPI::setGameSession(&game::modelSide());
    gameAPI::setAppShell(&gAppShell);
    gameAPI::setContentPacks(&gContentPacks);
    gameAPI::setStore(&gStore);
    gDialogOpen = false;
    gDialogContinuation = nullptr;

    if (config::getNum() != config::kNumConfigs) QUV_ASSERT_AT(__FILE__, __LINE__, "config::getNum() == numConfigs");

    for (const QueueSpec& q : kQueues) {
        QueueParams p;
        p.capacity = q.capacity;
        p.minTime = 0.01f;
        p.maxStep = 0.25f;
        p.name = q.name;
        vary::createQueue(q.index, &p);
    }
    GameSprite::setDefaultQueue(VARY_GAME_EFFECTS_QUEUE);
    // The scripts' star-base requests start the game session through its handler.
    game::initModule();
    pages::setSessionRunningCheck(&game::isStarted);

    for (uint8_t id : kInitEvents) events()->registerCallback(id, &onEvent, false);

    profiler::setDisplay(true, 50, 3);
    GSAsync::init();
    musicManager::init();
    QUV_LOG_NOT_IN_BUILD("Attack log");
#if KORVESSA_DEVELOPER_TOOLS
    offline_mode::loadSettings();
#else
    QUV_LOG_NOT_IN_BUILD("Offline mode");
#endif
    GameRestartChecker::setRestartHandler(&restartGame);
    GameRestartChecker::start();
    game_account::start();
    gameAPI::accMigration::setHooks({&switchAccountAndRestart, &gameAPI::profile::getStarBase});
#if KORVESSA_DEVELOPER_TOOLS
    dev_center::setHooks({nullptr, &updateHomeBuildInfo});
    dev_center::init();
#else
    QUV_LOG_NOT_IN_BUILD("Developer center");
#endif
    perf_manager::init();
    gameAPI::big_request_loader::init();
    gameAPI::profile::listenForPurchases();
    gameAPI::installEngineOfferMedia();

    trackAttribute("performance", perf_manager::getPerfLevel());
    trackAttribute("memory", perf_manager::getMemLevel());
    trackAttribute("memory_count",
                   gPlatformCallbacks.getTotalMemoryKB ? int32_t(gPlatformCallbacks.getTotalMemoryKB() / 1024) : 0);
    trackAttribute("network_type", gPlatformCallbacks.getNetworkType ? gPlatformCallbacks.getNetworkType() : 0);
    trackAttribute("max_texture_size", 4096);
    if (gPlatformCallbacks.analyticsAttribute) gPlatformCallbacks.analyticsAttribute(0, "texture_format", ".dds");

    game_analytics::init();
    luaQuv::setGameErrorHandler(&reportLuaError);
    events()->registerCallback(EVENT_CONTENT_REQUEST_COMPLETE, &onEvent, false);
    for (affector_buffer::AffectorBufferCreator* creator : affector_buffer::getCreators()) creator->createBuffer();
    server_error_checker::init();
#if KORVESSA_DEVELOPER_TOOLS
    debug_hotkeys::reset();
    events()->registerCallback(EVENT_INPUT, &debug_hotkeys::onEvent, false);
#else
    QUV_LOG_NOT_IN_BUILD("Debug hot-keys");
#endif
    return true;
}

void startGame() {
    gGameStarted = true;
    reloadSounds(~0ull);
    events()->registerCallback(EVENT_CONFIGS_UPDATED, &onEvent, false);
    events()->registerCallback(EVENT_ACCOUNT_AUTHENTICATED, &onEvent, false);
    QUV_LOG_NOT_IN_BUILD("Content package update_" KORVESSA_VERSION);

    game::loadLocalProfile();
    game::applyProfileLanguage();
    gameAPI::gdpr::load();
    events()->registerCallback(EVENT_GS_REQUEST_FINISHED, &gameAPI::gdpr::onEvent);
    // The own base asks for the agreements once its tutorial is done.
    gameAPI::profile::Hooks profileHooks;
    profileHooks.checkPrivacy = &gameAPI::gdpr::requestAgreements;
    profileHooks.startRatingModules = &lua_support::startRatingModules;
    profileHooks.stopRatingModules = &lua_support::stopRatingModules;
    gameAPI::profile::setHooks(profileHooks);
    perf_manager::init();  // the device is measured again

    luaQuv::create();

    gameAPI::news::setSupportMailSender([] { sendSupportEmail(0, nullptr); });
    gameAPI::news::init();
    image_loader::init();
    events()->registerCallback(EVENT_RESOURCE_LOADING_FINISHED, &gameAPI::video_request_loader::onEvent);
    events()->registerCallback(EVENT_VIDEO_STATUS_CHANGED, &gameAPI::video_request_loader::onEvent);
    lua_support::startVideoAds();
    gameAPI::dates::cms::init();
    restartGame();
    updateHomeBuildInfo();
}

void restartGame() {
    const gameAPI::StarBase* base = gameAPI::gStarBase;
    if (base && base->getMode() == gameAPI::StarBaseModes::modeOwn && base->getState() == gameAPI::StarBase::stateSpace)
        game::setDesiredSpaceStarBase(true);
    gDialogOpen = false;
    page_manager::shutdown();
    page_manager::init();
    gameAPI::profile::shutdown();
    gameAPI::profile::init();
    applyPendingAccountSwitch();
    PageInitParams hud;
    hud.scriptFile = "scripts/ui/HUD.lua";
    hud.layer = 10000;
    hud.initType = -1;
    Page::Params params;
    params.set(hud);
    page_manager::gotoPage("GUIPage", params);
}

void updateHomeBuildInfo() {
    // The build-info label needs the text-sprite helper of the game tools.
    static bool reported = false;
    if (!reported) QUV_LOG_NOT_IN_BUILD("Home build-info label");
    reported = true;
}

void reloadSounds(uint64_t configMask) {
    if (!(configMask & 4)) return;
    // The sounds configuration document is not in this build: nothing to reload.
}

void showDialog(const char* title, const char* text, void (*continuation)()) {
    if (gDialogOpen) return;
    gDialogOpen = true;
    gDialogContinuation = continuation;
    if (gPlatformCallbacks.showAlert)
        gPlatformCallbacks.showAlert(title, text, &onDialogClosed);
    else
        onDialogClosed();
}

void reportNetworkError(const char*, const char*, const char*, int32_t) {
    // The star base's script object receives these once the star base exists.
}

void onAssertion(const char* file, int line, const char* expression, const char* scriptStack) {
    char text[2048];
    snprintf(text, sizeof(text), "file %s at line %d with expresion '%s'...\n Lua: '%s'.\n", file ? file : "", line,
             expression ? expression : "", scriptStack ? scriptStack : "");
    if (gPlatformCallbacks.showAlert) gPlatformCallbacks.showAlert("Assertion fault", text, nullptr);
}

void onEvent(uint8_t eventId, void* data) {
    switch (eventId) {
        case EVENT_INITIAL_LOADING_COMPLETE:
            events()->unregisterListener(eventId, nullptr, &onEvent);
            startGame();
            break;
        case EVENT_APP_ACTIVATED:
            if (gChatReconnectOnActivation) gChatReconnectOnActivation = false;
            break;
        case EVENT_APP_BACKGROUND:
            if (gameAPI::gStarBase && !gameAPI::gStarBase->isDeveloper()) gameAPI::protocol::sendActions(true);
            // A long absence restarts, unless a rewarded video took the screen: then the chat
            // comes back with the game.
            if (video_ads::isShowing()) gChatReconnectOnActivation = true;
            else GameRestartChecker::setWentToBackground(true);
            break;
        case EVENT_MEMORY_WARNING: QUV_LOG_WARNING("!!!MEMORY WARNING DETECTED!!!\n"); break;
        case EVENT_MEMORY_ALLOCATION_FAILURE: {
            QUV_LOG_ERROR("!!!MEMORY ALLOC FAILED!!!\n");
            const int64_t size = data ? int64_t(reinterpret_cast<intptr_t>(data)) : 0;
            if (size < 0) QUV_ASSERT(!"Fail to alloc a memory in API!");
            else if (size < 1024) QUV_ASSERT(!"Fail to alloc a small memory!");
            else if (size < 1048576) QUV_ASSERT(!"Fail to alloc a medium memory!");
            else QUV_ASSERT(!"Fail to alloc a big memory!");
            break;
        }
        case EVENT_RENDER_SIZE_CHANGED: updateHomeBuildInfo(); break;
        case EVENT_SERVER_ERROR: onServerError(static_cast<const GSResponseInfo*>(data)); break;
        case EVENT_CONFIGS_UPDATED: reloadSounds(data ? *static_cast<uint64_t*>(data) : ~0ull); break;
        case EVENT_ACCOUNT_AUTHENTICATED:
            if (gGameStarted) updateHomeBuildInfo();
            break;
        case EVENT_CHAT_DISCONNECTED: onChatDisconnected(); break;
        default: break;
    }
}

void shutdown() {
    gameAPI::setProfileRequests(nullptr);
    gameAPI::setGameSession(nullptr);
    gameAPI::setAppShell(nullptr);
    gameAPI::setContentPacks(nullptr);
    gameAPI::setStore(nullptr);
    gAccountInfoChanged = false;
    GameRestartChecker::stop();
    game_account::stop();
    gameAPI::accMigration::setHooks({});
#if KORVESSA_DEVELOPER_TOOLS
    dev_center::shutdown();
    if (offline_mode::isActive()) offline_mode::removeSelf();
#endif
    game_analytics::shutdown();
    luaQuv::setGameErrorHandler(&pages::onScriptError);
    events()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &gameAPI::gdpr::onEvent);
    QUV_LOG_NOT_IN_BUILD("Content package");
    gameAPI::news::shutdown();
    gameAPI::dates::dialog::close();
    gameAPI::dates::dialog::releasePhoto();
    gameAPI::dates::dialog::releaseAvatars();
    gameAPI::dates::dialog::releaseImages();
    gameAPI::dates::dialog::endMusic();
    gameAPI::dates::cms::shutdown();
    events()->unregisterListener(EVENT_RESOURCE_LOADING_FINISHED, nullptr, &gameAPI::video_request_loader::onEvent);
    events()->unregisterListener(EVENT_VIDEO_STATUS_CHANGED, nullptr, &gameAPI::video_request_loader::onEvent);
    lua_support::stopVideoAds();
    gameAPI::video_request_loader::clear();
    image_loader::shutdown();
    game::shutdownModule();  // a running session still talks to its scripts
    page_manager::shutdown();
    gameAPI::profile::stopListeningForPurchases();
    gameAPI::profile::shutdown();
    luaQuv::close();
    perf_manager::shutdown();
    gameAPI::big_request_loader::shutdown();
    game::freeProfiles();
    for (uint8_t id : kAllEvents) events()->unregisterListener(id, nullptr, &onEvent);
    GameSpriteTemplate::removeAll();
    if (gDefaultManager) {
        gDefaultManager->clearQueue(VARY_GAME_EFFECTS_QUEUE);
        gDefaultManager->clearQueue(VARY_PARTICLES_QUEUE);
    }
    GSAsync::shutdown();
    musicManager::shutdown();
    for (affector_buffer::AffectorBufferCreator* creator : affector_buffer::getCreators()) creator->releaseBuffer();
    gGameStarted = false;
    server_error_checker::shutdown();
    popupQueue::shutdown();
#if KORVESSA_DEVELOPER_TOOLS
    events()->unregisterListener(EVENT_INPUT, nullptr, &debug_hotkeys::onEvent);
#endif
}

void setPendingAccountSwitch(const char* accountId) {
    gPendingAccountId.clear();
    if (accountId) gPendingAccountId.append(accountId, static_cast<unsigned>(strnlen(accountId, 63)));
}

bool isGameStarted() { return gGameStarted; }
bool isDialogOpen() { return gDialogOpen; }

}  // namespace root
