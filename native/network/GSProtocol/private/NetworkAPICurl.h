#pragma once
// The libcurl transport: every transfer of every queue runs in one curl_multi on one
// worker thread ("quv_curl"); finished transfers are reported on the main thread.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "network/GSProtocol/NetworkAPI.h"
#include "tools/MemoryBuffer.h"

struct curl_slist;
typedef void CURLM;
namespace quv_curl {
struct Library;
}  // namespace quv_curl

class NetworkAPICurl : public NetworkAPI, public event::Listener {
public:
    struct AsyncRequest {
        MemoryBuffer body{MemoryBuffer::fReadOnly | MemoryBuffer::fSafeMode};
        simple_string<512> url;
        CURL* handle = nullptr;
        curl_slist* headers = nullptr;
        GSRequest* request = nullptr;  // main thread
        std::atomic<bool> cancelled{false};
        std::atomic<bool> abandoned{false};
        // Set by the worker once the handle has left the multi and the result is in.
        std::atomic<bool> finished{false};
        MemoryBuffer answer{MemoryBuffer::fSafeMode | MemoryBuffer::fOwnsBuffer | MemoryBuffer::fResizable};
        int curlCode = -1;
        bool inMulti = false;  // worker
        // Worker, inside the transfer: the sends libcurl began, and whether any answer
        // byte has come back since the last one.
        int sends = 0;
        bool answered = false;
        // The main thread and the worker each hold one share (under the transport's lock);
        // whoever lets go last frees the request.
        int owners = 1;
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
    // Opens libcurl (when not yet open) and starts the multi's worker, once.
    bool startWorker();
    void workerLoop();
    // Worker, under mLock: the handle leaves the multi and the worker's share goes.
    void endTransfer(AsyncRequest* ar, int curlCode);
    static size_t writeAnswer(char* data, size_t size, size_t count, void* userData);
    static int beforeSend(void* userData, char* remoteIp, char* localIp, int remotePort, int localPort);
    static size_t noteAnswer(char* data, size_t size, size_t count, void* userData);
    static void destroyAsync(AsyncRequest* ar);

    NetworkAPI::Listener* mListener;
    std::vector<AsyncRequest*> mRunning;  // main thread

    const quv_curl::Library* mCurl = nullptr;  // set with the worker
    CURLM* mMulti = nullptr;
    std::thread mWorker;
    std::mutex mLock;
    // Under mLock: handed to the worker, and in the multi.
    std::vector<AsyncRequest*> mIncoming;
    std::vector<AsyncRequest*> mTransfers;
    bool mStop = false;
    bool mCheckAbandoned = false;
};
