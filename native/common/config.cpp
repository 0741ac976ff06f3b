#include "common/config.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/event.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "tools/tools.h"

namespace config {

namespace {

constexpr const char* kRoot = "configs";
constexpr const char* kLogic = "configs/logic";

constexpr ConfigDesc kDescs[kNumConfigs] = {
    {"config", kRoot, true, true},
    {"content", kRoot, true, true},
    {"sounds", kRoot, true, true},
    {"purchases", kRoot, true, true},
    {"buildings", kLogic, false, true},
    {"buildings_limited_time", kLogic, false, true},
    {"buildings_mercenary", kLogic, false, true},
    {"building_limits", kLogic, false, true},
    {"mining", kLogic, false, true},
    {"star_port", kLogic, false, true},
    {"star_port_ship", kLogic, false, true},
    {"towers", kLogic, false, true},
    {"units", kLogic, false, true},
    {"heroes", kLogic, false, true},
    {"technologies", kLogic, false, true},
    {"garbage", kLogic, false, true},
    {"decorations", kLogic, false, true},
    {"decoration_limit", kLogic, false, true},
    {"resources", kLogic, false, true},
    {"corporateHQ", kLogic, false, true},
    {"shield", kLogic, false, true},
    {"attack", kLogic, false, true},
    {"revenge", kLogic, false, true},
    {"advisor_premium", kLogic, false, true},
    {"resource_pack_shop", kLogic, false, true},
    {"corporation_bonuces", kLogic, false, true},
    {"production_boosts", kLogic, false, true},
    {"buildings_crystals", kLogic, false, true},
    {"resource_crystals", kLogic, false, true},
    {"command_center", kLogic, false, true},
    {"tech_facility", kLogic, false, true},
    {"achievements", kLogic, false, true},
    {"quests", kLogic, false, true},
    {"corporations", kLogic, false, true},
    {"modules", kLogic, false, true},
    {"swearing", kLogic, false, true},
    {"backgrounds", kLogic, false, true},
    {"ad", kLogic, false, true},
    {"pvp_duel", kLogic, false, true},
    {"missions", kLogic, false, true},
    {"daily_rewards", kLogic, false, true},
    {"mini_boosts", kLogic, false, true},
    {"pvp_duel_tournament", kLogic, false, true},
    {"offer_for_advisor", kLogic, false, true},
    {"player_settings", kLogic, false, true},
    {"ratings", kLogic, false, true},
    {"corporation_war", kLogic, false, true},
    {"supply_packs", kLogic, false, true},
    {"building_level_limits", kLogic, false, true},
    {"space_star_base", kLogic, false, true},
    {"research_unlocks", kLogic, false, true},
    {"space_shuttle", kLogic, false, true},
    {"special_offers", kLogic, false, true},
    {"resources_without_storage_shop", kLogic, false, true},
    {"defense_mode", kLogic, false, true},
    {"corp_massacre", kLogic, false, true},
    {"massacre", kLogic, false, true},
    {"vip", kLogic, false, true},
    {"strongest_top", kLogic, false, true},
    {"league_tournament", kLogic, false, true},
    {"artifact_protection", kLogic, false, true},
    {"corporation_league", kLogic, false, true},
    {"dates", kLogic, false, true},
};

uint32_t gNumConfigs = 0;
ConfigInfo* gConfigs = nullptr;
GSRequest* gPendingRequest = GS_HANDLE_INVALID;
simple_string<64> gCacheFolder;
task::CriticalSection* gLock = nullptr;
// Event 1 starts a check only once the application's initial loading is over (event 5).
bool gInitialLoadingComplete = false;
// Bumped with every change of a live document (getRevision).
std::atomic<uint64_t> gRevision{1};

const uint8_t kEvents[] = {EVENT_APP_ACTIVATED, EVENT_GS_REQUEST_FINISHED, EVENT_CONFIGS_APP_START_ANSWER,
                           EVENT_INITIAL_LOADING_COMPLETE};

void eventHandler(uint8_t id, void* data) { onEvent(id, data); }

void cachePath(const ConfigDesc& desc, bool withFolder, file::Path& out) {
    out.clear();
    if (withFolder && !gCacheFolder.empty()) out.format("%s/", gCacheFolder.c_str());
    out.appendFormat("%s.plist", desc.name);
}

// Bytes of a file, or null for a missing or empty one.
char* readNonEmpty(int storage, const char* path, uint32_t* size) {
    char* data = file::readData(storage, path, size);
    if (data && *size == 0) {
        free(data);
        data = nullptr;
    }
    return data;
}

void post30(int32_t code) { EventManager::instance()->sendEvent(EVENT_CONFIG_CHECK_FINISHED, &code); }

void hashOf(const void* data, uint32_t size, simple_string<33>& out) {
    tools::md5Hex(data, static_cast<int>(size), out);
}

enum class LoadResult { Unchanged, Loaded, Damaged };

// Fills the slot's pending copy from `data`, unless these are the bytes loaded already.
// Damaged bytes leave the slot alone; `keepHash` then records them as seen.
LoadResult loadBytes(ConfigInfo& slot, const char* data, uint32_t size, bool keepHash) {
    simple_string<33> hash;
    hashOf(data, size, hash);
    if (hash == slot.hash) return LoadResult::Unchanged;
    plist::Element* root = plist::load(data, size, nullptr);
    if (!root && !keepHash) return LoadResult::Damaged;
    delete slot.pending;
    slot.pending = root;
    slot.hash = hash;
    slot.dirty = false;
    return root ? LoadResult::Loaded : LoadResult::Damaged;
}

void loadSlot(ConfigInfo& slot) {
    const ConfigDesc& desc = *slot.desc;
    file::Path path;
    cachePath(desc, true, path);
    if (!gCacheFolder.empty() && !file::exists(file::stCache, path.c_str())) cachePath(desc, false, path);

    uint32_t size = 0;
    char* data = readNonEmpty(file::stCache, path.c_str(), &size);
    if (data) {
        const LoadResult r = loadBytes(slot, data, size, false);
        free(data);
        if (r != LoadResult::Damaged) return;
        // A damaged cached copy must not leave the document empty: the shipped one stands in.
        QUV_LOG_ERROR("Cached config '%s' is damaged, loading the shipped copy\n", desc.name);
    }
    file::Path shipped;
    shipped.format("%s/%s.plist", desc.folder, desc.name);
    data = readNonEmpty(file::stData, shipped.c_str(), &size);
    if (!data) {
        QUV_LOG_WARNING("Fail to load config '%s' from cache!\n", desc.name);
        return;
    }
    loadBytes(slot, data, size, true);
    free(data);
}

}  // namespace

const ConfigDesc* getDesc(uint32_t index) { return index < kNumConfigs ? &kDescs[index] : nullptr; }

void init() {
    if (!gLock) gLock = task::createCriticalSection();
    task::ScopedLock lock(gLock);
    gNumConfigs = kNumConfigs;
    gPendingRequest = GS_HANDLE_INVALID;
    gCacheFolder.clear();
    gInitialLoadingComplete = false;
    gConfigs = new ConfigInfo[gNumConfigs];
    for (uint32_t i = 0; i < gNumConfigs; ++i) gConfigs[i].desc = &kDescs[i];
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, eventHandler);
    loadFromCache();
    processDownloaded(kAllConfigs);
}

void shutdown() {
    {
        task::ScopedLock lock(gLock);
        for (uint32_t i = 0; i < gNumConfigs; ++i) {
            delete gConfigs[i].current;
            delete gConfigs[i].pending;
        }
        gRevision.fetch_add(1, std::memory_order_relaxed);
        delete[] gConfigs;
        gConfigs = nullptr;
        gNumConfigs = 0;
        gPendingRequest = GS_HANDLE_INVALID;
        for (int i = static_cast<int>(sizeof(kEvents)) - 1; i >= 0; --i)
            EventManager::instance()->unregisterListener(kEvents[i], nullptr, eventHandler);
        gCacheFolder.clear();
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

uint32_t getNum() { return gNumConfigs; }

plist::Elem get(uint32_t index) {
    task::ScopedLock lock(gLock);
    if (!QUV_CHECK(index < gNumConfigs)) return plist::Elem();
    return plist::Elem(gConfigs[index].current);
}

uint64_t getRevision() { return gRevision.load(std::memory_order_acquire); }

const char* getName(uint32_t index) {
    task::ScopedLock lock(gLock);
    return index < gNumConfigs ? gConfigs[index].desc->name : nullptr;
}

const char* getDataHash(uint32_t index) {
    task::ScopedLock lock(gLock);
    return index < gNumConfigs ? gConfigs[index].hash.c_str() : nullptr;
}

bool needsUpdateCheck(uint32_t index) {
    task::ScopedLock lock(gLock);
    if (!QUV_CHECK(index < gNumConfigs)) return false;
    return gConfigs[index].desc->checkForUpdates;
}

bool set(uint32_t index, plist::Element* root, const simple_string<33>& hash) {
    task::ScopedLock lock(gLock);
    if (!QUV_CHECK(index < gNumConfigs)) {
        delete root;
        return false;
    }
    ConfigInfo& slot = gConfigs[index];
    delete slot.pending;
    slot.pending = nullptr;
    delete slot.current;
    slot.current = root;
    slot.hash = hash;
    gRevision.fetch_add(1, std::memory_order_relaxed);
    slot.dirty = false;
    if (hash.empty() && root) {
        // The hash of the form written to the cache, so that reloading that file finds it unchanged.
        uint32_t size = 0;
        if (char* bytes = plist::save(root, true, &size)) {
            hashOf(bytes, size, slot.hash);
            free(bytes);
        }
    }
    if (slot.desc->cacheData) {
        slot.dirty = true;
        saveDataToCache(slot);
    }
    return true;
}

void setCacheFolder(const char* folder) {
    task::ScopedLock lock(gLock);
    if (!folder) folder = "";
    if (gCacheFolder == folder) return;
    gCacheFolder.assign("");
    gCacheFolder.append(folder, static_cast<unsigned>(strnlen(folder, 63)));
    if (!gCacheFolder.empty()) {
        // The folder name reaches a path in the cache storage.
        if (!file::isConfinedName(gCacheFolder.c_str())) {
            gCacheFolder.clear();
        } else if (!file::isDirectory(file::stCache, gCacheFolder.c_str())) {
            file::createDirectory(file::stCache, gCacheFolder.c_str());
        }
    }
    loadFromCache();
    processDownloaded(kAllConfigs);
}

const char* getCacheFolder() { return gCacheFolder.c_str(); }

void loadFromCache() {
    task::ScopedLock lock(gLock);
    for (uint32_t i = 0; i < gNumConfigs; ++i) loadSlot(gConfigs[i]);
}

void processDownloaded(uint64_t mask) {
    uint64_t result = 0;
    task::ScopedLock lock(gLock);
    for (uint32_t i = 0; i < gNumConfigs; ++i) {
        if (!(mask & (1ull << (i % 64)))) continue;
        ConfigInfo& slot = gConfigs[i];
        if (slot.pending) {
            if (slot.current) QUV_LOG_INFO("Config with name '%s' has been updated\n", slot.desc->name);
            delete slot.current;
            slot.current = slot.pending;
            slot.pending = nullptr;
            result |= 1ull << i;
            gRevision.fetch_add(1, std::memory_order_relaxed);
        }
        // A copy whose earlier cache write failed is written again here.
        if (slot.dirty) saveDataToCache(slot);
    }
    EventManager::instance()->sendEvent(EVENT_CONFIGS_UPDATED, &result);
}

void saveDataToCache(ConfigInfo& slot) {
    task::ScopedLock lock(gLock);
    if (!slot.current) return;
    file::Path path;
    cachePath(*slot.desc, true, path);
    uint32_t size = 0;
    char* buf = plist::save(slot.current, true, &size);
    if (!QUV_CHECK(buf)) {
        QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", path.c_str());
        slot.dirty = false;
        return;
    }
    const bool ok = file::writeData(file::stCache, path.c_str(), buf, size, true, false);
    free(buf);
    // A failed write stays due and is tried again when the documents are next made live.
    slot.dirty = !ok;
    if (ok) QUV_LOG_INFO("Config with name '%s' was successfully cached.\n", slot.desc->name);
}

void checkForUpdates() {
    task::ScopedLock lock(gLock);
    if (gPendingRequest != GS_HANDLE_INVALID) {
        QUV_LOG_WARNING("Fail to start update request, because it's already started!\n");
        return;
    }
    gs_protocol::KeyValues params;
    for (uint32_t i = 0; i < gNumConfigs; ++i) {
        const ConfigInfo& slot = gConfigs[i];
        if (slot.desc->checkForUpdates) gs_protocol::add(params, slot.desc->name, slot.hash.c_str());
    }
    if (params.values_size() == 0) {
        post30(0);
        return;
    }
    gPendingRequest = GSProtocol::makeRequestImpl("proto_gs_api/configs/check_updates", params,
                                                  GSProtocol::getDefaultQueue());
    if (gPendingRequest == GS_HANDLE_INVALID) post30(-1);
}

void applyUpdateResponseInfo(plist::Elem answer) {
    if (answer.getType() != plist::tDict) return;
    // Only pending copies change, but the hash texts are read by other threads.
    task::ScopedLock lock(gLock);
    for (uint32_t i = 0; i < gNumConfigs; ++i) {
        ConfigInfo& slot = gConfigs[i];
        plist::Elem child = answer.get(slot.desc->name);
        if (child.isNull()) continue;
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
        if (child.getType() == plist::tData) {
            const plist::Data* d = static_cast<const plist::Data*>(child.element());
            bytes = d->getBytes();
            size = d->getLength();
        }
        delete slot.pending;
        slot.pending = bytes && size ? plist::load(reinterpret_cast<const char*>(bytes), size, nullptr) : nullptr;
        if (slot.pending) {
            hashOf(bytes, size, slot.hash);
            slot.dirty = slot.desc->cacheData;
        }
        QUV_LOG_INFO("New config has been downloaded and ready for replace (name is '%s', size is %d)\n",
                     child.element()->getName(), static_cast<int>(size));
    }
}

void onEvent(uint8_t id, void* data) {
    switch (id) {
        case EVENT_INITIAL_LOADING_COMPLETE:
            gInitialLoadingComplete = true;
            break;
        case EVENT_APP_ACTIVATED:
            if (gInitialLoadingComplete) checkForUpdates();
            break;
        case EVENT_GS_REQUEST_FINISHED: {
            const GSResponseInfo* info = static_cast<const GSResponseInfo*>(data);
            if (!info) return;
            {
                task::ScopedLock lock(gLock);
                if (gPendingRequest == GS_HANDLE_INVALID || info->request != gPendingRequest) return;
                gPendingRequest = GS_HANDLE_INVALID;
            }
            if (info->info) {
                applyUpdateResponseInfo(plist::Elem(info->info));
            } else {
                QUV_LOG_ERROR("Config update request was failed with error code '%d' and msg is '%s'\n",
                              info->errorCode, info->errorMessage ? info->errorMessage : "");
            }
            post30(info->errorCode);
            break;
        }
        case EVENT_CONFIGS_APP_START_ANSWER: {
            const plist::Elem* answer = static_cast<const plist::Elem*>(data);
            if (!answer) return;
            int32_t code = 0;
            plist::Elem error = answer->get("error");
            if (!error.isNull()) {
                code = error.get("code").getInt(0);
                QUV_LOG_ERROR(
                    "Config update from application start request was failed with error code '%d' and msg is '%s'\n",
                    code, error.get("message").getString(""));
            } else {
                applyUpdateResponseInfo(*answer);
            }
            post30(code);
            break;
        }
        default:
            break;
    }
}

}  // namespace config
