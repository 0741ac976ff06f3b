#pragma once
// Disk cache of decoded pictures: raw pixels per picture under "texcache/<version>" in the
// persistent storage, with an optional history of last use that removes old files.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/version.h"

class TextureLoader;
namespace plist {
class Element;
}

namespace texture_cache {

constexpr const char* kFolder = "texcache/" KORVESSA_VERSION;

struct Settings {
    bool enabled = false;
    int minStorageSpaceMb = 250;
    bool autoRemoveEnabled = false;
    int autoRemoveHours = 24;
    bool autoRemoveValidateOnActivate = false;
};

// Where the "texture_cache" dictionary of configuration document 0 comes from (installed
// by the configuration module; null or a null answer reads every key's default).
using SectionProvider = plist::Element* (*)();
void setSectionProvider(SectionProvider provider);
void loadSettings();
const Settings& getSettings();
// Free bytes of the persistent storage, negative when unknown; without a query a cache
// file is written only when the minimum free space is 0 or less.
void setFreeSpaceQuery(int64_t (*query)());
// Set once the application has completed its initial loading (event 5).
void setInitialLoadingComplete(bool complete);

// "Data", "Documents", ... for storage kinds 0 to 7.
const char* storageName(int storage);
// "texcache/<version>/<storage name>.<path with '/' as '.'>".
void getCachePath(int storage, const char* path, simple_string<512>& out);

void loadHistory();
void saveHistory(bool force);
void touch(const char* cachePath);
void remove(const char* texturePath);
void validate();
bool hasHistory();
bool isHistoryDirty();
// "time" of a history entry, -1 when absent.
int64_t getHistoryTime(const char* cachePath);
// Test hook: sets the "time" of an entry.
void setHistoryTime(const char* cachePath, int64_t seconds);
// Forgets the history in memory.
void deleteHistory();

// Fills a loader from its cache file (status 0 when loaded).
void loadCached(TextureLoader* loader);
// Fills a loader from the bytes of a cache record (12-byte header of format, width and
// height, then the pixels); lsInvalidData when they do not hold what the header says.
void readRecord(const uint8_t* data, uint32_t size, TextureLoader* loader);
// Takes a history document from bytes as loadHistory takes its file (a damaged one gives
// an empty history); for the checks of outside bytes.
void setHistoryDocument(const char* data, uint32_t size);
// Writes the loader's pixels to its cache file when space allows; true when written.
bool storeCached(const TextureLoader* loader);

// Events 1 (active), 2 (inactive), 5 (initial loading complete), 31 (configurations updated).
void onEvent(uint8_t id, void* data);

}  // namespace texture_cache
