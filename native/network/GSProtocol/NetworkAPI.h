#pragma once
// The transport beneath the request client: one HTTPS POST per queued request, run
// on a worker thread, reported back on the main thread through a Listener.

#include <cstdint>

#include "network/stream/quv_curl.h"

namespace google::protobuf {
class MessageLite;
}

struct GSRequest;

// One byte buffer of a request queue; holds a request's body or its answer.
struct DataBuffer {
    bool inUse = false;
    uint32_t capacity = 0;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;

    // New zero-filled storage of `size` bytes, marked in use; false (and free) when
    // the allocation fails, in which case the old storage is kept.
    bool reallocBuffer(uint32_t size);
    // Takes ownership of a malloc'ed block.
    void adopt(uint8_t* block, uint32_t blockCapacity, uint32_t blockLength);
    void freeStorage();
};

class NetworkAPI {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // result: 0 done, 1 network error, 2 time-out; httpCode 0 when nothing came back.
        virtual void onRequestFinished(GSRequest* request, int result, int httpCode, const char* errorText,
                                       int networkCode) = 0;
    };

    virtual ~NetworkAPI() = default;
    virtual bool init() = 0;
    virtual bool isBusy() { return false; }  // unused
    virtual bool createRequest(GSRequest* request) = 0;
    virtual bool cancelRequest(GSRequest* request) = 0;
    virtual bool releaseRequest(GSRequest* request) = 0;
    virtual void update(float dt) = 0;
    virtual double getRequestTime(GSRequest* request) = 0;
    virtual int calcMessageSize(const google::protobuf::MessageLite& message);
    virtual bool serializeMessage(const google::protobuf::MessageLite& message, DataBuffer& buffer);

    // The libcurl transport, registered for engine event 50 and initialised; null
    // (after an assertion) when it cannot start.
    static NetworkAPI* create(Listener* listener);
    static void destroy(NetworkAPI* api);
};
