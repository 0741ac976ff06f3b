#include "common/localization.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/config.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/task.h"

namespace localization {

namespace {

struct LanguageDesc {
    const char* name;
    const char* suffix;
};

constexpr LanguageDesc kLanguages[numLanguages] = {
    {"english", "_eng"},  {"russian", "_rus"},    {"german", "_ger"},     {"french", "_fra"},
    {"italian", "_ita"},  {"spanish", "_spa"},    {"portuguese", "_por"}, {"japanese", "_jap"},
    {"korean", "_kor"},   {"chinese_simplified", "_chs"}, {"malaysian", "_mas"}, {"indonesian", "_ina"},
    {"czech", "_cze"},    {"iran", "_ira"},       {"polish", "_pol"},     {"thailand", "_tha"},
    {"dutch", "_dut"},    {"turkish", "_tur"},
};

constexpr const char* kFiles[] = {
    "strings/strings_eng.txt",
    "strings/strings_lng.txt",
    "strings/strings_patch_eng.txt",
    "strings/strings_patch_lng.txt",
};
constexpr int kNumFiles = 4;

struct Entry {
    const char* id;
    const char* text;
};

// Read without the lock by the file module's suffix provider, which runs under the file lock.
std::atomic<int> gLanguage{numLanguages};
bool gSupported[numLanguages] = {true};
bool gFollowPlatform = true;
std::vector<Entry> gTable;
char* gBlocks[kNumFiles] = {};
task::CriticalSection* gLock = nullptr;
simple_string<64> gResolved;

void eventHandler(uint8_t id, void* data) { onEvent(id, data); }

const char* suffixOf(int language) { return language >= 0 && language < numLanguages ? kLanguages[language].suffix : ""; }

const char* suffixProvider() { return suffixOf(gLanguage.load()); }

void clearTable() {
    gTable.clear();
    for (char*& block : gBlocks) {
        free(block);
        block = nullptr;
    }
}

std::vector<Entry>::iterator lowerBound(const char* id) {
    return std::lower_bound(gTable.begin(), gTable.end(), id,
                            [](const Entry& e, const char* key) { return strcmp(e.id, key) < 0; });
}

const Entry* find(const char* id) {
    if (!id || !*id) return nullptr;
    auto it = lowerBound(id);
    return it != gTable.end() && strcmp(it->id, id) == 0 ? &*it : nullptr;
}

uint32_t align4(uint32_t v) { return (v + 3u) & ~3u; }

// Parses one strings file into its block and the table.
void parseFile(int order, const char* data, uint32_t size) {
    uint32_t lines = 1;
    for (uint32_t i = 0; i < size; ++i) lines += data[i] == '\n';
    gTable.reserve(gTable.size() + lines);
    const uint64_t blockSize = static_cast<uint64_t>(size) + 8ull * lines + 8;
    char* block = blockSize <= INT32_MAX ? static_cast<char*>(quv_malloc(static_cast<int>(blockSize))) : nullptr;
    if (!block) return;
    memset(block, 0, blockSize);
    gBlocks[order] = block;
    uint32_t out = 0;

    uint32_t pos = 0;
    while (pos < size) {
        while (pos < size && (data[pos] == '\n' || data[pos] == '\r')) ++pos;
        if (pos >= size) break;
        const char* semi = static_cast<const char*>(memchr(data + pos, ';', size - pos));
        if (!semi) break;
        const char* lineEnd = static_cast<const char*>(memchr(data + pos, '\n', size - pos));
        if (lineEnd && lineEnd < semi) {
            // A line without a separator is no entry; it must not swallow the next line's id.
            QUV_LOG_WARNING("String line without ';' skipped\n");
            pos = static_cast<uint32_t>(lineEnd - data) + 1;
            continue;
        }
        const uint32_t idLen = static_cast<uint32_t>(semi - (data + pos));
        const uint32_t textStart = idLen + pos + 1;
        uint32_t textEnd = lineEnd ? static_cast<uint32_t>(lineEnd - data) : size;
        const uint32_t next = lineEnd ? textEnd + 1 : size;
        if (textEnd > textStart && data[textEnd - 1] == '\r') --textEnd;
        if (idLen > kMaxIdLength) {
            QUV_LOG_ERROR("String ids length is too long (%d)!\n", static_cast<int>(idLen));
            QUV_ASSERT_AT(__FILE__, __LINE__, "ids length > 128");
            pos = next;
            continue;
        }

        out = align4(out);
        char* id = block + out;
        memcpy(id, data + pos, idLen);
        out += idLen + 1;
        out = align4(out);
        char* text = block + out;
        for (uint32_t i = textStart; i < textEnd; ++i) {
            if (data[i] == '\\' && i + 1 < textEnd && data[i + 1] == 'n') {
                block[out++] = '\n';
                ++i;
            } else {
                block[out++] = data[i];
            }
        }
        block[out++] = 0;
        pos = next;

        auto it = lowerBound(id);
        if (it != gTable.end() && strcmp(it->id, id) == 0) {
            if (order == 0) {
                QUV_LOG_WARNING("String with ids '%s' already exists!\n", id);
            } else {
                it->text = text;
            }
        } else {
            gTable.insert(it, Entry{id, text});
        }
    }
}

// In English the language files are the English ones: read twice, a duplicate id of the
// English file would end with its last text instead of its first.
bool skipsFile(int order) { return (order == 1 || order == 3) && gLanguage == lEnglish; }

}  // namespace

void init() {
    if (!gLock) gLock = task::createCriticalSection();
    task::ScopedLock lock(gLock);
    for (int i = 0; i < numLanguages; ++i) gSupported[i] = i == lEnglish;
    gLanguage = numLanguages;
    gFollowPlatform = true;
    clearTable();
    EventManager::instance()->registerCallback(EVENT_CONFIGS_UPDATED, eventHandler);
    file::setLanguageSuffixProvider(suffixProvider);
}

void shutdown() {
    EventManager::instance()->unregisterListener(EVENT_CONFIGS_UPDATED, nullptr, eventHandler);
    file::setLanguageSuffixProvider(nullptr);
    {
        task::ScopedLock lock(gLock);
        clearTable();
        gLanguage = numLanguages;
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

int getCurrentLanguage() {
    task::ScopedLock lock(gLock);
    return gLanguage;
}

bool _setLanguageImpl(int language, bool reload) {
    task::ScopedLock lock(gLock);
    if (language == gLanguage) return true;
    if (language >= numLanguages) {
        gLanguage = numLanguages;
        EventManager::instance()->sendEvent(EVENT_LANGUAGE_CHANGED, nullptr);
        return true;
    }
    if (!isLanguageSupported(language)) {
        QUV_LOG_ERROR("Language '%s' is not supported!\n", getLanguageName(language));
        return false;
    }
    gLanguage = language;
    if (reload) reloadStrings();
    EventManager::instance()->sendEvent(EVENT_LANGUAGE_CHANGED, nullptr);
    return true;
}

bool setLanguage(int language, bool reload) {
    task::ScopedLock lock(gLock);
    gFollowPlatform = false;
    return _setLanguageImpl(language, reload);
}

bool reloadStrings() {
    task::ScopedLock lock(gLock);
    char* files[kNumFiles] = {};
    uint32_t sizes[kNumFiles] = {};
    for (int order = 0; order < kNumFiles; ++order) {
        if (order > 0 && !file::exists(file::stData, kFiles[order])) continue;
        if (skipsFile(order)) continue;
        files[order] = file::readData(file::stData, kFiles[order], &sizes[order]);
        if (!files[order]) QUV_LOG_ERROR("Couldn't load strings table!\n");
    }
    _reloadStringsFrom(files, sizes);
    for (char* data : files) free(data);
    return true;
}

void _reloadStringsFrom(const char* const files[4], const uint32_t sizes[4]) {
    task::ScopedLock lock(gLock);
    clearTable();
    for (int order = 0; order < kNumFiles; ++order)
        if (files[order] && !skipsFile(order) && sizes[order] >= 4) parseFile(order, files[order], sizes[order]);
}

void setLanguageSupported(int language, bool supported) {
    task::ScopedLock lock(gLock);
    if (language < 0 || language >= numLanguages) return;
    if (language == lEnglish && !supported) {
        QUV_LOG_WARNING("Trying to turn off default localization language!!!\n");
        return;
    }
    gSupported[language] = supported;
}

bool isLanguageSupported(int language) {
    task::ScopedLock lock(gLock);
    return language >= 0 && language < numLanguages && gSupported[language];
}

const char* getString(const char* id, const char* fallback) {
    task::ScopedLock lock(gLock);
    if (gLanguage >= numLanguages) return id;
    if (const Entry* e = find(id)) return e->text;
    QUV_LOG_WARNING("Couldn't get localization string '%s'!!!\n", id ? id : "");
    return fallback;
}

bool hasString(const char* id) {
    task::ScopedLock lock(gLock);
    return find(id) != nullptr;
}

const char* resolveName(const char* name) {
    task::ScopedLock lock(gLock);
    gResolved.assign(name ? name : "");
    if (gLanguage >= numLanguages) return gResolved.c_str();
    gResolved.replace("_lng", suffixOf(gLanguage.load()));
    return gResolved.c_str();
}

const char* getLanguageName(int language) {
    return language >= 0 && language < numLanguages ? kLanguages[language].name : "";
}

int getLanguageByName(const char* name) {
    if (!name || !*name) return numLanguages;
    for (int i = 0; i < numLanguages; ++i) {
        if (strcmp(kLanguages[i].name, name) == 0) return i;
    }
    return numLanguages;
}

const char* getLanguageSuffix() { return suffixOf(gLanguage.load()); }

void onEvent(uint8_t id, void* param) {
    if (id != EVENT_CONFIGS_UPDATED) return;
    const uint64_t* mask = static_cast<const uint64_t*>(param);
    if (mask && !(*mask & 1ull)) return;
    bool flags[numLanguages] = {};
    plist::Elem languages = config::get(config::ctConfig).get("languages");
    if (languages.getType() == plist::tDict) {
        for (int i = 0; i < numLanguages; ++i) {
            plist::Elem flag = languages.get(kLanguages[i].name);
            flags[i] = flag.getType() == plist::tBool && flag.getBool(false);
        }
    }
    task::ScopedLock lock(gLock);
    for (int i = 0; i < numLanguages; ++i) setLanguageSupported(i, flags[i]);
    if (isLanguageSupported(gLanguage) && !gFollowPlatform) return;
    int language = gPlatformCallbacks.getLanguage ? gPlatformCallbacks.getLanguage() : numLanguages;
    if (!isLanguageSupported(language)) language = lEnglish;
    _setLanguageImpl(language, true);
}

}  // namespace localization
