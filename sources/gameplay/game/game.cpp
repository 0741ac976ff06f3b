#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/scenery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/config.h"
#include "common/content.h"
#include "common/notification.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/input_event.h"
#include "core/not_in_build.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "game/GameSprite/GameSpriteTemplate.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "network/chat/chat.h"
#include "network/chat/script/chat_exports.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/game/map_objects.h"
#include "sources/gameplay/game/profile_documents.h"
#include "sources/gameplay/game/session.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/battle_scene.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/space_spawn_zone.h"
#include "sources/gameplay/map/map_background.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "sources/gameplay/script/script_args.h"
#include "sources/pages/ScriptPages.h"
#include "sources/tools/duration.h"

QUV_LUA_DECLARE_CLASS(chat_lua::LentMessage);

namespace game {
namespace {

using gameAPI::gStarBase;
using gameAPI::ScriptArg;
using gameAPI::ScriptResult;
using gameAPI::StarBase;

constexpr const char* kGameLogicScript = "scripts/GameLogic.lua";
constexpr const char* kDownloadSizeReceiver = "luaOnGotDownloadContentSize";
constexpr float kReturnPageFade = 0.3f;
constexpr int kDefaultMaxLoadingTime = 60;
constexpr uint32_t kSwearingDocument = 35;

bool gStarted = false;
int64_t gArrivalTime = 0;
bool gLuaErrorsReported = false;
bool gSpaceWish = false;
simple_string<64> gDownloadSizeReceiver;
bool gPushPending = true;
double gGameTime = 0.0;
Hooks gHooks;

EventManager* events() { return EventManager::instance(); }

// At the head of the list, once: a second registration would call the handler twice.
void listen(uint8_t id) {
    if (!events()->isRegistered(id, nullptr, &onEvent)) events()->registerCallback(id, &onEvent, false);
}
// Moved to the head when it was registered already.
void relisten(uint8_t id) {
    events()->unregisterListener(id, nullptr, &onEvent);
    events()->registerCallback(id, &onEvent, false);
}
void unlisten(uint8_t id) { events()->unregisterListener(id, nullptr, &onEvent); }

// Every call the session makes into scripts, declared once (sorted: looked up by name).
// "c": the star base, a lent chat message, a profile document or a base object.
constexpr gameAPI::ScriptCallback kScriptCalls[] = {
    {"GameLogicInit", "", gameAPI::ScriptCallback::kGlobal},
    {"Loading.finishDownloading", "", gameAPI::ScriptCallback::kGlobal},
    {"Loading.setDownloadProgress", "i", gameAPI::ScriptCallback::kGlobal},
    {"Loading.startDownloading", "n", gameAPI::ScriptCallback::kGlobal},
    {"luaCheckNeedDownloadResources", "c", gameAPI::ScriptCallback::kGlobal},
    {"luaOnGotDownloadContentSize", "n", gameAPI::ScriptCallback::kGlobal},
    {"luaShowDownloadResourcesConfirmationDialog", "", gameAPI::ScriptCallback::kGlobal},
    {"luaUnloadUnneededAndLoad", "c", gameAPI::ScriptCallback::kGlobal},
    {"onAfterSceneLoaded", "", gameAPI::ScriptCallback::kGlobal},
    {"onAppActivate", "", gameAPI::ScriptCallback::kGlobal},
    {"onAppDeactivate", "", gameAPI::ScriptCallback::kGlobal},
    {"onAttackStatusChanged", "", gameAPI::ScriptCallback::kGlobal},
    {"onBeforeShutdownGame", "", gameAPI::ScriptCallback::kGlobal},
    {"onChatConnected", "", gameAPI::ScriptCallback::kGlobal},
    {"onChatDisconnected", "", gameAPI::ScriptCallback::kGlobal},
    {"onChatMessageReceived", "c", gameAPI::ScriptCallback::kGlobal},
    {"onChatNotConnected", "", gameAPI::ScriptCallback::kGlobal},
    {"onChatRoomConnected", "i", gameAPI::ScriptCallback::kGlobal},
    {"onLoadProfile", "c", gameAPI::ScriptCallback::kGlobal},
    {"onLoadProfileServer", "c", gameAPI::ScriptCallback::kGlobal},
    {"onLoadingProgressChanged", "i", gameAPI::ScriptCallback::kGlobal},
    {"onResourcesLoaded", "", gameAPI::ScriptCallback::kGlobal},
    {"onSaveProfile", "c", gameAPI::ScriptCallback::kGlobal},
    {"onSaveProfileServer", "c", gameAPI::ScriptCallback::kGlobal},
    {"onShutdownGame", "", gameAPI::ScriptCallback::kGlobal},
    {"onStarBaseFound", "tb", gameAPI::ScriptCallback::kGlobal},
    {"setStarbaseObjectAPI", "c", gameAPI::ScriptCallback::kMethod},
};
static_assert(gameAPI::sortedByName(kScriptCalls), "the session's script calls must stay sorted and unique");

bool pushStarBase(lua_State* L, void* base) {
    if (gHooks.pushStarBase) gHooks.pushStarBase(L, static_cast<StarBase*>(base));
    else lua_pushnil(L);
    return true;
}

bool pushChatMessage(lua_State* L, void* message) {
    lua::push(L, static_cast<chat_lua::LentMessage*>(message));
    return true;
}

// Calls a global with the star base (its script class, or nil); its result as a boolean.
bool callWithStarBase(const char* name) {
    ScriptResult result;
    if (!callScript(name, {ScriptArg::boundObject(gStarBase, &pushStarBase)}, &result)) return false;
    // Any value but nil and false is true.
    return result.kind == ScriptResult::kBool ? result.boolean : result.kind != ScriptResult::kNone;
}

void restartGame() {
    if (gHooks.restartGame) gHooks.restartGame();
    else QUV_LOG_NOT_IN_BUILD("The game root's restart");
}

void showContentError(const char* text) {
    if (gPlatformCallbacks.showAlert) gPlatformCallbacks.showAlert("Error", text, &restartGame);
    else QUV_LOG_ERROR("%s\n", text);
}

void addGameTime(float dt) { gGameTime += dt; }

int64_t localSeconds() { return gameAPI::clock().getSecondsSince1970(); }

// Waits for the active window, then runs its step once and leaves queue 9. The wait is
// logged once when it begins: it may last as long as the window stays minimised.
class DeferredCaller : public Vary {
public:
    bool update(float) override {
        if (!app::isActive()) {
            if (!mWaitLogged) QUV_LOG_INFO("wait\n");
            mWaitLogged = true;
            return true;
        }
        run();
        return false;
    }
    void onRemovedFromQueue() override { delete this; }

protected:
    virtual void run() = 0;

private:
    bool mWaitLogged = false;
};

class DeferredGameStartCaller final : public DeferredCaller {
    void run() override {
        if (gStarBase) init(gStarBase->getMode());
    }
};

class DeferredDownloadingFinishCaller final : public DeferredCaller {
public:
    explicit DeferredDownloadingFinishCaller(bool starter) : mStarter(starter) {}

private:
    void run() override {
        if (mStarter) restartGame();
        else if (gStarBase) startSceneLoading();
    }
    bool mStarter;
};

void addToRootQueue(Vary* caller) {
    if (!gDefaultManager || !gDefaultManager->addToQueue(caller, VARY_ROOT_QUEUE)) {
        QUV_LOG_ERROR("Update queue %d refused the session's deferred step\n", int(VARY_ROOT_QUEUE));
        delete caller;
    }
}

void onStarBaseArrived() {
    stopListeningForStarBase();
    QUV_ASSERT_AS(gStarBase, "gameAPI::profile::getStarBase()");
    gArrivalTime = localSeconds();
    addToRootQueue(new DeferredGameStartCaller());
}

void onChatConnection() {
    const char* handler = "onChatNotConnected";
    if (chat::isConnected()) {
        chat::setChatRoom(chat::getGlobalChatJID(), chat::rGlobal, false);
        updateCorporationChatRoomAddress();
        handler = "onChatConnected";
    }
    if (gStarted) callScript(handler);
}

void onChatMessage(const chat::AbstractMessageResponse* record) {
    if (!record) {
        callScript("onChatMessageReceived", {ScriptArg::boundObject(nullptr, &pushChatMessage)});
        return;
    }
    // Lent for the call only: a handle kept by the script is refused afterwards.
    chat_lua::LentMessage message(*record);
    callScript("onChatMessageReceived", {ScriptArg::boundObject(&message, &pushChatMessage)});
}

void onTouch(const app::InputEvent* event) {
    if (!event) return;
    switch (event->kind) {
        case app::ikPressBegan:
            input_manager::onTouch(*event);
            camerakrv::onTouch(*event);
            break;
        case app::ikMoved: {
            bool passToCamera = true;
            input_manager::onTouchMove(*event, passToCamera);
            if (passToCamera) camerakrv::onTouch(*event);
            break;
        }
        case app::ikPressEnded:
            input_manager::onUntouch(*event);
            camerakrv::onTouch(*event);
            break;
        default:
            camerakrv::onTouch(*event);
            break;
    }
}

void onContentQueried() {
    switch (perf_manager::getState()) {
        case perf_manager::csUpdateAvailable:
            listen(EVENT_CONTENT_PROGRESS_CHANGED);
            listen(EVENT_CONTENT_DOWNLOAD_FINISHED);
            callScript("Loading.startDownloading", {ScriptArg::num(static_cast<double>(content::getPendingSize()))});
            perf_manager::setState(perf_manager::csDownloading);
            perf_manager::setProgress(0);
            perf_manager::setRetries(0);
            content::startDownload();
            break;
        case perf_manager::csQueryFailed:
            showContentError("Error has occurred while requesting content info!");
            break;
        default:
            break;
    }
}

void onContentDownloaded(const bool* starter) {
    unlisten(EVENT_CONTENT_PROGRESS_CHANGED);
    unlisten(EVENT_CONTENT_DOWNLOAD_FINISHED);
    switch (perf_manager::getState()) {
        case perf_manager::csDownloaded:
            addToRootQueue(new DeferredDownloadingFinishCaller(starter && *starter));
            break;
        case perf_manager::csDownloadFailed:
            showContentError("Error has occurred while downloading content info!");
            break;
        default:
            break;
    }
}

void onResourcesFinished(const int32_t* flag) {
    unlisten(EVENT_RESOURCE_LOADING_PROGRESS);
    unlisten(EVENT_RESOURCE_LOADING_FINISHED);
    if (flag && *flag == 0) onResourcesLoaded();
}

// What game::shutdown and the switch between planet and space share.
void removeBorderAndHeroPads() {
    hero_spawn::shutdown();
    base_border::destroy();
    space_spawn_zone::reset();
}

void clearSceneQueues(bool destroyTemplates) {
    vary::removeHandler(&addGameTime);
    if (gDefaultManager) {
        gDefaultManager->clearQueue(VARY_GAME_TOOLS_QUEUE);
        gDefaultManager->clearQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
    }
    input_manager::reset();
    if (gDefaultManager) gDefaultManager->clearQueue(VARY_GAME_EFFECTS_QUEUE);
    if (destroyTemplates) GameSpriteTemplate::removeAll();
}

void stopListeningToAll() {
    stopListeningForStarBase();
    for (uint8_t id : {EVENT_CHAT_MESSAGE, EVENT_PLAYER_FOUND, EVENT_BATTLE_INPUT, EVENT_APP_DEACTIVATED,
                       EVENT_APP_BACKGROUND, EVENT_APP_FOREGROUND, EVENT_ATTACK_STATUS_CHANGED, EVENT_CHAT_CONNECTION,
                       EVENT_CHAT_DISCONNECTED, EVENT_CHAT_ROOM_HISTORY, EVENT_CONTENT_QUERY_FINISHED,
                       EVENT_CONTENT_PROGRESS_CHANGED, EVENT_CONTENT_DOWNLOAD_FINISHED, EVENT_CONTENT_DOWNLOAD_SIZE,
                       EVENT_RESOURCE_LOADING_PROGRESS, EVENT_RESOURCE_LOADING_FINISHED})
        unlisten(id);
}

void releaseMapAndCamera() {
    camerakrv::shutdown();
    map::destroySprites();
    map::unload();
    idle::shutdown();
}

void leaveChatRooms() {
    if (chat::isConnected()) chat::setPresence(1);
}

void releaseGrid() {
    pathfinder::destroy();
    vary::removeHandler(&pathfinder::resetFrameCounter);
    live_battle::uninstall();
}

void setUpMap() {
    QUV_ASSERT_AS(!map::isLoaded(), "!gLoadedInfo.isValid()");
    QueueParams objects;
    objects.capacity = 1024;
    objects.minTime = 0.01f;
    objects.maxStep = 0.25f;
    objects.name = "GAME_LUA_OBJECTS_VARY_QUEUE";
    vary::createQueue(GAME_LUA_OBJECTS_VARY_QUEUE, &objects);
    map::loadFromPlist(map::kMapDescriptionPath);
}

void setUpCameraAndGrid(bool space) {
    camerakrv::init();
    pathfinder::create(space);
    if (gDefaultManager) gDefaultManager->addHandler(&pathfinder::resetFrameCounter, VARY_ROOT_QUEUE);
    // The session's battle runs on the battle clock, which takes each frame first.
    live_battle::install();
    camerakrv::setPos(map::kMapWidth * 0.5f, map::kMapHeight * 0.5f, camerakrv::aForce);
    base_border::create(space);
}

void startChat(const StarBase& base) {
    const bool connecting = chat::isConnecting();
    if (chat::isConnected() || connecting) {
        if (connecting) QUV_LOG_WARNING("Warn: chat is in connecting state on game::init\n");
        chat::refreshRooms();
        return;
    }
    chat::loadSwearingConfig(config::get(kSwearingDocument));
    chat::init(base.getPlayerId(), base.getPlayerInfo().getName());
    chat::connect(base.getPlayerInfo().getCountryCode());
}

bool attackLoadingTimedOut(const StarBase& base) {
    if (base.getMode() != StarBase::modeAttack || !base.isViewOnly()) return false;
    const int64_t limit = config::get(config::ctConfig).get("game").get("max_loading_time").getInt(kDefaultMaxLoadingTime);
    return localSeconds() - gArrivalTime > limit;
}

}  // namespace

void initModule() {
    setStarBaseArrivalHandler(&onEvent);
    gPushPending = true;
}

void shutdownModule() {
    shutdown();
    setStarBaseArrivalHandler(nullptr);
}

void init(int mode) {
    StarBase* base = gStarBase;
    if (gSpaceWish && base && base->hasSpaceStarBase() && base->getState() == StarBase::stateOwn) {
        gSpaceWish = false;
        toggleSpaceStarBase();
        return;
    }
    scene::setBase(base);

    for (uint8_t id : {EVENT_APP_DEACTIVATED, EVENT_APP_BACKGROUND, EVENT_APP_FOREGROUND, EVENT_CHAT_MESSAGE,
                       EVENT_PLAYER_FOUND, EVENT_ATTACK_STATUS_CHANGED, EVENT_CHAT_CONNECTION, EVENT_CHAT_DISCONNECTED,
                       EVENT_CHAT_ROOM_HISTORY})
        listen(id);
    relisten(EVENT_CONTENT_DOWNLOAD_SIZE);
    relisten(EVENT_CONTENT_QUERY_FINISHED);

    luaQuv::loadScript(kGameLogicScript);
    callScript("GameLogicInit");

    if (mode == StarBase::modeOwn && base && !base->isEventOwnMode()) startChat(*base);

    setUpMap();
    setUpCameraAndGrid(base && base->getState() == StarBase::stateSpace);

    if (gDefaultManager) gDefaultManager->addHandler(&addGameTime, VARY_GAME_TOOLS_QUEUE);
    gGameTime = 0.0;

    hero_spawn::init(base);

    if (perf_manager::getNumWantedZips() > 0) perf_manager::queryContent();
    else startSceneLoading();

    QUV_LOG_NOT_IN_BUILD("The advisor offer");

    gStarted = true;
    initProfiles();
}

void shutdown() {
    if (!gStarted) {
        unlisten(EVENT_RESOURCE_LOADING_PROGRESS);
        unlisten(EVENT_RESOURCE_LOADING_FINISHED);
        stopListeningForStarBase();
        return;
    }
    if (gHooks.releaseEventHandler) gHooks.releaseEventHandler();
    removeBorderAndHeroPads();
    callScript("onBeforeShutdownGame");
    saveProfile();
    submitProfile();
    clearSceneQueues(true);
    stopListeningToAll();
    callScript("onShutdownGame");
    releaseMapAndCamera();
    leaveChatRooms();
    releaseGrid();
    gStarted = false;
    shutdownProfiles();
    events()->sendEvent(EVENT_GAME_SHUTDOWN, nullptr);
    scene::setBase(nullptr);
}

void startSceneLoading() {
    relisten(EVENT_CONTENT_DOWNLOAD_SIZE);
    relisten(EVENT_CONTENT_QUERY_FINISHED);
    if (callWithStarBase("luaCheckNeedDownloadResources")) {
        callScript("luaShowDownloadResourcesConfirmationDialog");
        return;
    }
    callScript("Loading.finishDownloading");
    listen(EVENT_RESOURCE_LOADING_FINISHED);
    listen(EVENT_RESOURCE_LOADING_PROGRESS);
    callWithStarBase("luaUnloadUnneededAndLoad");
}

void onResourcesLoaded() {
    if (!gStarted) return;
    StarBase* base = gStarBase;
    if (base && attackLoadingTimedOut(*base)) {
        setLoadingTimedOut(true);
        if (gHooks.showReturnPage) gHooks.showReturnPage(kReturnPageFade);
        else QUV_LOG_NOT_IN_BUILD("The page manager's return page");
        return;
    }
    map::createScenery(base);
    callScript("onResourcesLoaded");
    loadProfile();
    createStarBaseObjects(base);
    input_manager::reset();
    if (base && (base->getMode() == StarBase::modeAttack || base->getMode() == StarBase::modeReplay) &&
        base->getState() == StarBase::stateSpace)
        space_spawn_zone::init(base->getAttackInfoPtr()->getPlatformBuildCount());
    if (base && base->_getQueue() < 0) {
        base->start();
        QUV_ASSERT_AS(base->isStarted(), "mStarted");
    }
    callScript("onAfterSceneLoaded");
    if (!gLuaErrorsReported) {
        gLuaErrorsReported = true;
        char count[16];
        snprintf(count, sizeof(count), "%u", static_cast<unsigned>(pages::getNumScriptErrors()));
        if (gPlatformCallbacks.analyticsAttribute) gPlatformCallbacks.analyticsAttribute(0, "num_lua_errors", count);
    }
    events()->sendEvent(EVENT_SCENE_LOADED, base);
}

void onEvent(uint8_t event, void* data) {
    switch (event) {
        case EVENT_APP_DEACTIVATED:
            if (gStarBase && gStarBase->isStarted()) {
                saveProfile();
                submitProfile();
            }
            break;
        case EVENT_APP_BACKGROUND:
            callScript("onAppDeactivate");
            break;
        case EVENT_APP_FOREGROUND:
            callScript("onAppActivate");
            break;
        case EVENT_RESOURCE_LOADING_PROGRESS:
            callScript("onLoadingProgressChanged", {ScriptArg::i(data ? *static_cast<const int32_t*>(data) : 0)});
            break;
        case EVENT_RESOURCE_LOADING_FINISHED:
            onResourcesFinished(static_cast<const int32_t*>(data));
            break;
        case EVENT_CHAT_MESSAGE:
            onChatMessage(static_cast<const chat::AbstractMessageResponse*>(data));
            break;
        case EVENT_CHAT_CONNECTION:
            onChatConnection();
            break;
        case EVENT_CHAT_DISCONNECTED:
            callScript("onChatDisconnected");
            break;
        case EVENT_CHAT_ROOM_HISTORY:
            callScript("onChatRoomConnected", {ScriptArg::i(static_cast<int32_t>(reinterpret_cast<intptr_t>(data)))});
            break;
        case EVENT_BATTLE_INPUT:
            onTouch(static_cast<const app::InputEvent*>(data));
            break;
        case EVENT_STAR_BASE_READY:
            onStarBaseArrived();
            break;
        case EVENT_PLAYER_FOUND: {
            const auto* found = static_cast<const gameAPI::profile::PlayerFound*>(data);
            const char* playerId = found && found->playerId && *found->playerId ? found->playerId : nullptr;
            callScript("onStarBaseFound", {ScriptArg::t(playerId), ScriptArg::b(found && found->online)});
            break;
        }
        case EVENT_ATTACK_STATUS_CHANGED:
            callScript("onAttackStatusChanged");
            break;
        case EVENT_CONTENT_QUERY_FINISHED:
            onContentQueried();
            break;
        case EVENT_CONTENT_DOWNLOAD_FINISHED:
            onContentDownloaded(static_cast<const bool*>(data));
            break;
        case EVENT_CONTENT_PROGRESS_CHANGED: {
            const bool downloading = perf_manager::getState() == perf_manager::csDownloading;
            callScript("Loading.setDownloadProgress", {ScriptArg::i(downloading ? perf_manager::getProgress() : -1)});
            break;
        }
        case EVENT_CONTENT_DOWNLOAD_SIZE:
            if (!gDownloadSizeReceiver.empty())
                callScript(gDownloadSizeReceiver.c_str(),
                           {ScriptArg::num(static_cast<double>(reinterpret_cast<uintptr_t>(data)))});
            break;
        case EVENT_BASE_SIDE_SWITCHED:
            unlisten(EVENT_BASE_SIDE_SWITCHED);
            events()->sendEvent(EVENT_STAR_BASE_READY, gStarBase);
            break;
        default:
            break;
    }
}

bool toggleSpaceStarBase() {
    StarBase* base = gStarBase;
    if (!QUV_CHECK_AS(base, "gStarBase != nullptr")) return false;
    listen(EVENT_BASE_SIDE_SWITCHED);
    removeBorderAndHeroPads();
    clearSceneQueues(false);
    stopListeningToAll();
    releaseMapAndCamera();
    leaveChatRooms();
    releaseGrid();
    if (base->isStarted()) base->stop();
    listenForStarBase();
    const bool space = base->getState() != StarBase::stateSpace;
    base->setSpaceState(space);
    base->getPower().recalculate(space, "");
    events()->sendEvent(EVENT_BASE_SIDE_SWITCHED, nullptr);
    scene::setBase(nullptr);
    return gameAPI::profile::switchOwnBase();
}

void updateCorporationChatRoomAddress() {
    if (!chat::isConnected()) return;
    StarBase* base = gStarBase;
    if (!QUV_CHECK_AS(base, "gStarBase != nullptr")) return;
    const char* corporation = base->getCorporationInfo()->getId();
    simple_string<128> room;
    simple_string<128> donate;
    if (corporation && *corporation) {
        room.format("%s@%s", corporation, chat::getGroupChatDomain());
        donate.format("donate_%s@%s", corporation, chat::getGroupChatDomain());
    }
    chat::setChatRoom(room.c_str(), chat::rCorporation, true);
    chat::setChatRoom(donate.c_str(), chat::rCorporationDonate, true);
    base->callScript("onCorporationChanged");
}

void setBattleSpeed(int speed) {
    for (int queue : {VARY_GAME_API_QUEUE, GAME_LUA_OBJECTS_VARY_QUEUE, VARY_GAME_EFFECTS_QUEUE, GAME_IDLES_VARY_QUEUE,
                      GAME_ATTACK_LOG_QUEUE, VARY_GAME_TOOLS_QUEUE})
        vary::setQueueSpeed(queue, static_cast<float>(speed));
    if (battle::Battle* running = battle::current()) running->clock().setSpeed(static_cast<float>(speed));
}

int getVideoDisableDurationHours() {
    simple_string<32> text(config::get(config::ctPlayerSettings).get("video_disable_duration").getString("7d"));
    if (text.empty()) return 0;
    return game_tools::parseDuration(text.c_str()) / 3600;
}

void update(float dt) {
    camerakrv::update(dt);
    input_manager::update(dt);
    updateSubmitCountdown(dt);
}

void startListenInput() {
    listen(EVENT_BATTLE_INPUT);
    events()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
}

void setCanReceiveDownloadSize(bool can) { gDownloadSizeReceiver = can ? kDownloadSizeReceiver : ""; }
const char* getDownloadSizeReceiver() { return gDownloadSizeReceiver.c_str(); }

void registerForPushNotifications() {
    if (!gPushPending) return;
    gPushPending = false;
    if (gPlatformCallbacks.registerForPushNotifications)
        gPlatformCallbacks.registerForPushNotifications(&notification::_onPushRegisterResult);
}

void setDesiredSpaceStarBase(bool desired) { gSpaceWish = desired; }
bool isDesiredSpaceStarBase() { return gSpaceWish; }
bool isStarted() { return gStarted; }

// The session changes the speed and runs the scripts; the defense battle of the battle
// logic is not followed here, so those calls keep the model's own values.
gameAPI::GameSession& modelSide() {
    struct RunningSession final : gameAPI::NullGameSession {
        bool isStarted() override { return gStarted; }
        void setBattleSpeed(int speed) override { game::setBattleSpeed(speed); }
    };
    static RunningSession session;
    return session;
}
double getGameTime() { return gGameTime; }
int getBattleLayer() { return camerakrv::getLayer(); }

void setHooks(const Hooks& hooks) { gHooks = hooks; }
const Hooks& getHooks() { return gHooks; }

std::span<const gameAPI::ScriptCallback> scriptCallbacks() { return kScriptCalls; }
const gameAPI::ScriptCallback* findScriptCallback(std::string_view name) {
    return gameAPI::findCallback(kScriptCalls, name);
}

bool callScript(std::string_view name, std::initializer_list<ScriptArg> args, ScriptResult* result) {
    const gameAPI::ScriptCallback* declared = findScriptCallback(name);
    if (!declared || declared->target != gameAPI::ScriptCallback::kGlobal) {
        QUV_LOG_ERROR("Script global \"%.*s\" is not declared.\n", int(name.size()), name.data());
        return false;
    }
    return gameplay_script::callGlobal(*declared, {args.begin(), args.size()}, result);
}

}  // namespace game
