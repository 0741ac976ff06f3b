#pragma once
// The 63 downloadable configuration documents: a fixed table of names, the live and
// the received (pending) copy of each, loading from the cache or the shipped copies,
// the explicit update check and the documents delivered with the star-base answer.
//
// Received documents stay pending until processDownloaded makes them live (event 31
// with the mask of the documents that changed). Readers take the root by index.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/plist/plist.h"

namespace config {

constexpr uint32_t kNumConfigs = 63;
constexpr uint64_t kAllConfigs = ~0ull;

// Script constants of the exported indexes.
enum ConfigType : uint32_t {
    ctConfig = 0,
    ctPurchases = 3,
    ctHeroes = 13,
    ctResources = 18,
    ctAttack = 21,
    ctRevenge = 22,
    ctCorporationBonuses = 25,
    ctCorporations = 33,
    ctModules = 34,
    ctAd = 37,
    ctPlayerSettings = 44,
    ctRatings = 45,
    ctCorporateWars = 46,
    ctSupplyPacks = 47,
    ctBuildingLevelLimits = 48,
    ctSpaceStarBase = 49,
    ctSpecialOffers = 52,
    ctResourcesWSShop = 53,
    ctCorpMassacre = 55,
    ctLeagueTournament = 59,
    ctCorporationLeague = 61,
    ctDates = 62,
};

struct ConfigDesc {
    const char* name;
    const char* folder;
    bool checkForUpdates;
    bool cacheData;
};

struct ConfigInfo {
    const ConfigDesc* desc = nullptr;
    plist::Element* current = nullptr;
    plist::Element* pending = nullptr;
    bool dirty = false;
    simple_string<33> hash;
};

// The static description of index i (null out of range).
const ConfigDesc* getDesc(uint32_t index);

void init();
void shutdown();
uint32_t getNum();

// Valid until the next processDownloaded or set of that document.
plist::Elem get(uint32_t index);
// Changes whenever a live document is replaced, installed or dropped: readers that keep
// values taken from the documents compare it to know whether those still hold.
uint64_t getRevision();
const char* getName(uint32_t index);
const char* getDataHash(uint32_t index);
bool needsUpdateCheck(uint32_t index);

// Installs a document delivered with the star-base answer; the slot owns `root`.
bool set(uint32_t index, plist::Element* root, const simple_string<33>& hash);
void setCacheFolder(const char* folder);
const char* getCacheFolder();

void loadFromCache();
void processDownloaded(uint64_t mask);
void saveDataToCache(ConfigInfo& slot);

void checkForUpdates();
void applyUpdateResponseInfo(plist::Elem answer);
void onEvent(uint8_t id, void* data);

}  // namespace config
