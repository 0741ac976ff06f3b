#pragma once
// Remote pictures named by URL in the server's data (offer icons and backgrounds): fetched
// on demand, at most two downloads at a time, kept under "ild/" in the documents storage
// with an index "ild/il" that survives restarts, and handed over as Materials. Bookkeeping
// and callbacks run on the main thread; the worker "quv_il_worker" writes and unpacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/simple_string.h"

class Material;
namespace game_logic::special_offers {
class ResourceUrl;
class LocalisedBackground;
}  // namespace game_logic::special_offers

namespace image_loader {

class ImageInfos {
public:
    struct ImageInfo {
        simple_string<512> url;
        int32_t lang = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        simple_string<256> format;
        bool zipped = false;
        simple_string<256> unpackedPath;
        simple_string<256> filePath;

        // The file that holds the picture: the unpacked one for a zipped download.
        const char* picturePath() const { return zipped ? unpackedPath.c_str() : filePath.c_str(); }
    };

    // False (logged) for an empty URL or one whose cache path cannot be made safely; the
    // English (0) and language-less (18) variants go to the front as the fallback.
    bool add(const char* url, int32_t lang, uint32_t width, uint32_t height, const char* format);
    bool empty() const { return mInfos.empty(); }
    size_t size() const { return mInfos.size(); }
    const ImageInfo& at(size_t i) const { return *mInfos[i]; }

private:
    std::vector<std::shared_ptr<ImageInfo>> mInfos;
};

// Builds an info: paths "ild/" + MD5 hex of the URL + its extension. False when the URL
// has no extension, or the extension or format could name another folder.
bool makeImageInfo(const char* url, int32_t lang, uint32_t width, uint32_t height, const char* format,
                   ImageInfos::ImageInfo& out);

using Callback = std::function<void(const ImageInfos::ImageInfo*)>;
using CallbackPtr = std::shared_ptr<Callback>;

enum State : int32_t { sNone = 0, sQueued = 1, sDownloading = 2, sProcessing = 3, sReady = 4 };

void init();
void shutdown();

ImageInfos makeImageInfos(const char* url);
ImageInfos makeImageInfosFromResourceUrl(const game_logic::special_offers::ResourceUrl& message);
ImageInfos makeImageInfosFromLocalisedBackground(const game_logic::special_offers::LocalisedBackground& message);
// The URL and format of a resource message for this platform.
void selectResourceUrl(const game_logic::special_offers::ResourceUrl& message, simple_string<512>& url,
                       simple_string<256>& format);

// Asks for the picture; the callback comes later on the main thread (never from inside
// this call) with the info, or null when the picture could not be had. The loader keeps
// only a weak reference: a dropped callback is skipped.
bool loadImage(const ImageInfos& infos, const CallbackPtr& callback);
// One reference for the caller, or null. A ready picture that does not load is dropped,
// so that the next request downloads it again.
Material* createMaterial(const ImageInfos::ImageInfo* info);
void saveIndex();

// What the cache holds (for the game's diagnostics and the tests): -1 for an unknown URL.
int32_t getState(const char* url);
int64_t getLastUse(const char* url);
int getNumCached();
// Whether the worker thread runs.
bool isWorkerRunning();

// The clock of last use; the request client's server time by default (null restores it).
void setClock(int64_t (*now)());

// One entry of the saved index.
struct IndexEntry {
    ImageInfos::ImageInfo info;
    int64_t lastUse = 0;
};
// Reads index bytes; entries without URL or with unsafe names are left out (logged).
// False when the bytes are no index at all.
bool parseIndex(const char* data, uint32_t size, std::vector<IndexEntry>& out);

constexpr int64_t kMaxUnusedSeconds = 2592000;  // 30 days
constexpr const char* kIndexPath = "ild/il";

}  // namespace image_loader
