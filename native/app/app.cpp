#include "app/app.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/platform_services.h"
#include "common/account.h"
#include "common/config.h"
#include "common/content.h"
#include "common/game_center.h"
#include "common/localization.h"
#include "common/notification.h"
#include "common/resource_loader.h"
#include "common/signin/signin.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/not_in_build.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "core/random.h"
#include "core/task.h"
#include "core/version.h"
#include "graphics/Render.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "graphics/debug_draw.h"
#include "graphics/text/profiler_overlay.h"
#include "graphics/text/quv_freetype.h"
#include "media/music/music.h"
#include "media/sound/SoundManager.h"
#include "media/video/video_ffmpeg.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "network/purchase/purchase.h"
#include "network/stream/network_stream.h"
#include "ui/UIElement.h"
#include "ui/page_manager.h"

namespace app {
namespace {

InitInfo gInfo;
bool gIsInited = false;
std::atomic<uint32_t> gGenerationCounter{0};
std::atomic<uint32_t> gCurrentGeneration{0};
bool gInitialLoadingComplete = false;
int64_t gStartTimeMs = 0;
task::CriticalSection* gTimeLock = nullptr;
task::CriticalSection* gPlistLock = nullptr;
simple_string<512> gServerBaseUrl;

constexpr uint8_t kChainEvents[] = {EVENT_ACCOUNT_AUTHENTICATED, EVENT_CONFIG_CHECK_FINISHED,
                                    EVENT_CONTENT_REQUEST_COMPLETE, EVENT_CONTENT_DOWNLOAD_COMPLETE,
                                    EVENT_CONTENT_DOWNLOAD_PROGRESS};

int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void trackAttribute(const char* name, const char* value) {
    if (gPlatformCallbacks.analyticsAttribute) gPlatformCallbacks.analyticsAttribute(0, name, value);
}

void trackEvent(const char* name, const char* params) {
    if (gPlatformCallbacks.analyticsEvent) gPlatformCallbacks.analyticsEvent(0, name, params);
}

EventManager* events() { return EventManager::instance(); }

// The texture cache follows activation, deactivation, the end of loading and configuration updates.
constexpr uint8_t kTextureCacheEvents[] = {EVENT_CONFIGS_UPDATED, EVENT_INITIAL_LOADING_COMPLETE, EVENT_APP_ACTIVATED,
                                           EVENT_APP_DEACTIVATED};

plist::Element* textureCacheSection() {
    if (config::getNum() == 0) return nullptr;
    return config::get(0).get("texture_cache").element();
}

int64_t persistentStorageFreeSpace() {
    if (!gPlatformCallbacks.getFreeDiskSpace) return -1;
    return int64_t(gPlatformCallbacks.getFreeDiskSpace(gInfo.storagePath));
}

uint32_t currentGeneration() { return gCurrentGeneration.load(); }
bool rendererExists() { return Render::get() != nullptr; }

class LoadingComplete : public Vary {
public:
    // Event 35 usually arrives inside queue 0's own pass, which would run an object added
    // there in that same pass; the announcement waits for the next one.
    void arm() {
        const VaryManager::Queue* queue = gDefaultManager->getQueue(ENGINE_VARY_APP_QUEUE);
        mSkipPass = queue && queue->inUpdate;
        gDefaultManager->addToQueue(this, ENGINE_VARY_APP_QUEUE);
    }

    bool update(float) override {
        if (mSkipPass) {
            mSkipPass = false;
            return true;
        }
        gInitialLoadingComplete = true;
        TextureLoader::setInitialLoadingComplete(true);
        texture_cache::setInitialLoadingComplete(true);
        int64_t start;
        {
            task::ScopedLock lock(gTimeLock);
            start = gStartTimeMs;
        }
        char text[128];
        formatLoadingTimeRank(wallClockMs() - start, text, sizeof(text));
        trackEvent("initial_loading_complete", text);
        quv_sendEvent(EVENT_INITIAL_LOADING_COMPLETE);
        if (gPlatformCallbacks.onInitialLoadingComplete) gPlatformCallbacks.onInitialLoadingComplete();
        if (gPlatformCallbacks.hideSplash) gPlatformCallbacks.hideSplash();
        return false;
    }

private:
    bool mSkipPass = false;
};

LoadingComplete gLoadingComplete;


}  // namespace

void formatLoadingTimeRank(int64_t elapsedMs, char* out, unsigned outSize) {
    snprintf(out, outSize, "time_rank|%d", int32_t(elapsedMs) / 100);
}

bool init(const InitInfo& info) {
    // Starting twice would start every service twice; the first start stays.
    if (!QUV_CHECK(gIsInited == false)) return false;
    gCurrentGeneration.exchange(gGenerationCounter.fetch_add(1) + 1);
    QUV_LOG_INFO("Hello world!\n");

    gInfo = info;
    gIsInited = false;
    gInitialLoadingComplete = false;
    setActive(true);
    setBackground(false);

    trackAttribute("quv_env", "win32");
    trackAttribute("quv_app_version", KORVESSA_VERSION);
    trackEvent("game_start_native", "");

    quv_random::defaultGenerator().reseed(uint64_t(time(nullptr)));

    network_settings::load();
    gServerBaseUrl = network_settings::get().serverUrl;

    quv_time::init();
    gTimeLock = task::createCriticalSection();
    {
        task::ScopedLock lock(gTimeLock);
        gStartTimeMs = wallClockMs();
    }

    file::Roots roots;
    roots.data = gInfo.basePath;
    roots.documents = gInfo.documentsPath;
    roots.persistentStorage = gInfo.storagePath;
    roots.cache = gInfo.cachePath;
    roots.local = gInfo.extraPath;
    roots.publicDocuments = gInfo.publicDocumentsPath;
    file::init(roots);

    vary::init();
    QueueParams appQueue;
    appQueue.capacity = 24;
    appQueue.minTime = 0.01f;
    appQueue.maxStep = 0.05f;
    appQueue.name = "ENGINE_VARY_APP_QUEUE";
    vary::createQueue(ENGINE_VARY_APP_QUEUE, &appQueue);

    events()->setEnabled(true);

    task::init();

    if (!gPlistLock) {
        gPlistLock = task::createCriticalSection();
        plist::setLock(gPlistLock);
    }

    if (quv_freetype::isInitialized())
        QUV_LOG_INFO("Freetype library is already initialized!\n");
    else if (!quv_freetype::init())
        QUV_LOG_ERROR("Couldn't initialize Freetype library\n");

    const bool renderInit = Render::init(gInfo.renderApi != 0);
    QUV_ASSERT(renderInit);
    if (Render* render = Render::get()) render->setScreenSizeCoef(1.0f / gInfo.resolutionScale);
    if (Render::get())
        debugDraw::init();
    else
        QUV_LOG_ERROR("Couldn't initialize debugDraw subsytem because Render system not initialized!!!\n");
    profiler_overlay::init([] { return !isBackground(); });

    localization::init();

    SoundManager::init();
    music::init();
    video::init();

    // A stream API that cannot start is reported by network_stream::init and left out.
    network_stream::init();

    network_settings::ClientIdentity identity = network_settings::identity();
    identity.deviceId = gInfo.deviceId;
    network_settings::setIdentity(identity);
    GSProtocol::init();
    account::init();
    account::initServices();
    content::init();
    notification::init();
    resource_loader::Hooks loaderHooks;
    loaderHooks.generation = &currentGeneration;
    loaderHooks.isMinimized = &isBackground;
    loaderHooks.rendererExists = &rendererExists;
    resource_loader::init(loaderHooks);
    UIElement::init();
    page_manager::init();
    purchase::init();
    config::init();
    TextureLoader::setInitialLoadingComplete(false);
    texture_cache::setInitialLoadingComplete(false);
    texture_cache::setSectionProvider(&textureCacheSection);
    texture_cache::setFreeSpaceQuery(&persistentStorageFreeSpace);
    texture_cache::loadSettings();
    content::setTextureCacheReset(&texture_cache::loadHistory);
    for (uint8_t id : kTextureCacheEvents) events()->registerCallback(id, &texture_cache::onEvent);

    quv_log(elInfo, __FILE__, "luaQuv::init", __LINE__, "LUA init\n");

    // Registered first: a known account announces itself inside authenticate().
    events()->registerCallback(EVENT_ACCOUNT_AUTHENTICATED, &onEvent);
    const bool authenticated = account::authenticate();
    gIsInited = true;
    return authenticated;
}

void onEvent(uint8_t eventId, void* data) {
    switch (eventId) {
        case EVENT_ACCOUNT_AUTHENTICATED:
            events()->unregisterListener(eventId, nullptr, &onEvent);
            events()->registerCallback(EVENT_CONFIG_CHECK_FINISHED, &onEvent);
            config::checkForUpdates();
            break;
        case EVENT_CONFIG_CHECK_FINISHED:
            events()->unregisterListener(eventId, nullptr, &onEvent);
            config::processDownloaded(config::kAllConfigs);
            events()->registerCallback(EVENT_CONTENT_REQUEST_COMPLETE, &onEvent);
            content::checkForUpdates();
            break;
        case EVENT_CONTENT_REQUEST_COMPLETE:
            events()->unregisterListener(eventId, nullptr, &onEvent);
            events()->registerCallback(EVENT_CONTENT_DOWNLOAD_COMPLETE, &onEvent);
            events()->registerCallback(EVENT_CONTENT_DOWNLOAD_PROGRESS, &onEvent);
            content::startDownload();
            break;
        case EVENT_CONTENT_DOWNLOAD_PROGRESS:
            if (gPlatformCallbacks.onContentProgress)
                gPlatformCallbacks.onContentProgress(int32_t(reinterpret_cast<intptr_t>(data)));
            break;
        case EVENT_CONTENT_DOWNLOAD_COMPLETE:
            events()->unregisterListener(EVENT_CONTENT_DOWNLOAD_COMPLETE, nullptr, &onEvent);
            events()->unregisterListener(EVENT_CONTENT_DOWNLOAD_PROGRESS, nullptr, &onEvent);
            if (!purchase::isProductInfoReceived()) purchase::requestProductInfo();
            if (gDefaultManager && gLoadingComplete._getQueue() < 0) gLoadingComplete.arm();
            break;
        default:
            break;
    }
}

void shutdown() {
    if (!QUV_CHECK(gIsInited == true)) return;
    gIsInited = false;
    gInitialLoadingComplete = false;
    trackEvent("game_exit", "");
    QUV_LOG_INFO("Shutdowning...\n");
    quv_sendEvent(EVENT_APP_SHUTDOWN);

    profiler_overlay::shutdown();

    for (uint8_t id : kChainEvents) events()->unregisterListener(id, nullptr, &onEvent);
    if (gDefaultManager) gDefaultManager->removeVary(&gLoadingComplete);
    page_manager::shutdown();
    quv_log(elInfo, __FILE__, "luaQuv::shutdown", __LINE__, "LUA shutdown\n");
    UIElement::shutdown();

    config::shutdown();
    notification::shutdown();
    game_center::shutdown();
    purchase::shutdown();
    attribution::shutdown();
    account::shutdownServices();
    account::shutdown();
    GSProtocol::shutdown();
    network_stream::shutdown();
    content::shutdown();
    resource_loader::shutdown();

    video::shutdown();
    music::shutdown();
    SoundManager::shutdown();

    debugDraw::shutdown();
    Render::shutdown();
    quv_freetype::shutdown();

    // The task reaper leaves its update queue before the queues go.
    task::shutdown();
    vary::shutdown();
    file::shutdown();
    localization::shutdown();
    for (uint8_t id : kTextureCacheEvents) events()->unregisterListener(id, nullptr, &texture_cache::onEvent);
    content::setTextureCacheReset(nullptr);
    texture_cache::setSectionProvider(nullptr);
    texture_cache::setFreeSpaceQuery(nullptr);

    events()->setEnabled(false);
    clearPlatformCallbacks();

    task::CriticalSection* timeLock = gTimeLock;
    gTimeLock = nullptr;
    task::deleteCriticalSection(timeLock);
    quv_time::shutdown();
    QUV_LOG_INFO("Good bye...\n");
    gCurrentGeneration.exchange(0);
}

void postInputEvent(const InputEvent& e) {
    InputEvent copy = e;
    const float s = gInfo.inputScale;
    for (int32_t i = 0; i < copy.numPoints && i < kMaxInputPoints; ++i) {
        copy.points[i].x *= s;
        copy.points[i].y *= s;
        copy.previousPoints[i].x *= s;
        copy.previousPoints[i].y *= s;
    }
    for (int32_t i = 0; i < copy.numAllPoints && i < kMaxInputPoints; ++i) {
        copy.allPoints[i].x *= s;
        copy.allPoints[i].y *= s;
        copy.allPreviousPoints[i].x *= s;
        copy.allPreviousPoints[i].y *= s;
    }
    quv_sendEvent(EVENT_INPUT, &copy);
}

bool isInited() { return gIsInited; }
const InitInfo& getInitInfo() { return gInfo; }
uint32_t getGeneration() { return gCurrentGeneration.load(); }
bool isInitialLoadingComplete() { return gInitialLoadingComplete; }
const char* getServerBaseUrl() { return gServerBaseUrl.c_str(); }
int64_t getStartTimeMs() {
    task::ScopedLock lock(gTimeLock);
    return gStartTimeMs;
}

}  // namespace app
