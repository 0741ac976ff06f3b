#include "network/stream/network_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "network/stream/private/NetworkStreamAPICurl.h"
#include "tools/MemoryBuffer.h"

namespace network_stream {

namespace {

constexpr const char* kWhat = "download stream";

struct DownloadInfo {
    MemoryBuffer body{MemoryBuffer::fSafeMode | MemoryBuffer::fResizable};
    int32_t count = 0;
    OnComplete onComplete = nullptr;
    OnProgress onProgress = nullptr;
    OnChunk onChunk = nullptr;
    OnMemoryComplete onMemoryComplete = nullptr;
    OnSizeKnown onSizeKnown = nullptr;
    DownloadId id = 0;  // 0 for the function-pointer forms
    DownloadCallbacks callbacks;
    NetworkStreamAPI::Request* request = nullptr;
};

class Listener : public NetworkStreamAPI::Listener {
public:
    void onFinished(NetworkStreamAPI::Request* request, int result, int httpCode, const char* errorText,
                    int networkCode) override;
    int onData(NetworkStreamAPI::Request* request, const void* data, uint32_t length) override;
    void onProgress(NetworkStreamAPI::Request* request, int32_t done, int32_t total) override;
};

NetworkStreamAPI* gAPI = nullptr;
NetworkStreamAPICurl* gCurlAPI = nullptr;  // the same object
Listener gListener;
// Downloads not yet ended; the ones still running at shutdown are freed there.
std::vector<DownloadInfo*> gLive;
DownloadId gLastId = 0;

DownloadInfo* findLive(DownloadId id) {
    for (DownloadInfo* info : gLive)
        if (info->id == id) return info;
    return nullptr;
}

void freeInfo(DownloadInfo* info) {
    gLive.erase(std::remove(gLive.begin(), gLive.end(), info), gLive.end());
    delete info;
}

bool isSuccessStatus(int httpCode) { return httpCode >= 200 && httpCode < 300; }

// A streamed download hands its bytes to the caller as they come, so an error page (404,
// 500, ...) is held back from it: it is not the file, and the download fails at its end.
bool isStreamedErrorPage(NetworkStreamAPI::Request* request, const DownloadInfo* info) {
    return !info->onMemoryComplete && request->httpCode > 0 && !isSuccessStatus(request->httpCode);
}

void updateHandler(float dt) {
    if (gAPI) gAPI->update(dt);
}

bool gHold = false;

void applyHold();

// The frame is drawn; it is shown before the next update starts the held transfers.
void onFrameDrawn(uint8_t, void*) {
    gHold = false;
    applyHold();
}

void applyHold() {
    EventManager::instance()->unregisterListener(EVENT_RENDER_FRAME_END, nullptr, onFrameDrawn);
    if (gCurlAPI) gCurlAPI->setHeld(gHold);
    if (gHold) EventManager::instance()->registerCallback(EVENT_RENDER_FRAME_END, onFrameDrawn);
}

// The user asked to stop: no callback of this download runs again.
void stop(NetworkStreamAPI::Request* request, DownloadInfo* info) {
    freeInfo(info);
    request->userData = nullptr;
    gAPI->cancelRequest(request);
}

int Listener::onData(NetworkStreamAPI::Request* request, const void* data, uint32_t length) {
    DownloadInfo* info = static_cast<DownloadInfo*>(request->userData);
    if (!info || request->type != NetworkStreamAPI::Request::tDownload) return 0;
    if (isStreamedErrorPage(request, info)) return static_cast<int>(length);
    info->count += static_cast<int32_t>(length);
    bool stopNow = false;
    if (info->callbacks.onChunk) {
        // The callback may cancel its own download, which frees `info`.
        const DownloadId id = info->id;
        const auto onChunk = info->callbacks.onChunk;
        onChunk(id, data, length, &stopNow);
        if (findLive(id) != info) return static_cast<int>(length);
    } else if (info->onChunk) {
        info->onChunk(request->url.c_str(), data, length, &stopNow);
    } else if (length > 0 && !info->body.write(data, length)) {
        QUV_LOG_ERROR("Fail to keep %u downloaded bytes from '%s'!\n", length, urlForLog(request->url.c_str()).c_str());
    }
    if (stopNow) stop(request, info);
    return static_cast<int>(length);
}

void Listener::onProgress(NetworkStreamAPI::Request* request, int32_t done, int32_t total) {
    DownloadInfo* info = static_cast<DownloadInfo*>(request->userData);
    if (!info) return;
    if (request->type == NetworkStreamAPI::Request::tSizeQuery) {
        info->count = total;
        return;
    }
    if (request->type == NetworkStreamAPI::Request::tUpload) info->count = done;
    if (!info->onProgress || isStreamedErrorPage(request, info)) return;
    int percent = total > 0 ? static_cast<int>(static_cast<int64_t>(done) * 100 / total) : 0;
    bool stopNow = false;
    info->onProgress(request->url.c_str(), percent, done, &stopNow);
    if (stopNow) stop(request, info);
}

void Listener::onFinished(NetworkStreamAPI::Request* request, int result, int httpCode, const char*, int) {
    DownloadInfo* info = static_cast<DownloadInfo*>(request->userData);
    if (!info) return;
    // An error page (404, 500, ...) is not the file that was asked for.
    bool success = result == nrOK && isSuccessStatus(httpCode);
    const char* url = request->url.c_str();
    if (info->callbacks.onComplete) {
        // Ended before the call, so that the callback may start or cancel downloads.
        const auto onComplete = std::move(info->callbacks.onComplete);
        const DownloadId id = info->id;
        const int count = info->count;
        request->userData = nullptr;
        freeInfo(info);
        onComplete(id, success, count);
        return;
    }
    switch (request->type) {
        case NetworkStreamAPI::Request::tDownload:
            if (info->onMemoryComplete) {
                unsigned length = info->body.getPosition();
                void* block = info->body.detach();
                bool keep = false;
                info->onMemoryComplete(success, url, block, length, &keep);
                if (!keep) free(block);
            } else if (info->onComplete) {
                info->onComplete(success, url, info->count);
            }
            break;
        case NetworkStreamAPI::Request::tSizeQuery:
            if (info->onSizeKnown) info->onSizeKnown(success, url, info->count);
            break;
        default:
            if (info->onComplete) info->onComplete(success, url, info->count);
            break;
    }
    request->userData = nullptr;
    freeInfo(info);
}

}  // namespace

namespace {

// "abcd…": the first 4 characters of an identifier.
void appendMasked(simple_string<512>& out, const char* text, size_t length) {
    if (length == 0) return;
    out.append(text, static_cast<unsigned>(length < 4 ? length : 4));
    out.append("\xE2\x80\xA6");
}

}  // namespace

simple_string<512> urlForLog(const char* url) {
    simple_string<512> out;
    const char* hostStart = strstr(url, "://");
    hostStart = hostStart ? hostStart + 3 : url;
    const char* query = strchr(hostStart, '?');
    const char* pathEnd = query ? query : url + strlen(url);
    const char* lastSlash = nullptr;
    for (const char* p = hostStart; p < pathEnd; ++p) {
        if (*p == '/') lastSlash = p;
    }
    const char* segment = lastSlash ? lastSlash + 1 : pathEnd;
    out.append(url, static_cast<unsigned>(segment - url));
    appendMasked(out, segment, size_t(pathEnd - segment));
    if (!query) return out;
    out.append('?');
    for (const char* p = query + 1; *p;) {
        const char* end = strchr(p, '&');
        if (!end) end = p + strlen(p);
        const char* equals = static_cast<const char*>(memchr(p, '=', size_t(end - p)));
        if (equals) {
            out.append(p, static_cast<unsigned>(equals + 1 - p));
            appendMasked(out, equals + 1, size_t(end - equals - 1));
        } else {
            out.append(p, static_cast<unsigned>(end - p));
        }
        if (!*end) break;
        out.append('&');
        p = end + 1;
    }
    return out;
}

bool init() {
    if (gAPI) return true;
    NetworkStreamAPICurl* api = new NetworkStreamAPICurl(&gListener);
    quv_curl::init();
    if (!api->init()) {
        QUV_ASSERT(!"Fail to create Network Stream API");
        delete api;
        return false;
    }
    gAPI = gCurlAPI = api;
    if (gDefaultManager) gDefaultManager->addHandler(updateHandler, 0);
    if (gHold) applyHold();
    return true;
}

void holdUntilFrameDrawn(bool hold) {
    gHold = hold;
    applyHold();
}

void shutdown() {
    vary::removeHandler(updateHandler);
    gHold = false;
    EventManager::instance()->unregisterListener(EVENT_RENDER_FRAME_END, nullptr, onFrameDrawn);
    delete gAPI;
    gAPI = nullptr;
    gCurlAPI = nullptr;
    for (DownloadInfo* info : gLive) delete info;
    gLive.clear();
}

NetworkStreamAPI* getAPI() { return gAPI; }

namespace {

// Starts the transfer of `info` (freed when it cannot start); false, logged, then.
bool begin(const char* url, DownloadInfo* info, int64_t resumeOffset) {
    if (!url || !*url || !gAPI) {
        if (!url || !*url) QUV_LOG_ERROR("Fail to start '%s', because url is invalid!\n", kWhat);
        else QUV_LOG_ERROR("Fail to start '%s' to url '%s', because API is invalid!\n", kWhat, urlForLog(url).c_str());
        delete info;
        return false;
    }
    info->request = gAPI->createRequest(NetworkStreamAPI::Request::tDownload, url, info, resumeOffset, nullptr, 0);
    if (!info->request) {
        QUV_LOG_ERROR("Fail to start '%s' from url '%s'!\n", kWhat, urlForLog(url).c_str());
        delete info;
        return false;
    }
    gLive.push_back(info);
    return true;
}

}  // namespace

bool startRequestImpl(const char* url, OnComplete onComplete, OnProgress onProgress, OnChunk onChunk,
                      int64_t resumeOffset, OnMemoryComplete onMemoryComplete) {
    DownloadInfo* info = new DownloadInfo();
    if (onMemoryComplete) {
        info->onMemoryComplete = onMemoryComplete;
    } else {
        info->onComplete = onComplete;
        info->onProgress = onProgress;
        info->onChunk = onChunk;
    }
    return begin(url, info, resumeOffset);
}

DownloadId startDownload(const char* url, DownloadCallbacks callbacks) {
    DownloadInfo* info = new DownloadInfo();
    info->callbacks = std::move(callbacks);
    if (++gLastId == 0) gLastId = 1;
    info->id = gLastId;
    return begin(url, info, 0) ? gLastId : 0;
}

bool cancelDownload(DownloadId id) {
    DownloadInfo* info = id ? findLive(id) : nullptr;
    if (!info || !gAPI || !info->request) return false;
    stop(info->request, info);
    return true;
}

}  // namespace network_stream
