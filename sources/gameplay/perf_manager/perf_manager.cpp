#include "sources/gameplay/perf_manager/perf_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/config.h"
#include "common/content.h"
#include "core/containers/simple_array.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "tools/performance_tester/performance_tester.h"

namespace perf_manager {
namespace {

constexpr const char* kLevelNames[numLevels] = {"low", "med", "high"};
constexpr const char* kPlatform = "win32";
constexpr const char* kStarter = "starter";
// Query kinds.
constexpr int32_t kContentQuery = 0;
constexpr int32_t kSizeQuery = 1;
constexpr int32_t kNoQuery = 2;
constexpr uint8_t kEvents[] = {EVENT_CONTENT_REQUEST_COMPLETE, EVENT_CONTENT_DOWNLOAD_COMPLETE,
                               EVENT_CONTENT_DOWNLOAD_PROGRESS, EVENT_CONTENT_PACKAGE_FAILED, EVENT_SERVER_ERROR};

int32_t gMemLevel = numLevels;
int32_t gMemLevelOverride = numLevels;
int32_t gPerfLevel = numLevels;
int32_t gState = csShutDown;
int32_t gQueryKind = kNoQuery;
bool gCancel = false;
int32_t gProgress = 0;
int32_t gRetries = 0;
simple_array<ZipName, kMaxZips> gWanted;
simple_array<ZipName, kMaxZips> gSizeQuery;
simple_array<ZipName, kMaxOpenedZips> gOpened;

template <class List>
bool contains(const List& list, const char* name) {
    for (const ZipName& z : list)
        if (z == name) return true;
    return false;
}

template <class List>
bool addName(List& list, const char* name) {
    if (contains(list, name)) return true;
    if (!list.canAdd()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        return false;
    }
    ZipName z;
    z.append(name, static_cast<unsigned>(strnlen(name, 127)));
    list.add(z);
    return true;
}

// Textures that stay at full depth whatever the memory level.
bool convertsTo16Bit(const char* path) {
    for (const char* keep : {"luckyEtc_", "popup_", "popupBackground_", "editor_"})
        if (path && strstr(path, keep)) return false;
    return true;
}

plist::Elem deviceTestSettings() {
    plist::Elem test = config::get(config::ctConfig).get("performance_test");
    plist::Elem platform = test.get(kPlatform);
    return platform ? platform : test;
}

// The download is over: completed downloads stay, the unfinished ones are dropped.
void finishContent() { content::cancelDownloads(); }

void postDownloadFinished(bool* starter) {
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_FINISHED, starter);
}

void onRequestComplete(const int32_t* code) {
    if (!code) return;
    if (gQueryKind != kContentQuery) {
        gState = csIdle;
        gSizeQuery.clear();
        uint32_t size = 0;
        if (gCancel) {
            gState = csCancelled;
            gCancel = false;
        } else if (*code == 0) {
            size = content::getPendingSize();
        }
        EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_SIZE, reinterpret_cast<void*>(uintptr_t(size)));
        return;
    }
    if (gState != csQuerying) return;
    if (gCancel || *code == content::kRequestReplaced) {
        gState = csCancelled;
        gCancel = false;
    } else {
        gState = *code == 0 ? csUpdateAvailable : csQueryFailed;
    }
    EventManager::instance()->sendEvent(EVENT_CONTENT_QUERY_FINISHED, nullptr);
}

void onDownloadComplete(bool success) {
    if (gState != csDownloading) return;
    if (gCancel) {
        gState = csCancelled;
        gCancel = false;
    } else {
        gState = success ? csDownloaded : csDownloadFailed;
    }
    bool starter = false;
    if (success) {
        for (const ZipName& z : gWanted)
            if (openZip(z.c_str()) && z == kStarter) starter = true;
    }
    gWanted.clear();
    postDownloadFinished(&starter);
}

void onPackageFailed(const char* name) {
    if (gCancel) {
        gState = csCancelled;
        gCancel = false;
        return;
    }
    const bool online = !gPlatformCallbacks.getNetworkType || gPlatformCallbacks.getNetworkType() != 0;
    if (online && name && *name && gRetries < kMaxRetries) {
        ++gRetries;
        if (content::retryDownload(name)) return;
    }
    finishContent();
    gState = csDownloadFailed;
    clearZipLists();
    postDownloadFinished(nullptr);
}

}  // namespace

void init() {
    gState = csIdle;
    gProgress = 0;
    gCancel = false;
    gRetries = 0;
    gQueryKind = kContentQuery;

    plist::Elem settings = deviceTestSettings();
    performance_tester::test();
    gMemLevel = levelOfScore(performance_tester::getMemoryScore(), 0.4f, 1.2f);
    gPerfLevel = levelOfScore(performance_tester::getCpuScore(), 0.8f, 1.5f);

    const char* level16 = settings.get("memory").get("levelFor16bit").getString(nullptr);
    if (level16) {
        simple_string<8> name;
        name.append(level16, static_cast<unsigned>(strnlen(level16, 7)));
        const int32_t level = getLevelByName(name.c_str());
        if (level < numLevels && level >= gMemLevel) TextureLoader::set16BitConversion(true, &convertsTo16Bit);
    }
    QUV_LOG_INFO("Memory level is '%s'. Performance level is '%s'.\n", kLevelNames[gMemLevel], kLevelNames[gPerfLevel]);
    // The game's start measures again; the handlers of the first start stay as they are.
    for (uint8_t id : kEvents)
        if (!EventManager::instance()->isRegistered(id, nullptr, &onEvent))
            EventManager::instance()->registerCallback(id, &onEvent);
}

void shutdown() {
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
    gMemLevel = gPerfLevel = numLevels;
    gWanted.clear();
    gSizeQuery.clear();
    gOpened.clear();
    gState = csShutDown;
    gQueryKind = kNoQuery;
}

int32_t levelOfScore(float score, float lowBound, float highBound) {
    if (score < lowBound) return low;
    if (score > highBound) return high;
    return med;
}

int32_t getMemLevel() {
    if (gMemLevelOverride >= 0 && gMemLevelOverride < numLevels) return gMemLevelOverride;
    return gMemLevel < gPerfLevel ? gMemLevel : gPerfLevel;
}
void setMemLevelOverride(int32_t level) { gMemLevelOverride = level; }
int32_t getPerfLevel() { return gPerfLevel; }

int32_t getLevelByName(const char* name) {
    for (int32_t i = 0; i < numLevels; ++i)
        if (name && strcmp(name, kLevelNames[i]) == 0) return i;
    return numLevels;
}

const char* getNameByLevel(int32_t level) { return level >= 0 && level < numLevels ? kLevelNames[level] : nullptr; }

bool getZipNameForCurrentConfiguration(const char* name, ZipName& out) {
    const int32_t level = gMemLevelOverride >= 0 && gMemLevelOverride < numLevels ? gMemLevelOverride : gMemLevel;
    if (!name || level < 0 || level >= numLevels) return false;
    const char* extension = TextureLoader::getDeviceTextureExtension();
    if (!extension) extension = "";
    if (*extension == '.') ++extension;
    char buf[128];
    const int n = snprintf(buf, sizeof(buf), "%s_%s_%s_%s", kPlatform, kLevelNames[level], extension, name);
    if (n < 0 || n >= static_cast<int>(sizeof(buf))) return false;
    out.assign(buf);
    return true;
}

bool getZipNameForCommonConfiguration(const char* name, ZipName& out) {
    if (!name) return false;
    char buf[128];
    const int n = snprintf(buf, sizeof(buf), "%s_common_%s", kPlatform, name);
    if (n < 0 || n >= static_cast<int>(sizeof(buf))) return false;
    out.assign(buf);
    return true;
}

bool hasZip(const char* name) { return name && content::isDownloaded(name); }

bool openZip(const char* name) {
    if (!name || contains(gOpened, name)) return false;
    if (!content::open(name)) return false;
    addName(gOpened, name);
    return true;
}

bool wantZip(const char* name) {
    if (!name || !*name) return false;
    if (hasZip(name)) {
        openZip(name);
        return false;
    }
    addName(gWanted, name);
    return true;
}

bool wantZipSize(const char* name) {
    if (!name || !*name || hasZip(name)) return false;
    addName(gSizeQuery, name);
    return true;
}

bool needDownload() { return !gWanted.empty(); }

bool queryContent() {
    if (gState != csIdle && gState != csQuerying && gState != csDownloaded && gState != csDownloadFailed) return false;
    gCancel = false;
    gQueryKind = kContentQuery;
    gState = csQuerying;
    if (gWanted.empty()) QUV_ASSERT_AT(__FILE__, __LINE__, "index < mNumElems");
    // Replaces a pending query, which then ends with -2002.
    content::requestUpdate(gWanted.begin(), static_cast<int>(gWanted.size()));
    return true;
}

bool queryContentSize() {
    if (gSizeQuery.empty()) {
        gState = csIdle;
        EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_SIZE, nullptr);
        return false;
    }
    gQueryKind = kSizeQuery;
    gState = csQuerying;
    content::requestUpdate(gSizeQuery.begin(), static_cast<int>(gSizeQuery.size()));
    return true;
}

bool openZipIfNotOpen(const char* name) {
    if (!hasZip(name)) return false;
    openZip(name);
    return true;
}

void clearZipSizeQueue() { gSizeQuery.clear(); }

int32_t getState() { return gState; }
void setState(int32_t state) { gState = state; }
int32_t getProgress() { return gProgress; }
void setProgress(int32_t percent) { gProgress = percent; }
void setRetries(int32_t retries) { gRetries = retries; }
void requestCancel() { gCancel = true; }
bool isCancelRequested() { return gCancel; }

void clearZipLists() {
    gWanted.clear();
    gSizeQuery.clear();
}

int32_t getNumWantedZips() { return static_cast<int32_t>(gWanted.size()); }

void onEvent(uint8_t event, void* data) {
    if (event == EVENT_SERVER_ERROR) {
        if (gState == csDownloading) finishContent();
        if (gState == csDownloading || gState == csQuerying) gState = csIdle;
        return;
    }
    if (gState != csQuerying && gState != csDownloading) return;
    switch (event) {
        case EVENT_CONTENT_REQUEST_COMPLETE: onRequestComplete(static_cast<const int32_t*>(data)); break;
        case EVENT_CONTENT_DOWNLOAD_PROGRESS: {
            const int32_t percent = static_cast<int32_t>(reinterpret_cast<intptr_t>(data)) / 100;
            if (percent == gProgress) break;
            gProgress = percent;
            EventManager::instance()->sendEvent(EVENT_CONTENT_PROGRESS_CHANGED, nullptr);
            break;
        }
        case EVENT_CONTENT_DOWNLOAD_COMPLETE: onDownloadComplete(data != nullptr); break;
        case EVENT_CONTENT_PACKAGE_FAILED: onPackageFailed(static_cast<const char*>(data)); break;
        default: break;
    }
}

}  // namespace perf_manager
