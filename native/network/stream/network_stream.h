#pragma once
// The one entry for file downloads: memory mode (the body handed over whole) or
// streaming mode (chunks and progress), with an optional resume offset.
// A download succeeds only when the transfer worked and the server answered 2xx.

#include <cstdint>
#include <functional>

#include "network/stream/NetworkStreamAPI.h"

namespace network_stream {

using OnComplete = void (*)(bool success, const char* url, int count);
using OnProgress = void (*)(const char* url, int percent, int bytes, bool* stop);
using OnChunk = unsigned (*)(const char* url, const void* data, unsigned length, bool* stop);
// `data` is a malloc'ed block: set *keep to own it (free it with free()); otherwise
// it is freed when the callback returns.
using OnMemoryComplete = void (*)(bool success, const char* url, void* data, unsigned length, bool* keep);
using OnSizeKnown = void (*)(bool success, const char* url, int size);

// Creates the process-wide stream API and its per-frame handler (queue 0 of the
// default update manager); false when it cannot start.
bool init();
void shutdown();
NetworkStreamAPI* getAPI();
// While held, downloads asked for wait (registered) and start with the first update
// after a frame has been drawn (engine event 12), which lifts the hold: a start draws its
// first frame without the network. May be asked before init; shutdown lifts it.
void holdUntilFrameDrawn(bool hold);

// Download addresses can name the player (the definitions request carries the account or
// advertising id as its last path segment and the device uid in its query): the form for
// logs masks that segment and every query value ("abcd…").
simple_string<512> urlForLog(const char* url);

bool startRequestImpl(const char* url, OnComplete onComplete, OnProgress onProgress, OnChunk onChunk,
                      int64_t resumeOffset, OnMemoryComplete onMemoryComplete);

// A streamed download its starter can stop, and tell apart from any other download of the
// same address: each callback gets the id startDownload gave it. Ids are never 0 and
// never reused within the process.
using DownloadId = uint32_t;
struct DownloadCallbacks {
    // Each chunk as it arrives; setting *stop ends the download without a completion.
    std::function<void(DownloadId id, const void* data, unsigned length, bool* stop)> onChunk;
    // Once at the end: success and the bytes delivered.
    std::function<void(DownloadId id, bool success, int count)> onComplete;
};
// 0 (logged) when the download cannot start.
DownloadId startDownload(const char* url, DownloadCallbacks callbacks);
// Stops a download: none of its callbacks runs any more. False when it has already ended
// (or never was).
bool cancelDownload(DownloadId id);

}  // namespace network_stream
