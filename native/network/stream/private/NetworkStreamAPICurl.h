#pragma once
// The libcurl stream API: at most 16 transfers, each on a "quv_curl_stream" thread.
// While held, transfers asked for wait (registered, cancellable) and start with the
// first update after the hold is lifted; nothing of libcurl is touched until then.

#include "core/containers/simple_array.h"
#include "network/stream/NetworkStreamAPI.h"
#include "tools/MemoryBuffer.h"

struct curl_slist;
namespace task {
struct CriticalSection;
struct Task;
}  // namespace task

class NetworkStreamAPICurl : public NetworkStreamAPI {
public:
    static constexpr unsigned kMaxStreams = 16;

    struct StreamInfo {
        task::CriticalSection* lock = nullptr;
        task::Task* task = nullptr;
        MemoryBuffer buffer{MemoryBuffer::fSafeMode | MemoryBuffer::fResizable};
        int32_t total = 0;
        int32_t done = 0;
        CURL* curl = nullptr;
        curl_slist* headers = nullptr;
        bool cancelled = false;
        bool abandoned = false;
        bool finished = false;
        bool freshData = false;
        int32_t type = 0;
        int64_t resumeOffset = 0;
        int32_t result = 4;
        int32_t httpCode = -1;
        int32_t curlCode = -1;
        Request* request = nullptr;
    };

    explicit NetworkStreamAPICurl(Listener* listener) : mListener(listener) {}
    ~NetworkStreamAPICurl() override;

    bool init() override { return true; }
    Request* createRequest(int type, const char* url, void* userData, int64_t resumeOffset, const void* uploadData,
                           uint32_t uploadLength) override;
    bool cancelRequest(Request* request) override;
    void update(float dt) override;
    bool setSpeedLimit(uint32_t bytesPerSecond) override {
        mSpeedLimit = bytesPerSecond;
        return true;
    }
    uint32_t getSpeedLimit() const override { return mSpeedLimit; }
    void setHeld(bool held) { mHeld = held; }

    unsigned numStreams() const { return mStreams.size(); }

private:
    // Obtains the handle, sets it up and starts the worker; false leaves the stream to be freed.
    bool startStream(StreamInfo* si);
    bool setupCurl(StreamInfo* si);
    static void* workerBody(void* userData);
    static size_t transfer(char* data, size_t size, size_t count, void* userData);
    static int abortCheck(void* userData, int64_t, int64_t, int64_t, int64_t);
    static void freeStream(StreamInfo* si);

    Listener* mListener;
    simple_array<StreamInfo*, kMaxStreams> mStreams;
    uint32_t mSpeedLimit = 0;
    bool mHeld = false;
};
