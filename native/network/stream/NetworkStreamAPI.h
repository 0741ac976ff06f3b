#pragma once
// File downloads (and size queries and uploads) over HTTP(S), one worker thread per
// transfer, polled once per frame on the main thread.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "network/stream/quv_curl.h"

class NetworkStreamAPI {
public:
    struct Request {
        enum Type { tDownload = 0, tSizeQuery = 1, tUpload = 2, numTypes = 3 };
        int32_t type = tDownload;
        simple_string<512> url;
        void* userData = nullptr;  // cleared by the owner when it lets go
        int32_t httpCode = 0;      // the answer's HTTP status once its headers arrived, 0 before
        NetworkTimings timings{0, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onFinished(Request* request, int result, int httpCode, const char* errorText, int networkCode) = 0;
        // Bytes that arrived since the previous call (downloads); (null, 0) for uploads.
        virtual int onData(Request* request, const void* data, uint32_t length) = 0;
        virtual void onProgress(Request* request, int32_t done, int32_t total) = 0;
    };

    virtual ~NetworkStreamAPI() = default;
    virtual bool init() = 0;
    virtual bool isBusy() { return false; }  // unused
    virtual Request* createRequest(int type, const char* url, void* userData, int64_t resumeOffset,
                                   const void* uploadData, uint32_t uploadLength) = 0;
    virtual bool cancelRequest(Request* request) = 0;
    virtual void update(float dt) = 0;
    virtual bool setSpeedLimit(uint32_t bytesPerSecond) = 0;
    virtual uint32_t getSpeedLimit() const = 0;
};
