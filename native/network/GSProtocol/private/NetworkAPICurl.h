#pragma once
// The libcurl transport: one worker thread ("quv_curl") per running request.

#include <atomic>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "network/GSProtocol/NetworkAPI.h"
#include "tools/MemoryBuffer.h"

struct curl_slist;

namespace task {
struct Task;
}

class NetworkAPICurl : public NetworkAPI, public event::Listener {
public:
    struct AsyncResult;

    struct AsyncRequest {
        MemoryBuffer body{MemoryBuffer::fReadOnly | MemoryBuffer::fSafeMode};
        simple_string<512> url;
        std::atomic<CURL*> handle{nullptr};
        curl_slist* headers = nullptr;
        task::Task* task = nullptr;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> abandoned{false};
        bool finished = false;
        AsyncResult* result = nullptr;
        GSRequest* request = nullptr;
        // The main thread and the worker each hold one share; whoever lets go last
        // frees the request, so a release that races the worker's end leaks nothing.
        std::atomic<int> owners{1};
    };

    struct AsyncResult {
        AsyncRequest* owner = nullptr;
        MemoryBuffer answer{MemoryBuffer::fSafeMode | MemoryBuffer::fOwnsBuffer | MemoryBuffer::fResizable};
        int curlCode = -1;
    };

    explicit NetworkAPICurl(NetworkAPI::Listener* listener) : mListener(listener) {}
    ~NetworkAPICurl() override;

    bool init() override;
    bool createRequest(GSRequest* request) override;
    bool cancelRequest(GSRequest* request) override;
    bool releaseRequest(GSRequest* request) override;
    void update(float dt) override;
    double getRequestTime(GSRequest* request) override;
    void onEvent(uint8_t id, void* data) override;

    // Transfers started and not yet released (tests).
    size_t numRunning() const { return mRunning.size(); }

private:
    static void* workerBody(void* userData);
    static size_t writeAnswer(char* data, size_t size, size_t count, void* userData);
    static void dropShare(AsyncRequest* ar);
    static void destroyAsync(AsyncRequest* ar);

    NetworkAPI::Listener* mListener;
    std::vector<AsyncRequest*> mRunning;
};
