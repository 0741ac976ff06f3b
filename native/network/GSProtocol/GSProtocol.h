#pragma once
// The game-server request client. A requester names an action under "proto_gs_api/"
// (or a full URL), hands over its parameters and a queue, and gets a handle back at
// once; the outcome arrives later as EVENT_GS_REQUEST_FINISHED (80) with a
// GSResponseInfo whose `request` is that handle, and to the request's own completion
// when it was given one. Main thread only, except the server-time readers, which any
// thread may call.

#include <cstdint>
#include <functional>

#include "core/containers/simple_string.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/NetworkAPI.h"

namespace plist {
class Element;
}

struct GSQueue;
struct GSResponseInfo;

// A request's own completion: called once, right after event 80 announced the request's
// end (completed, failed or cancelled), with the same record. Requests dropped without
// event 80 (their queue removed, the client shut down) never call it.
using GSCompletion = std::function<void(const GSResponseInfo& info)>;

struct GSRequest {
    bool running = false;
    bool overtime = false;
    void* api = nullptr;  // the transport's state, null when it holds none
    DataBuffer* requestData = nullptr;
    DataBuffer* responseData = nullptr;
    simple_string<512> url;
    NetworkTimings timings{0, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    GSQueue* queue = nullptr;
    int32_t attempts = 0;
    int64_t startTime = 0;  // local clock seconds of the current attempt
    float startDelay = 0.0f;
    GSCompletion onFinished;
};

struct GSQueue {
    GSRequest** requests = nullptr;
    uint32_t numRequests = 0;
    uint32_t capacity = 0;
    bool parallel = false;
    int32_t timeout = 0;  // seconds, connection and whole transfer
    bool removeWhenEmpty = false;
    bool removed = false;
    DataBuffer* buffers = nullptr;
    int32_t numBuffers = 0;
    int32_t maxAttempts = 1;
    int32_t maxRunningTime = 0;  // seconds; 0 = no limit
};

using GSRequestHandle = GSRequest*;
#define GS_HANDLE_INVALID (static_cast<GSRequest*>(nullptr))
#define GS_QUEUE_INVALID (static_cast<GSQueue*>(nullptr))

enum GSProtocolResponse : int32_t {
    sCompleted = 0,
    sFailed = 1,
    sCancelled = 2,
    sConnectionError = 3,
    sConnectionTimeout = 4,
    sNotFinished = 5,  // the retry notice (event 83)
};

// Payload of events 80 and 83; every pointer is valid only during the dispatch.
struct GSResponseInfo {
    GSRequest* request = nullptr;
    GSQueue* queue = nullptr;
    const char* url = "";
    int32_t status = sNotFinished;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    plist::Element* info = nullptr;  // the body as a property list (read it through plist::Elem)
    int32_t errorCode = 0;
    const char* errorTitle = "";
    const char* errorMessage = "";
    int32_t networkCode = 0;
    int32_t attempt = 1;
    NetworkTimings timings{0, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Payload of event 82.
struct GSConnectionState {
    int32_t state = 0;  // always 0: connection trouble
    const char* url = "";
};

namespace GSProtocol {

constexpr uint32_t kMaxQueues = 16;
constexpr uint32_t kMaxQueueCapacity = 32;
constexpr uint32_t kResponseBufferSize = 32768;

bool init();
void shutdown();

GSQueue* createQueue(uint32_t capacity, int32_t timeout, int32_t maxAttempts);
GSQueue* getDefaultQueue();
bool hasQueue(GSQueue* queue);
bool removeQueue(GSQueue* queue);
bool cancelQueue(GSQueue* queue);

// GS_HANDLE_INVALID (logged) when the request cannot be made; `onFinished` is then
// never called.
GSRequest* makeRequestImpl(const char* actionOrURL, const gs_protocol::KeyValues& params, GSQueue* queue,
                           GSCompletion onFinished = {});
bool cancelRequest(GSRequest* request);
// A local answerer (the offline mode): a request it takes gets its handle from the hook,
// which answers it later with event 80; GS_HANDLE_INVALID leaves it to the server. The
// completion goes with the taken request, and the answerer calls it after its event 80.
// Null removes the hook.
using RequestHook = GSRequest* (*)(const char* actionOrURL, const gs_protocol::KeyValues& params, GSQueue* queue);
void setRequestHook(RequestHook hook);
bool isDebug();

// Per-frame pass (a handler of update queue 0).
void startRequest(float dt);

// Envelope.
void setServerURL(const simple_string<512>& url);
const simple_string<512>& getServerURL();
bool constructURL(simple_string<512>& out, const char* actionOrURL);
bool initClientInfo();
void updateAccountInfo();
void onEvent(uint8_t id, void* data);
bool fillRequestBuffers(const char* url, const gs_protocol::KeyValues& params);
gs_protocol::Request& getSharedRequest();
gs_protocol::Response& getSharedResponse();
// The player's tester flag; every later request carries it.
void setTester(bool tester);

// What the request client reads of the account and localization modules; any may be
// left null (no account yet, no definitions answer, language "english").
struct Sources {
    const char* (*accountId)() = nullptr;
    // A text entry of the definitions service's answer; false when absent.
    bool (*controlParam)(const char* key, char* out, unsigned outSize) = nullptr;
    const char* (*languageName)() = nullptr;
};
void setSources(const Sources& sources);

// Whether an answer body is a property list: longer than 8 bytes and either the
// binary magic "REV3_PBH" or "<plist" with at least one byte after it.
bool isPlistBody(const void* data, uint32_t size);

// Server time.
int64_t getServerTime();
int64_t getServerTimeCurrent();
void adoptServerTime(int32_t serverTime, double requestTime);

}  // namespace GSProtocol

namespace gs_protocol {
// Appends one parameter; the value is raw bytes (zero bytes included).
void add(KeyValues& params, const char* key, unsigned keyLength, const void* value, unsigned valueLength);
void add(KeyValues& params, const char* key, const char* text);
void addInt32(KeyValues& params, const char* key, int32_t value);
void addInt64(KeyValues& params, const char* key, int64_t value);
// A truth value as one byte, 0 or 1, always sent.
void addBool(KeyValues& params, const char* key, bool value);
// A flag: the byte 1 when set; a clear flag sends no key, which the server reads as false.
void addFlag(KeyValues& params, const char* key, bool value);
}  // namespace gs_protocol
