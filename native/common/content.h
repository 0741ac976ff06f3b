#pragma once
// Downloadable content packages: zip archives under "downloadable_content" in the
// persistent storage. The module knows the packages (the "content" configuration
// document and the archives on disk), asks the server which changed, downloads full
// or patch archives with resumption, checks them and opens them over the data storage.
//
// Events: 33 check ended (int*), 34 batch progress 0..10,000 (value), 35 batch over
// (value 1 when nothing failed), 36 package applied (name), 37 package failed (name),
// 38 main package list read.

#include <cstdint>

#include "core/containers/simple_string.h"

struct zip;

namespace plist {
class Elem;
}

#define ENGINE_CONTENT_MAX_NUM 1024

namespace content {

constexpr int32_t kRequestReplaced = -2002;

struct ContentInfo {
    simple_string<128> name;
    simple_string<256> zipPath;
    bool require = false;
    simple_string<36> md5Value;
    int openCount = 0;
    zip* archive = nullptr;
    int size = 0;
};

enum DownloadState : int { dsQueued = 0, dsDownloading = 1, dsDone = 2, dsFailed = 3, dsCancelled = 4 };

struct Download {
    ContentInfo* info = nullptr;
    simple_string<512> url;
    int expectedSize = 0;
    bool isUpdate = false;
    // The server's fingerprint of the archive this download must produce.
    simple_string<36> md5;
    simple_string<256> tempPath;
    int resumeOffset = 0;
    int state = dsQueued;
};

void init();
void shutdown();

void checkForUpdates();
void requestUpdate(const simple_string<128>* names, int count);
bool requestDiffs(const simple_string<128>* names, int count);
void startDownload();
bool retryDownload(const char* name);

bool open(const char* name);
void close(const char* name);
bool isDownloaded(const char* name);
void closeAll();

ContentInfo* addContentInfo(const char* name, const plist::Elem& info);
ContentInfo* _findContentInfo(const char* name);
ContentInfo* _getContentInfo(const char* name);
bool removeContentInfo(const char* name);

uint32_t getPendingSize();
bool isDownloading();
void cancelDownloads();

void setup(const plist::Elem& document);
void applyUpdateResponseInfo(const plist::Elem& answer);
bool addDownload(ContentInfo* info, const char* url, int size, bool isUpdate, const char* md5);
void onEvent(uint8_t id, void* param);

// Download-stream callbacks.
unsigned onDownloadingData(const char* url, const void* data, unsigned size, bool* cancel);
void onDownloadingProgress(const char* url, int percent, int bytesReceived, bool* cancel);
void onDownloadingComplete(bool streamOk, const char* url, int bytesReceived);

void setPremiumUser(bool premium);
const char* getCheckUpdatesPath();
// Read-only view of the download list (tests and the loading screen).
int getNumDownloads();
const Download* getDownload(int index);

// Installed by the application: the texture cache's history reload, run after the
// "texcache" folder was removed.
void setTextureCacheReset(void (*reset)());

}  // namespace content
