#include "common/content.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/config.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "core/version.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/stream/network_stream.h"

namespace content {

namespace {

constexpr const char* kDefaultCheckPath = "proto_gs_api/static_content/check_updates";
constexpr const char* kStaticContentName = "win32";
constexpr const char* kFolder = "downloadable_content";
constexpr const char* kTexCache = "texcache";
constexpr const char* kVersion = KORVESSA_VERSION;
constexpr uint32_t kMaxNameLength = 127;
constexpr int kConfigContent = 1;
constexpr int32_t kNoRequest = -1;

std::vector<ContentInfo*> gContents;
std::vector<Download*> gDownloads;
simple_string<512> gCheckPath;
simple_string<32> gStaticContentName;
GSRequest* gPendingRequest = GS_HANDLE_INVALID;
bool gPremium = false;
bool gResetTextureCache = false;
int64_t gBatchStart = 0;
uint32_t gBatchTotal = 0;
task::CriticalSection* gLock = nullptr;
void (*gTextureCacheReset)() = nullptr;

const uint8_t kEvents[] = {EVENT_CONFIGS_UPDATED, EVENT_CONTENT_APP_START_ANSWER, EVENT_GS_REQUEST_FINISHED,
                           EVENT_DEFINITIONS_ANSWERED};

void eventHandler(uint8_t id, void* data) { onEvent(id, data); }

void* asValue(intptr_t v) { return reinterpret_cast<void*>(v); }

void post33(int32_t code) { EventManager::instance()->sendEvent(EVENT_CONTENT_REQUEST_COMPLETE, &code); }

void postName(uint8_t id, ContentInfo* info) {
    EventManager::instance()->sendEvent(id, const_cast<char*>(info->name.c_str()));
}

unsigned chunkCallback(const char* url, const void* data, unsigned length, bool* stop) {
    return onDownloadingData(url, data, length, stop);
}

Download* findDownload(const char* url) {
    if (!url) return nullptr;
    for (Download* d : gDownloads) {
        if (d->url == url) return d;
    }
    return nullptr;
}

Download* findDownloadOf(const ContentInfo* info) {
    for (Download* d : gDownloads) {
        if (d->info == info) return d;
    }
    return nullptr;
}

bool anyInState(int state) {
    for (const Download* d : gDownloads) {
        if (d->state == state) return true;
    }
    return false;
}

// Forgets a package together with every download record that points at it.
void deleteInfo(ContentInfo* info) {
    std::erase_if(gDownloads, [info](Download* d) {
        if (d->info != info) return false;
        delete d;
        return true;
    });
    std::erase(gContents, info);
    delete info;
}

// The fingerprint and size of the archive on disk ("0" and 0 without one).
void refreshFingerprint(ContentInfo* info) {
    info->md5Value = "0";
    info->size = 0;
    if (!file::exists(file::stPersistentStorage, info->zipPath.c_str())) return;
    if (zip* archive = file::zipOpen(file::stPersistentStorage, info->zipPath.c_str())) {
        simple_string<36> md5;
        if (file::zipGetContentMD5(archive, md5)) info->md5Value = md5;
        file::zipClose(archive, true);
    }
    info->size = file::getSize(file::stPersistentStorage, info->zipPath.c_str());
}

void resetTextureCache() {
    if (file::isDirectory(file::stPersistentStorage, kTexCache)) file::removeDirTree(file::stPersistentStorage, kTexCache);
    if (gTextureCacheReset) gTextureCacheReset();
}

// Resume offset from a partial earlier download; anything else is removed.
void takeResumeOffset(Download* d) {
    d->resumeOffset = 0;
    if (!file::exists(file::stPersistentStorage, d->tempPath.c_str())) return;
    const int32_t size = file::getSize(file::stPersistentStorage, d->tempPath.c_str());
    if (size >= 0 && size < d->expectedSize) {
        d->resumeOffset = size;
    } else {
        file::remove(file::stPersistentStorage, d->tempPath.c_str());
    }
}

// The archive's content fingerprint matches what the server announced.
bool hasFingerprint(const char* path, const simple_string<36>& expected) {
    zip* archive = file::zipOpen(file::stPersistentStorage, path);
    if (!archive) return false;
    simple_string<36> md5;
    const bool ok = file::zipGetContentMD5(archive, md5);
    file::zipClose(archive, false);
    return ok && md5 == expected;
}

// A new archive is installed only when it reads whole and is the one announced.
bool checkNewArchive(const Download* d, const char* path) {
    if (file::validateZipAtPath(file::stPersistentStorage, path) && hasFingerprint(path, d->md5)) return true;
    QUV_LOG_WARNING("Fail to validate file after download, trying to remove, file: '%s'\n", path);
    file::remove(file::stPersistentStorage, path);
    return false;
}

bool copyFile(const char* from, const char* to) {
    uint32_t size = 0;
    char* data = file::readData(file::stPersistentStorage, from, &size);
    if (!data) return false;
    const bool ok = file::writeData(file::stPersistentStorage, to, data, size, true, false);
    free(data);
    return ok;
}

bool applyFull(Download* d) {
    ContentInfo* info = d->info;
    if (!checkNewArchive(d, d->tempPath.c_str())) return false;
    file::Path folder(info->zipPath.c_str());
    if (const char* slash = strrchr(info->zipPath.c_str(), '/'))
        folder.removeLast(static_cast<unsigned>(strlen(slash)));
    const bool createPathResult = file::createDirectotyAtPath(file::stPersistentStorage, folder.c_str());
    QUV_ASSERT(createPathResult);
    if (file::exists(file::stPersistentStorage, info->zipPath.c_str())) gResetTextureCache = true;
    return file::rename(file::stPersistentStorage, d->tempPath.c_str(), info->zipPath.c_str());
}

// The patch goes onto a copy; the working archive is replaced only by a checked result.
bool applyPatch(Download* d) {
    ContentInfo* info = d->info;
    file::Path work;
    work.format("%s.new", info->zipPath.c_str());
    zip* archive = copyFile(info->zipPath.c_str(), work.c_str())
                       ? file::zipOpen(file::stPersistentStorage, work.c_str())
                       : nullptr;
    zip* patch = file::zipOpen(file::stPersistentStorage, d->tempPath.c_str());
    if (!archive || !patch) {
        QUV_LOG_WARNING("Downaloding complete, but couldn't open archive ('%s') for patch!\n", info->zipPath.c_str());
        if (archive) file::zipClose(archive, false);
        if (patch) file::zipClose(patch, false);
        file::remove(file::stPersistentStorage, work.c_str());
        return false;
    }
    const bool patched = file::zipApplyContentPatch(archive, patch);
    file::zipClose(archive, patched);
    file::zipClose(patch, false);
    file::remove(file::stPersistentStorage, d->tempPath.c_str());
    if (!patched) {
        QUV_LOG_WARNING("Couldn't patch target archive ('%s')!\n", info->zipPath.c_str());
        file::remove(file::stPersistentStorage, work.c_str());
        return false;
    }
    if (!checkNewArchive(d, work.c_str())) return false;
    gResetTextureCache = true;
    return file::rename(file::stPersistentStorage, work.c_str(), info->zipPath.c_str());
}

bool applyDownloadData(Download* d, int bytesReceived) {
    ContentInfo* info = d->info;
    if (info->openCount > 0) {
        QUV_LOG_WARNING("Couldn't patch target archive ('%s'), because it's open!\n", info->zipPath.c_str());
        return false;
    }
    const int64_t actual = static_cast<int64_t>(d->resumeOffset) + bytesReceived;
    if (actual != d->expectedSize) {
        QUV_LOG_WARNING("Couldn't process downloaded archive ('%s'), expected size (%d) does not match with actual (%d)!\n",
                        info->zipPath.c_str(), d->expectedSize, static_cast<int>(actual));
        return false;
    }
    return d->isUpdate ? applyPatch(d) : applyFull(d);
}

// A format from the strings files reaches printf only when it takes exactly two doubles.
bool takesTwoDoubles(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        while (*p == '.' || (*p >= '0' && *p <= '9')) ++p;
        if (*p != 'f') return false;
        ++conversions;
    }
    return conversions == 2;
}

bool startNextDownload();

void finishBatch() {
    const bool failed = anyInState(dsFailed);
    cancelDownloads();
    if (gResetTextureCache) {
        resetTextureCache();
        gResetTextureCache = false;
    }
    const int64_t elapsed = quv_time::getSecondsSince1970() - gBatchStart;
    const double speed = elapsed >= 1 ? gBatchTotal / 1048576.0 / static_cast<double>(elapsed) : 0.0;
    QUV_LOG_INFO("Download complete with avg speed '%.2f'mb/s\n", speed);
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_COMPLETE, asValue(failed ? 0 : 1));
}

bool startNextDownload() {
    task::ScopedLock lock(gLock);
    if (anyInState(dsDownloading)) return true;
    for (size_t i = 0; i < gDownloads.size(); ++i) {
        Download* d = gDownloads[i];
        if (d->state != dsQueued) continue;
        if (network_stream::startRequestImpl(d->url.c_str(), onDownloadingComplete, onDownloadingProgress,
                                             chunkCallback, d->resumeOffset, nullptr)) {
            d->state = dsDownloading;
            return true;
        }
        QUV_LOG_WARNING("Fail to start downaloding content from url '%s', platform error!\n", d->url.c_str());
        d->state = dsFailed;
    }
    finishBatch();
    return false;
}

void collectName(std::vector<simple_string<128>>& names, const char* name) {
    for (const auto& n : names) {
        if (n == name) return;
    }
    names.emplace_back(name);
}

void addList(const plist::Elem& list) {
    const int n = list.getNumElems();
    QUV_ASSERT(gContents.size() + list.getNumElems() <= ENGINE_CONTENT_MAX_NUM);
    for (int i = 0; i < n; ++i) {
        plist::Elem child = list.getAt(i);
        addContentInfo(child.element() ? child.element()->getName() : nullptr, child);
    }
}

plist::Elem findList(const plist::Elem& doc, const char* base) {
    simple_string<64> name;
    name.format("%s_%s", base, kVersion);
    plist::Elem list = doc.get(name.c_str());
    return list.isNull() ? doc.get(base) : list;
}

}  // namespace

void init() {
    if (!gLock) gLock = task::createCriticalSection();
    task::ScopedLock lock(gLock);
    gContents.clear();
    gDownloads.clear();
    gCheckPath = kDefaultCheckPath;
    gStaticContentName = kStaticContentName;
    gPendingRequest = GS_HANDLE_INVALID;
    gPremium = false;
    gResetTextureCache = false;
    gBatchStart = 0;
    gBatchTotal = 0;
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, eventHandler);
    if (!file::isDirectory(file::stPersistentStorage, kFolder) && !file::createDirectory(file::stPersistentStorage, kFolder))
        QUV_ASSERT(!"Fail to create directory!");
}

void shutdown() {
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, eventHandler);
    {
        task::ScopedLock lock(gLock);
        if (gPendingRequest != GS_HANDLE_INVALID) {
            GSRequest* pending = gPendingRequest;
            gPendingRequest = GS_HANDLE_INVALID;
            GSProtocol::cancelRequest(pending);
        }
        for (Download* d : gDownloads) delete d;
        gDownloads.clear();
        closeAll();
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

void setPremiumUser(bool premium) {
    task::ScopedLock lock(gLock);
    gPremium = premium;
}

const char* getCheckUpdatesPath() { return gCheckPath.c_str(); }

void setTextureCacheReset(void (*reset)()) { gTextureCacheReset = reset; }

int getNumDownloads() {
    task::ScopedLock lock(gLock);
    return static_cast<int>(gDownloads.size());
}

const Download* getDownload(int index) {
    task::ScopedLock lock(gLock);
    return index >= 0 && index < static_cast<int>(gDownloads.size()) ? gDownloads[index] : nullptr;
}

ContentInfo* addContentInfo(const char* name, const plist::Elem& info) {
    task::ScopedLock lock(gLock);
    if (!name || !*name) {
        QUV_LOG_ERROR("Couldn't add content, name is invalid!\n");
        return nullptr;
    }
    if (strlen(name) > kMaxNameLength) {
        QUV_LOG_ERROR("Content name '%s' is too long (max len is %u)!\n", name, kMaxNameLength);
        return nullptr;
    }
    if (ContentInfo* known = _findContentInfo(name)) return known;

    const char* dir = info.get("dir").getString("");
    simple_string<256> zipPath;
    zipPath.format("%s/", kFolder);
    if (dir && *dir) zipPath.appendFormat("%s/", dir);
    zipPath.appendFormat("%s.zip", name);
    // Names and folders come from the server: the archive must stay under its root.
    if (!file::isConfinedName(zipPath.c_str())) {
        QUV_LOG_ERROR("Couldn't add content, name is invalid!\n");
        return nullptr;
    }
    ContentInfo* ci = new ContentInfo();
    ci->name = name;
    ci->zipPath = zipPath;
    plist::Elem require = info.get("require");
    ci->require = require.getType() == plist::tBool && require.getBool(false);
    refreshFingerprint(ci);
    gContents.push_back(ci);
    return ci;
}

ContentInfo* _findContentInfo(const char* name) {
    task::ScopedLock lock(gLock);
    if (!name) return nullptr;
    for (ContentInfo* ci : gContents) {
        if (ci->name == name) return ci;
    }
    return nullptr;
}

ContentInfo* _getContentInfo(const char* name) {
    task::ScopedLock lock(gLock);
    ContentInfo* ci = _findContentInfo(name);
    return ci ? ci : addContentInfo(name, plist::Elem());
}

bool removeContentInfo(const char* name) {
    task::ScopedLock lock(gLock);
    ContentInfo* ci = _findContentInfo(name);
    if (!ci || ci->openCount > 0) return false;
    deleteInfo(ci);
    return true;
}

uint32_t getPendingSize() {
    task::ScopedLock lock(gLock);
    uint64_t total = 0;
    for (const Download* d : gDownloads) {
        if (d->state != dsCancelled && d->expectedSize > 0) total += static_cast<uint32_t>(d->expectedSize);
    }
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

bool isDownloading() {
    task::ScopedLock lock(gLock);
    return anyInState(dsDownloading);
}

void cancelDownloads() {
    task::ScopedLock lock(gLock);
    std::erase_if(gDownloads, [](Download* d) {
        if (d->state == dsDownloading) d->state = dsCancelled;
        if (d->state == dsCancelled) return false;
        delete d;
        return true;
    });
}

void setup(const plist::Elem& document) {
    task::ScopedLock lock(gLock);
    if (anyInState(dsDownloading)) {
        QUV_LOG_WARNING("Fail to setup info, downloading not completed!\n");
        return;
    }
    std::vector<ContentInfo*> closed;
    for (ContentInfo* ci : gContents) {
        if (ci->openCount == 0) closed.push_back(ci);
    }
    for (ContentInfo* ci : closed) deleteInfo(ci);
    addList(findList(document, "content"));
    EventManager::instance()->sendEvent(EVENT_CONTENT_SET_UP, nullptr);
    simple_string<64> platformList;
    platformList.format("content_%s", gStaticContentName.c_str());
    addList(findList(document, platformList.c_str()));
}

void checkForUpdates() {
    task::ScopedLock lock(gLock);
    cancelDownloads();
    std::vector<simple_string<128>> names;
    for (ContentInfo* ci : gContents) {
        if (ci->require || file::exists(file::stPersistentStorage, ci->zipPath.c_str())) {
            QUV_LOG_INFO("namesToCheck add from gContents: '%s'\n", ci->name.c_str());
            collectName(names, ci->name.c_str());
        }
    }
    if (file::DirScanner* scanner = file::openDir(file::stPersistentStorage, kFolder, -1)) {
        bool isDir = false;
        while (const char* entry = file::readDir(scanner, &isDir, nullptr)) {
            const size_t len = strlen(entry);
            if (isDir || len <= 4 || strcmp(entry + len - 4, ".zip") != 0) continue;
            const size_t baseLen = len - 4 > kMaxNameLength ? kMaxNameLength : len - 4;
            simple_string<128> base;
            base.append(entry, static_cast<unsigned>(baseLen));
            if (!_findContentInfo(base.c_str()) && !addContentInfo(base.c_str(), plist::Elem())) continue;
            collectName(names, base.c_str());
        }
        file::closeDir(scanner);
    } else {
        QUV_LOG_ERROR("Fail to openDir: '%s'\n", kFolder);
    }
    if (!requestDiffs(names.data(), static_cast<int>(names.size()))) post33(kNoRequest);
}

void requestUpdate(const simple_string<128>* names, int count) {
    task::ScopedLock lock(gLock);
    cancelDownloads();
    if (!requestDiffs(names, count)) post33(kNoRequest);
}

bool requestDiffs(const simple_string<128>* names, int count) {
    task::ScopedLock lock(gLock);
    const int numNames = count;
    if (!QUV_CHECK(numNames <= ENGINE_CONTENT_MAX_NUM)) {
        QUV_LOG_ERROR("requestDiffs failed, numNames > ENGINE_CONTENT_MAX_NUM! %d > %d", numNames, ENGINE_CONTENT_MAX_NUM);
        return false;
    }
    if (gPendingRequest != GS_HANDLE_INVALID) {
        // Forgotten first, so that its cancellation answer is not taken for the new request's.
        GSRequest* old = gPendingRequest;
        gPendingRequest = GS_HANDLE_INVALID;
        GSProtocol::cancelRequest(old);
        post33(kRequestReplaced);
    }
    gs_protocol::KeyValues params;
    for (int i = 0; i < count; ++i) {
        ContentInfo* cd = _findContentInfo(names[i].c_str());
        if (!cd) {
            QUV_LOG_WARNING("requestDiffs: Content archive with name '%s' does not exists!!!\n", names[i].c_str());
        } else if (cd->openCount > 0) {
            QUV_LOG_WARNING("requestDiffs: Couldn't request content archive with name '%s', because it's in use!!!\n",
                            names[i].c_str());
        } else {
            QUV_ASSERT(!cd->md5Value.empty());
            gs_protocol::add(params, cd->name.c_str(), cd->md5Value.c_str());
        }
    }
    if (gPremium) {
        const uint8_t one = 1;
        gs_protocol::add(params, "is_premium", 10, &one, 1);
        QUV_LOG_INFO("Request content for premium user...\n");
    }
    if (params.values_size() == 0) return false;
    if (!gStaticContentName.empty()) gs_protocol::add(params, "static_content_name", gStaticContentName.c_str());
    gPendingRequest = GSProtocol::makeRequestImpl(gCheckPath.c_str(), params, GSProtocol::getDefaultQueue());
    return gPendingRequest != GS_HANDLE_INVALID;
}

void applyUpdateResponseInfo(const plist::Elem& answer) {
    task::ScopedLock lock(gLock);
    plist::Elem list = answer.get("info");
    QUV_LOG_INFO("Content update request was successfull:\n%s\n", list.toString().c_str());
    bool resetArmed = false;
    const int n = list.getNumElems();
    for (int i = 0; i < n; ++i) {
        plist::Elem e = list.getAt(i);
        const char* name = e.get("name").getString("");
        const char* type = e.get("type").getString("");
        const char* url = e.get("url").getString("");
        const int size = e.get("size").getInt(0);
        const char* md5 = e.get("state").getString("");
        ContentInfo* info = _findContentInfo(name);
        if (!info) {
            QUV_LOG_WARNING("Content with name '%s' not registered!\n", name);
            continue;
        }
        info->size = size;
        if (strcmp(type, "delete") == 0) {
            QUV_LOG_INFO("Content with name '%s' and size '%d' doesn't exist on server (contentType is '%s'), url:\n%s\nmd5 "
                         "is '%s'\n",
                         name, size, type, url, md5);
            if (info->openCount == 0) {
                if (file::exists(file::stPersistentStorage, info->zipPath.c_str())) {
                    const bool removed = file::remove(file::stPersistentStorage, info->zipPath.c_str());
                    QUV_LOG_INFO("Removed file '%s' with result: %d\n", info->zipPath.c_str(), removed ? 1 : 0);
                    resetArmed = true;
                }
                deleteInfo(info);
            }
        } else {
            QUV_LOG_INFO("New content with name '%s', type '%s' and size '%d' ready to download from url:\n%s\nmd5 is "
                         "'%s'\n",
                         name, type, size, url, md5);
            addDownload(info, url, size, strcmp(type, "update") == 0, md5);
        }
        if (resetArmed) resetTextureCache();
    }
}

bool addDownload(ContentInfo* info, const char* url, int size, bool isUpdate, const char* md5) {
    task::ScopedLock lock(gLock);
    if (!info) return false;
    if (findDownloadOf(info)) {
        QUV_LOG_WARNING("Content with name '%s' is downloading now!\n", info->name.c_str());
        return false;
    }
    Download* d = new Download();
    d->info = info;
    d->expectedSize = size;
    d->isUpdate = isUpdate;
    d->md5 = md5 ? md5 : "";
    d->tempPath.format("%s_%s", info->name.c_str(), d->md5.c_str());
    // The fingerprint comes from the server and names a file in the storage root.
    if (d->md5.empty() || !file::isConfinedName(d->tempPath.c_str()) || !GSProtocol::constructURL(d->url, url)) {
        QUV_LOG_ERROR("Content with name '%s' has an invalid download description!\n", info->name.c_str());
        delete d;
        return false;
    }
    takeResumeOffset(d);
    gDownloads.push_back(d);
    return true;
}

void startDownload() {
    task::ScopedLock lock(gLock);
    const uint32_t pending = getPendingSize();
    if (gPlatformCallbacks.getFreeDiskSpace) {
        file::Path root;
        file::getFullPath(file::stPersistentStorage, "", root);
        const uint64_t available = gPlatformCallbacks.getFreeDiskSpace(root.c_str());
        if (available > 0 && pending >= available) {
            const char* title = localization::getString("IDS_NO_STORAGE_SPACE_TITLE", "Storage space is not enough");
            constexpr const char* kDefaultText =
                "Storage space is not enough for download, need %.2f MB, while only %.2f MB is available!";
            const char* format = localization::getString("IDS_NO_STORAGE_SPACE_TEXT", kDefaultText);
            if (!format || !takesTwoDoubles(format)) format = kDefaultText;
            char text[512];
            snprintf(text, sizeof(text), format, pending / 1048576.0, static_cast<double>(available) / 1048576.0);
            if (gPlatformCallbacks.showAlert) gPlatformCallbacks.showAlert(title ? title : "", text, startDownload);
            return;
        }
    }
    gBatchStart = quv_time::getSecondsSince1970();
    gBatchTotal = pending;
    if (anyInState(dsDownloading)) {
        QUV_LOG_ERROR("Fail to start download, it's already in process!\n");
        return;
    }
    startNextDownload();
}

bool retryDownload(const char* name) {
    task::ScopedLock lock(gLock);
    if (!name || !*name) {
        QUV_LOG_ERROR("Couldn't retry download! Content name is invalid!\n");
        return false;
    }
    ContentInfo* info = _findContentInfo(name);
    Download* d = info ? findDownloadOf(info) : nullptr;
    if (!d) {
        QUV_LOG_ERROR("Couldn't retry download with name '%s', it's not found!\n", name);
        return false;
    }
    if (d->state != dsFailed) {
        QUV_LOG_ERROR("Couldn't retry download with name '%s' because it has invalid state! (%d)\n", name, d->state);
        return false;
    }
    d->state = dsQueued;
    takeResumeOffset(d);
    return startNextDownload();
}

unsigned onDownloadingData(const char* url, const void* data, unsigned size, bool* cancel) {
    task::ScopedLock lock(gLock);
    Download* d = findDownload(url);
    if (!d) {
        *cancel = true;
        return size;
    }
    if (size == 0) return 0;
    if (d->state == dsDownloading &&
        !file::writeData(file::stPersistentStorage, d->tempPath.c_str(), data, size, true, true)) {
        *cancel = true;
        d->state = dsCancelled;
        onDownloadingComplete(false, url, 0);
    }
    return size;
}

void onDownloadingProgress(const char* url, int, int bytesReceived, bool* cancel) {
    task::ScopedLock lock(gLock);
    Download* d = findDownload(url);
    if (!d) {
        QUV_LOG_WARNING("Downaloding in progress, but no info found! Cancelling download...\n");
        *cancel = true;
        return;
    }
    if (d->state == dsCancelled) {
        QUV_LOG_INFO("Cancelling download content with name '%s'...\n", d->info->name.c_str());
        *cancel = true;
        onDownloadingComplete(false, url, bytesReceived);
        return;
    }
    int64_t done = bytesReceived;
    int64_t total = 0;
    for (const Download* r : gDownloads) {
        if (r->state == dsDone || r->state == dsFailed) done += r->expectedSize;
        if (r->state == dsDownloading) done += r->resumeOffset;
        if (r->state != dsCancelled) total += r->expectedSize;
    }
    int64_t progress = total > 0 ? done * 10000 / total : 0;
    if (progress < 0) progress = 0;
    if (progress > 10000) progress = 10000;
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_PROGRESS, asValue(static_cast<intptr_t>(progress)));
}

// The stream's success flag is not consulted: bytes of an interrupted transfer stay for
// resuming, and the size check and the validation decide.
void onDownloadingComplete(bool, const char* url, int bytesReceived) {
    task::ScopedLock lock(gLock);
    Download* d = findDownload(url);
    if (!d) {
        QUV_LOG_WARNING("Downaloding complete, but no info found!\n");
        return;
    }
    if (d->state == dsCancelled) {
        d->state = dsFailed;
        postName(EVENT_CONTENT_PACKAGE_FAILED, d->info);
    } else if (applyDownloadData(d, bytesReceived)) {
        d->state = dsDone;
        refreshFingerprint(d->info);
        postName(EVENT_CONTENT_PACKAGE_APPLIED, d->info);
    } else {
        d->state = dsFailed;
        postName(EVENT_CONTENT_PACKAGE_FAILED, d->info);
    }
    startNextDownload();
}

bool open(const char* name) {
    task::ScopedLock lock(gLock);
    if (!name || !*name) {
        QUV_LOG_ERROR("Content name is invalid!\n");
        return false;
    }
    ContentInfo* info = _findContentInfo(name);
    if (!info) return false;
    if (info->openCount > 0) {
        ++info->openCount;
        return true;
    }
    info->archive = file::zipOpen(file::stPersistentStorage, info->zipPath.c_str());
    if (!info->archive) {
        QUV_LOG_ERROR("Couldn't open content with name '%s', zip opening failed!\n", name);
        return false;
    }
    info->openCount = 1;
    return true;
}

void close(const char* name) {
    task::ScopedLock lock(gLock);
    ContentInfo* info = _getContentInfo(name);
    if (!info) {
        QUV_LOG_ERROR("Couldn't close content with name '%s', because it's not exist!\n", name ? name : "");
        return;
    }
    if (info->openCount <= 0) return;
    if (--info->openCount == 0) {
        file::zipClose(info->archive, true);
        info->archive = nullptr;
    }
}

bool isDownloaded(const char* name) {
    task::ScopedLock lock(gLock);
    if (const ContentInfo* info = _findContentInfo(name)) return file::exists(file::stPersistentStorage, info->zipPath.c_str());
    if (!name || !*name) return false;
    simple_string<256> path;
    path.format("%s/%s.zip", kFolder, name);
    return file::isConfinedName(path.c_str()) && file::exists(file::stPersistentStorage, path.c_str());
}

void closeAll() {
    task::ScopedLock lock(gLock);
    for (ContentInfo* ci : gContents) {
        if (ci->archive) file::zipClose(ci->archive, true);
        ci->archive = nullptr;
        ci->openCount = 0;
    }
    for (Download* d : gDownloads) delete d;
    gDownloads.clear();
    for (ContentInfo* ci : gContents) delete ci;
    gContents.clear();
}

void onEvent(uint8_t id, void* param) {
    task::ScopedLock lock(gLock);
    switch (id) {
        case EVENT_CONFIGS_UPDATED: {
            const uint64_t* mask = static_cast<const uint64_t*>(param);
            if (!mask || (*mask & (1ull << kConfigContent))) setup(config::get(kConfigContent));
            break;
        }
        case EVENT_GS_REQUEST_FINISHED: {
            const GSResponseInfo* info = static_cast<const GSResponseInfo*>(param);
            if (!info || gPendingRequest == GS_HANDLE_INVALID || info->request != gPendingRequest) return;
            gPendingRequest = GS_HANDLE_INVALID;
            if (info->info) {
                applyUpdateResponseInfo(plist::Elem(info->info));
            } else {
                QUV_LOG_ERROR("Content update request was failed with error code '%d' and msg is '%s'\n", info->errorCode,
                              info->errorMessage ? info->errorMessage : "");
            }
            post33(info->errorCode == 0 && info->status == sCancelled ? kRequestReplaced : info->errorCode);
            break;
        }
        case EVENT_CONTENT_APP_START_ANSWER: {
            const plist::Elem* answer = static_cast<const plist::Elem*>(param);
            if (!answer) return;
            plist::Elem error = answer->get("error");
            if (error.getType() == plist::tDict) {
                const int code = error.get("code").getInt(0);
                QUV_LOG_ERROR("Content update from application start request was failed with error code '%d' and msg is "
                              "'%s'\n",
                              code, error.get("message").getString(""));
                post33(code);
            } else {
                applyUpdateResponseInfo(*answer);
                post33(0);
            }
            break;
        }
        case EVENT_DEFINITIONS_ANSWERED: {
            const char* url = account::getControlParams().get("url_static_content").getString("");
            if (url && *url) {
                gCheckPath = url;
                QUV_LOG_INFO("Static Content URL changed by define service to '%s'\n", gCheckPath.c_str());
            } else {
                gCheckPath = kDefaultCheckPath;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace content
