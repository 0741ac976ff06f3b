#include "graphics/TextureLoaders/texture_cache.h"

#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/quv_time.h"
#include "graphics/TextureLoaders/TextureLoader.h"

namespace texture_cache {
namespace {

const char* const kStorageNames[] = {"Data",  "Documents", "PersistentStorage", "Cache",
                                     "None",  "Local",     "PublicDocuments",   "Unknown"};
constexpr uint32_t kHistoryArena = 32768;
constexpr uint32_t kHeaderSize = 12;

Settings gSettings;
SectionProvider gSectionProvider = nullptr;
int64_t (*gFreeSpaceQuery)() = nullptr;
bool gInitialLoadingComplete = false;
plist::Element* gHistory = nullptr;
bool gDirty = false;

void historyPath(simple_string<512>& out) { out.format("%s/_history.plist", kFolder); }

plist::Dict* historyDict() { return static_cast<plist::Dict*>(gHistory); }

void removeEntry(const char* cachePath) {
    if (!gHistory) return;
    const int i = historyDict()->indexOf(cachePath);
    if (i >= 0) {
        historyDict()->removeAt(static_cast<uint32_t>(i));
        gDirty = true;
    }
}

// A cache record directly inside the cache folder, confined like every outside name.
bool isCacheRecordName(const char* name) {
    const size_t folder = strlen(kFolder);
    if (!name || !file::isConfinedName(name)) return false;
    if (strncmp(name, kFolder, folder) != 0 || name[folder] != '/' || !name[folder + 1] ||
        strchr(name + folder + 1, '/')) {
        QUV_LOG_ERROR("Refused cache history name '%s': it is not a record of the cache folder\n", name);
        return false;
    }
    return true;
}

// The history document as read from its file: a dictionary or nothing.
plist::Element* readHistory(const char* data, uint32_t size, plist::Allocator* arena) {
    plist::Element* root = plist::load(data, size, arena);
    if (root && root->getType() == plist::tDict) return root;
    delete root;
    return nullptr;
}

uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void writeU32(uint8_t* p, uint32_t v) {
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
    p[2] = (v >> 16) & 0xff;
    p[3] = (v >> 24) & 0xff;
}

}  // namespace

const char* storageName(int storage) {
    if (!QUV_CHECK(storage >= 0 && storage < ARR_SZ(kStorageNames))) return "Unknown";
    return kStorageNames[storage];
}

void getCachePath(int storage, const char* path, simple_string<512>& out) {
    simple_string<512> name;
    name.format("%s.%s", storageName(storage), path ? path : "");
    name.replace("/", ".");
    out.format("%s/%s", kFolder, name.c_str());
}

void setSectionProvider(SectionProvider provider) { gSectionProvider = provider; }
void setFreeSpaceQuery(int64_t (*query)()) { gFreeSpaceQuery = query; }
void setInitialLoadingComplete(bool complete) { gInitialLoadingComplete = complete; }
const Settings& getSettings() { return gSettings; }
bool hasHistory() { return gHistory != nullptr; }
bool isHistoryDirty() { return gDirty; }

void loadSettings() {
    plist::Elem section(gSectionProvider ? gSectionProvider() : nullptr);
    const bool wasAutoRemove = gSettings.autoRemoveEnabled;
    gSettings.enabled = section.get("enabled").getBool(false);
    gSettings.minStorageSpaceMb = section.get("min_storage_space_mb").getInt(250);
    gSettings.autoRemoveEnabled = section.get("auto_remove_enabled").getBool(gSettings.autoRemoveEnabled);
    gSettings.autoRemoveHours = section.get("auto_remove_hours").getInt(gSettings.autoRemoveHours);
    gSettings.autoRemoveValidateOnActivate =
        section.get("auto_remove_validate_on_activate").getBool(gSettings.autoRemoveValidateOnActivate);
    if (wasAutoRemove == gSettings.autoRemoveEnabled) return;
    if (gSettings.autoRemoveEnabled) {
        loadHistory();
        if (gInitialLoadingComplete) validate();
    } else {
        deleteHistory();
    }
}

void deleteHistory() {
    delete gHistory;
    gHistory = nullptr;
    gDirty = false;
}

void loadHistory() {
    deleteHistory();
    if (!gSettings.autoRemoveEnabled) return;
    if (!file::isDirectory(file::stPersistentStorage, kFolder)) file::createDirectotyAtPath(file::stPersistentStorage, kFolder);
    plist::Allocator* arena = plist::Allocator::create(kHistoryArena);
    simple_string<512> path;
    historyPath(path);
    uint32_t size = 0;
    char* data = file::exists(file::stPersistentStorage, path.c_str())
                     ? file::readData(file::stPersistentStorage, path.c_str(), &size)
                     : nullptr;
    if (data && size > 0) gHistory = readHistory(data, size, arena);
    std::free(data);
    bool fresh = false;
    if (!gHistory) {
        gHistory = plist::createDict(nullptr, arena);
        fresh = true;
    }
    if (arena) arena->release();
    gDirty = false;
    if (fresh) saveHistory(true);
}

void saveHistory(bool force) {
    if (!gHistory || (!gDirty && !force)) return;
    simple_string<512> path;
    historyPath(path);
    uint32_t len = 0;
    char* buf = plist::save(gHistory, true, &len);
    QUV_ASSERT(buf);
    const bool res = buf && file::writeData(file::stPersistentStorage, path.c_str(), buf, len, true, false);
    std::free(buf);
    if (!res) {
        QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", path.c_str());
        QUV_ASSERT(res);
    }
    gDirty = false;
}

void touch(const char* cachePath) {
    if (!gHistory) return;
    if (!QUV_CHECK(cachePath && *cachePath)) return;
    setHistoryTime(cachePath, quv_time::getSecondsSince1970());
}

void setHistoryTime(const char* cachePath, int64_t seconds) {
    if (!gHistory || !cachePath || !*cachePath) return;
    plist::Elem root(gHistory);
    plist::Elem entry = root.get(cachePath);
    if (entry.getType() != plist::tDict) entry = root.addDict(cachePath);
    entry.addInt("time", static_cast<int>(seconds));
    gDirty = true;
}

int64_t getHistoryTime(const char* cachePath) {
    plist::Elem t = plist::Elem(gHistory).get(cachePath).get("time");
    return t ? t.getInt(0) : -1;
}

void remove(const char* texturePath) {
    if (!QUV_CHECK(texturePath && *texturePath)) return;
    simple_string<512> cachePath;
    getCachePath(file::stDocuments, texturePath, cachePath);
    if (file::exists(file::stPersistentStorage, cachePath.c_str()))
        file::remove(file::stPersistentStorage, cachePath.c_str());
    removeEntry(cachePath.c_str());
}

void validate() {
    if (!gHistory || gSettings.autoRemoveHours <= 0) return;
    const int64_t now = quv_time::getSecondsSince1970();
    plist::Dict* dict = historyDict();
    uint32_t i = 0;
    while (i < dict->getNumElems()) {
        plist::Elem entry(dict->getAt(i));
        const int64_t ageHours = (now - entry.get("time").getInt(0)) / 3600;
        if (ageHours > gSettings.autoRemoveHours) {
            // The history file is outside input like any other: only names of cache records
            // are removed, so a damaged or forged history cannot reach other saved files.
            const char* name = entry.element()->getName();
            if (isCacheRecordName(name)) file::remove(file::stPersistentStorage, name);
            dict->removeAt(i);
            gDirty = true;
            continue;
        }
        ++i;
    }
}

void loadCached(TextureLoader* loader) {
    if (!loader) return;
    if (!gSettings.enabled) {
        loader->status = TextureLoader::lsOpenError;
        return;
    }
    simple_string<512> cachePath;
    getCachePath(loader->getStorage(), loader->getPath(), cachePath);
    uint32_t size = 0;
    const bool exists = file::exists(file::stPersistentStorage, cachePath.c_str());
    uint8_t* data =
        exists ? reinterpret_cast<uint8_t*>(file::readData(file::stPersistentStorage, cachePath.c_str(), &size))
               : nullptr;
    if (data && size > 0)
        touch(cachePath.c_str());
    else
        removeEntry(cachePath.c_str());
    if (!data || size == 0) {
        std::free(data);
        loader->status = TextureLoader::lsOpenError;
        return;
    }
    readRecord(data, size, loader);
    std::free(data);
}

void readRecord(const uint8_t* data, uint32_t size, TextureLoader* loader) {
    if (!data || size <= kHeaderSize) {
        loader->status = TextureLoader::lsInvalidData;
        return;
    }
    const uint32_t format = readU32(data), width = readU32(data + 4), height = readU32(data + 8);
    const uint64_t pixelBytes =
        format < numFormats ? static_cast<uint64_t>(width) * height * Texture::getFormatPixelSize(format) / 8 : 0;
    if (format >= numFormats || pixelBytes == 0 || size - kHeaderSize < pixelBytes) {
        loader->status = TextureLoader::lsInvalidData;
        return;
    }
    uint8_t* px = static_cast<uint8_t*>(std::malloc(pixelBytes));
    if (!px) {
        loader->status = TextureLoader::lsNotEnoughMemory;
        return;
    }
    std::memcpy(px, data + kHeaderSize, pixelBytes);
    loader->adoptPixels(px, static_cast<uint32_t>(pixelBytes), static_cast<TextureFormat>(format), width, height);
    loader->status = TextureLoader::lsOK;
}

void setHistoryDocument(const char* data, uint32_t size) {
    deleteHistory();
    plist::Allocator* arena = plist::Allocator::create(kHistoryArena);
    gHistory = readHistory(data, size, arena);
    if (!gHistory) gHistory = plist::createDict(nullptr, arena);
    if (arena) arena->release();
}

bool storeCached(const TextureLoader* loader) {
    if (!loader || !gSettings.enabled || !loader->isCacheable() || loader->status != TextureLoader::lsOK ||
        !loader->pixels)
        return false;
    const int64_t minBytes = static_cast<int64_t>(gSettings.minStorageSpaceMb) * 1048576;
    if (gFreeSpaceQuery) {
        const int64_t free = gFreeSpaceQuery();
        if (free >= 0 && free < minBytes) return false;
    } else if (gSettings.minStorageSpaceMb > 0) {
        return false;
    }
    const uint64_t pixelBytes = loader->format < numFormats ? static_cast<uint64_t>(loader->width) * loader->height *
                                                                  Texture::getFormatPixelSize(loader->format) / 8
                                                            : 0;
    if (pixelBytes == 0 || pixelBytes > loader->byteSize || pixelBytes > 0x7fffffff - kHeaderSize) return false;
    if (!file::isDirectory(file::stPersistentStorage, kFolder)) file::createDirectotyAtPath(file::stPersistentStorage, kFolder);
    uint8_t* record = static_cast<uint8_t*>(quv_malloc(static_cast<int>(pixelBytes + kHeaderSize)));
    if (!record) return false;
    writeU32(record, loader->format);
    writeU32(record + 4, loader->width);
    writeU32(record + 8, loader->height);
    std::memcpy(record + kHeaderSize, loader->pixels, pixelBytes);
    simple_string<512> cachePath;
    getCachePath(loader->getStorage(), loader->getPath(), cachePath);
    const bool ok = file::writeData(file::stPersistentStorage, cachePath.c_str(), record,
                                    static_cast<uint32_t>(pixelBytes + kHeaderSize), true, false);
    std::free(record);
    if (ok)
        touch(cachePath.c_str());
    else
        file::remove(file::stPersistentStorage, cachePath.c_str());
    return ok;
}

void onEvent(uint8_t id, void* data) {
    switch (id) {
        case 1:
            if (gSettings.autoRemoveValidateOnActivate) validate();
            break;
        case 2:
            saveHistory(false);
            break;
        case 5:
            gInitialLoadingComplete = true;
            if (!gSettings.enabled) {
                if (file::isDirectory(file::stPersistentStorage, "texcache"))
                    file::removeDirTree(file::stPersistentStorage, "texcache");
                loadHistory();
            }
            validate();
            break;
        case 31: {
            const uint32_t* mask = static_cast<const uint32_t*>(data);
            if (!mask || (*mask & 1u)) loadSettings();
            break;
        }
        default:
            break;
    }
}

}  // namespace texture_cache
