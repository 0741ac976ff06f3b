#pragma once
// The catalogue module's state, shared by the catalogue and its downloads.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/stream/network_stream.h"
#include "sources/gameAPI/dates/dates_cms.h"

struct GSQueue;
struct GSRequest;
namespace plist {
class Element;
}

namespace gameAPI::dates::cms {

// One girl's (scene -1) or scene's files still to fetch, owned by the queue.
struct DownloadRequest {
    int32_t girl = 0;
    int32_t scene = 0;
    std::vector<AssetFile> files;  // the first one is in progress
    uint64_t totalBytes = 0;
    uint64_t doneBytes = 0;
    uint64_t currentBytes = 0;
    std::string head;  // the first 12 bytes of the file in progress
    bool cancelled = false;
};

struct State {
    bool initialised = false;
    bool catalogueApplied = false;
    GSQueue* requestQueue = nullptr;
    GSRequest* contentRequest = nullptr;
    std::string requestAccount;
    std::string contentAccount;
    std::string pendingContent;
    bool forceHD = true;
    bool contentInBuild = false;
    std::vector<Girl> girls;
    std::vector<GirlAssets> girlAssets;
    plist::Element* assetStates = nullptr;
    bool cacheDirty = false;
    float cacheSaveDelay = 0.0f;
    // Downloads.
    std::vector<std::unique_ptr<DownloadRequest>> downloads;
    bool downloading = false;
    int32_t retryCount = 1;
    std::map<int32_t, DownloadState> sceneStates;
    network_stream::DownloadId stream = 0;  // the running stream, 0 when none
};

State& moduleState();

constexpr float kCacheSaveDelay = 10.0f;
constexpr const char* kCacheFile = "dates_cache";
constexpr const char* kDocumentsFolder = "dates";
constexpr const char* kGirlsFolder = "dates/girls";

// "girl × 1000 + scene + 1"; the avatar (scene -1) has girl × 1000.
inline int32_t sceneKey(int32_t girl, int32_t scene) { return girl * 1000 + scene + 1; }
// The extension of a file name: from its last "." unless that is its first character.
Text getExtension(const char* fileName);
// The girl's folder "dates/girls/<name>" (empty name for a bad number).
Text girlFolder(int32_t girl);
bool _saveCache();
void _synchronizeAssetStates();

// How a file's transfer starts: network_stream::startDownload unless a fuzz target put
// its own transfer in its place (null: back to the network).
using DownloadStarter = network_stream::DownloadId (*)(const char* url, network_stream::DownloadCallbacks callbacks);
void _setDownloadStarter(DownloadStarter starter);

// Downloads: the next file when nothing runs; the requests dropped at shutdown.
bool _startDownloadIfCan();
void _dropDownloads();

}  // namespace gameAPI::dates::cms
