#pragma once
// The dates catalogue: the girls, their scenes and every media file of a scene, which of
// those files are on the device, and the downloads of the missing ones. The catalogue
// comes from a JSON document or from the server's content answer; the record of present
// files is the asset-state list ("dates/dates_info.plist" in the build, else the
// documents cache "dates_cache"). One module per process, main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/containers/simple_string.h"

namespace gameAPI::dates::cms {

// Every text of the catalogue: at most 511 characters.
using Text = simple_string<512>;

struct PlatformUrl {
    int32_t format = 0;
    Text url;
    int32_t size = 0;
};

struct AssetUrl {
    Text url;          // empty: no file
    int32_t size = 0;  // expected bytes; 0: unknown
    int32_t width = 0;
    int32_t height = 0;
    int32_t width_hd = 0;
    int32_t height_hd = 0;
    std::vector<PlatformUrl> platform_urls;
};

struct Image {
    AssetUrl image;
    AssetUrl preview_unlocked;
    AssetUrl preview_locked;
};

enum VideoPlayback : int32_t { vpNotSet = 0, vpLoop = 1, vpOneTimeCumtinue = 2, vpOneTime = 3, vpPlayNext = 4 };

struct VideoOption {
    float x = 0.0f;
    float y = 0.0f;
    int32_t text_align = 0;
    std::map<int32_t, Text> texts;  // by localization number
};

struct Video {
    AssetUrl video;
    int32_t playback_option = vpNotSet;
    float milestone_time = 0.0f;
    std::vector<VideoOption> options;
    AssetUrl preview_unlocked;
    AssetUrl preview_locked;
};

struct Scene {
    bool is_debug = false;
    AssetUrl dialog;
    AssetUrl dialog_audio;
    std::vector<Image> images;
    std::vector<Video> videos;
    std::vector<Image> finish_images;
};

// The girl number of every operation is her index in the catalogue.
struct Girl {
    Text name;  // unique without regard to ASCII case; the folder of her files
    int32_t commander_type = 0;
    Text commander_type_str;
    AssetUrl avatar;
    std::vector<Scene> scenes;
};

// One file that must be on the device.
struct AssetFile {
    Text name;  // the address's file name without ".zip"
    Text url;
    uint32_t size = 0;
};

// The files still missing: a girl's own (her avatar) and each scene's.
struct GirlAssets {
    std::vector<AssetFile> own;
    std::vector<std::vector<AssetFile>> scenes;
};

enum DownloadState : int32_t { dsNone = 0, dsQueued = 1, dsDownloading = 2, dsDone = 3, dsFailed = 4 };

// Storage kinds of the catalogue document.
constexpr int kResources = 0;
constexpr int kDocuments = 1;

// Once at game-content start (a second call does nothing) and at its end.
void init();
void shutdown();

// Reads, parses and applies a catalogue document of the storage (kResources or
// kDocuments); false (logged) when it cannot.
bool loadCatalog(const char* path, int storage);
// The scripts' choice of catalogue by name: the build's "dates/<name>", else a documents
// file of that name, else only the server's content (false then).
bool loadCatalogByName(const char* name);
// Sends the content request; false without a log while one is in flight.
bool requestContent();

bool isCatalogLoaded();
bool isBundled();
bool isForceHD();
// The file storage the scripts read the dates files from.
int getStorage();

const std::vector<Girl>& getGirls();
const Girl* getGirl(int32_t girl);
const Scene* getScene(int32_t girl, int32_t scene);
// The option's text in the current language, else in localization 1, else the text of the
// smallest localization number, else empty.
Text getVideoOptionText(const VideoOption& option);

// Paths relative to the storage of getStorage(): "dates/girls/<girl>/<file name>".
Text getAvatarPath(int32_t girl);
Text getSceneImagePath(int32_t girl, int32_t scene, int32_t image);
Text getImagePreviewPath(int32_t girl, int32_t scene, int32_t image, bool locked);
Text getFinishImagePath(int32_t girl, int32_t scene, int32_t image);
// The girl name in it is empty for a bad girl number.
Text getAssetPath(int32_t girl, const char* address, bool stripZip);
// The file name of an address: the text after its last "/", without ".zip" when
// `stripZip` and it is a zip archive; empty for a name that would leave its folder.
Text getFileName(const char* address, bool stripZip);
// The missing files of a scene (-1: the girl's own); null for a bad number.
const std::vector<AssetFile>* getMissingAssets(int32_t girl, int32_t scene);

// Developer action: every downloaded file and the cache removed.
void dev_removeAllContent();

// Downloads.
bool _addRequest(int32_t girl, int32_t scene);
// Drops the waiting requests and asks the running one to stop; true when one was asked.
bool cancelDownloads();
DownloadState getDownloadState(int32_t girl, int32_t scene);
// Percent of the first queued request of the scene, 100 when nothing is missing.
float getDownloadProgress(int32_t girl, int32_t scene);
float getSizeToDownloadMB(int32_t girl, int32_t scene);
bool isSceneDownloaded(int32_t girl, int32_t scene);
bool isAvatarDownloaded(int32_t girl);

// Whether the first bytes of a file fit its extension (".json" and ".zip" always do).
bool _checkFileType(const char* extension, const std::string& head);
// The per-frame work: a pending server content, the next download, the delayed cache write.
void _update(float elapsed);
// A base64 server content answer applied as the catalogue.
bool _loadContent(const std::string& text);
// The conversions alone (the fuzz targets and tests): false for a document that is no
// catalogue (nothing logged by the JSON one) or content that does not parse.
bool parseCatalog(const char* text, std::vector<Girl>& out);
bool parseContent(const std::string& base64, std::vector<Girl>& out);
// The commander key of a commander type ("" for 0 and outside 0..40).
const char* commanderKey(int32_t commanderType);

// Tests replace the display width query (null: the window system's).
void _setDisplayWidthQuery(int32_t (*query)());
// Tests read the module's flags and the download queue.
bool _isDownloading();
int _numDownloadRequests();
// The stream id of the running download (0: none).
uint32_t _downloadStream();
bool _isCacheDirty();
bool _hasContentRequest();
const std::string& _getContentAccount();

}  // namespace gameAPI::dates::cms
