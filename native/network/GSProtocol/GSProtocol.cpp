// Queues, requests, retries and the announcement of every outcome as event 80.

#include "network/GSProtocol/GSProtocol.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/Vary.h"
#include "core/containers/simple_array.h"
#include "core/event.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/random.h"
#include "network/GSProtocol/private/GSProtocolInternal.h"
#include "network/network_settings.h"

namespace GSProtocol {

namespace {

class Listener : public NetworkAPI::Listener {
public:
    void onRequestFinished(GSRequest* request, int result, int httpCode, const char* errorText,
                           int networkCode) override;
};

simple_array<GSQueue*, kMaxQueues> gQueues;
NetworkAPI* gAPI = nullptr;
RequestHook gRequestHook = nullptr;
GSQueue* gDefaultQueue = nullptr;
bool gDebug = false;
bool gInited = false;
Listener gListener;
// The request whose outcome is being announced. A listener that cancels it leaves it to be
// freed once the announcement is over (`gAnnouncedDropped`); any other path that frees it
// meanwhile clears `gAnnounced`.
GSRequest* gAnnounced = nullptr;
bool gAnnouncedDropped = false;

// A property-list body is parsed into an arena of its own that goes with the tree
// once the answer has been announced.
plist::Element* parseAnswerInfo(const uint8_t* data, uint32_t size) {
    return plist::load(reinterpret_cast<const char*>(data), size, nullptr);
}
void releaseAnswerInfo(plist::Element* info) { delete info; }

int64_t localSeconds() { return quv_time::ticksToMicroseconds(quv_time::getTicks()) / 1000000; }

int findQueue(GSQueue* queue) { return gQueues.indexOf(queue); }

int findInQueue(GSQueue* queue, GSRequest* request) {
    for (uint32_t i = 0; i < queue->numRequests; ++i) {
        if (queue->requests[i] == request) return static_cast<int>(i);
    }
    return -1;
}

GSQueue* findRequest(GSRequest* request) {
    if (!request) return nullptr;
    for (GSQueue* queue : gQueues) {
        if (findInQueue(queue, request) >= 0) return queue;
    }
    return nullptr;
}

void releaseBuffer(DataBuffer* buffer) {
    if (!buffer) return;
    buffer->inUse = false;
    buffer->length = 0;
    buffer->position = 0;
}

DataBuffer* obtainDataBuffer(DataBuffer* buffers, int32_t numBuffers, uint32_t forSize) {
    if (!QUV_CHECK(buffers && numBuffers > 0 && forSize > 0)) return nullptr;
    DataBuffer* best = nullptr;
    for (int32_t i = 0; i < numBuffers && buffers[i].capacity != 0; ++i) {
        DataBuffer& b = buffers[i];
        if (!b.inUse && b.capacity >= forSize && (!best || b.capacity < best->capacity)) best = &b;
    }
    if (best) {
        best->inUse = true;
        best->length = 0;
        best->position = 0;
        return best;
    }
    DataBuffer* candidate = nullptr;
    for (int32_t i = 0; i < numBuffers; ++i) {
        DataBuffer& b = buffers[i];
        if (b.inUse) continue;
        if (!candidate || (b.capacity != 0 && b.capacity < candidate->capacity)) candidate = &b;
    }
    if (!candidate) return nullptr;
    uint32_t oldCapacity = candidate->capacity;
    if (!candidate->reallocBuffer(forSize + 256)) {
        QUV_LOG_ERROR("Fail to enlarge GSProtocol data buffer from '%d' to '%d' bytes\n", (int)oldCapacity,
                      (int)(forSize + 256));
        return nullptr;
    }
    return candidate;
}

void freeRequest(GSRequest* request) {
    if (request == gAnnounced) gAnnounced = nullptr;
    QUV_ASSERT(gAPI);
    if (gAPI) gAPI->releaseRequest(request);
    releaseBuffer(request->requestData);
    if (request->responseData) {
        releaseBuffer(request->responseData);
        if (request->responseData->capacity > kResponseBufferSize) request->responseData->freeStorage();
    }
    GSQueue* queue = request->queue;
    int index = queue ? findInQueue(queue, request) : -1;
    bool finded = index >= 0;
    QUV_ASSERT(finded);
    if (finded) {
        memmove(queue->requests + index, queue->requests + index + 1,
                (queue->numRequests - index - 1) * sizeof(GSRequest*));
        --queue->numRequests;
    }
    delete request;
}

void destroyQueue(GSQueue* queue) {
    int index = findQueue(queue);
    if (index < 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gQueues.find(queue) >= 0");
        return;
    }
    while (queue->numRequests > 0) freeRequest(queue->requests[0]);
    delete[] queue->requests;
    for (int32_t i = 0; i < queue->numBuffers; ++i) queue->buffers[i].freeStorage();
    delete[] queue->buffers;
    gQueues.removeAtSwap(static_cast<unsigned>(index));
    if (queue == gDefaultQueue) gDefaultQueue = nullptr;
    delete queue;
}

// Event 80 for every listener, then the request's own completion. The completion is
// taken from the request first, so a listener that cancels the request meanwhile cannot
// have it called twice.
void postFinished(GSRequest* request, GSResponseInfo& info) {
    GSCompletion done = std::move(request->onFinished);
    request->onFinished = nullptr;
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    if (done) done(info);
}

void notifyCancelled(GSRequest* request) {
    if (!QUV_CHECK(request)) return;
    if (!gAPI) return;
    gAPI->cancelRequest(request);
    GSResponseInfo info;
    info.request = request;
    info.queue = request->queue;
    info.url = request->url.c_str();
    info.status = sCancelled;
    info.networkCode = -1;
    postFinished(request, info);
}

bool resetRequest(GSRequest* request) {
    if (!findRequest(request)) {
        QUV_LOG_ERROR("Fail to remove request, it's not exists!\n");
        return false;
    }
    if (!QUV_CHECK(request->running && gAPI)) return false;
    request->running = false;
    request->overtime = false;
    gAPI->releaseRequest(request);
    request->requestData->position = 0;
    request->responseData->position = 0;
    float u = static_cast<float>(quv_random::defaultGenerator().below(10001)) / 10000.0f;
    if (request->attempts >= 3) {
        request->startDelay = 2.0f + 3.0f * u;
    } else if (request->attempts == 2) {
        request->startDelay = 1.0f + u;
    } else {
        request->startDelay = 0.005f + 0.995f * u;
    }
    return true;
}

bool finishRequest(GSRequest* request, int result, int httpCode, const char* errorText, int networkCode) {
    gs_protocol::Response& answer = getSharedResponse();
    answer.Clear();
    GSResponseInfo info;
    info.request = request;
    info.queue = request->queue;
    info.url = request->url.c_str();
    info.status = sNotFinished;
    info.networkCode = networkCode;
    if (request->timings.valid) info.timings = request->timings;

    const DataBuffer* response = request->responseData;
    const uint8_t* raw = response && response->length > 0 ? response->data : nullptr;
    uint32_t rawSize = raw ? response->length : 0;

    if (result != nrOK) {
        if (errorText) {
            QUV_LOG_WARNING("Request to url '%s' returned network error with result '%s' and msg '%s'!\n",
                            request->url.c_str(), networkResultText(result), errorText);
        }
        if (request->attempts < request->queue->maxAttempts) {
            info.attempt = request->attempts;
            EventManager::instance()->sendEvent(EVENT_GS_REQUEST_RETRIED, &info);
            QUV_LOG_INFO("Try to retry request after network Error has occurred...\n");
            GSConnectionState state;
            state.url = request->url.c_str();
            EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &state);
            // A listener may have cancelled or freed the request: it is not tried again.
            if (gAnnounced != request || gAnnouncedDropped) return false;
            if (resetRequest(request)) return false;
        }
        info.errorCode = -101;
        info.errorTitle = "Error";
        if (result == nrTimeout) {
            info.status = sConnectionTimeout;
            info.errorMessage = "Operation timeout";
        } else {
            info.status = sConnectionError;
            info.errorMessage = "Connection error";
        }
    } else {
        detail::AnswerFacts facts;
        detail::readAnswer(httpCode, raw, rawSize, info, facts);
        if (facts.hasServerTime && gAPI) adoptServerTime(facts.serverTime, gAPI->getRequestTime(request));
        if (facts.hasDebug) gDebug = facts.debug;
    }

    postFinished(request, info);
    detail::releaseAnswer(info);
    return true;
}

void Listener::onRequestFinished(GSRequest* request, int result, int httpCode, const char* errorText,
                                 int networkCode) {
    GSQueue* queue = findRequest(request);
    if (!queue) {
        QUV_ASSERT(!"onRequestFinished failed, request is not exists!");
        return;
    }
    // Listeners of the announcement may cancel the request: it is freed here, once.
    GSRequest* const outer = gAnnounced;
    const bool outerDropped = gAnnouncedDropped;
    gAnnounced = request;
    gAnnouncedDropped = false;
    const bool finished = finishRequest(request, result, httpCode, errorText, networkCode);
    const bool stillHere = gAnnounced == request;
    const bool dropped = gAnnouncedDropped;
    gAnnounced = outer;
    gAnnouncedDropped = outerDropped;
    if (stillHere && (finished || dropped)) freeRequest(request);
    if (findQueue(queue) >= 0 && queue->numRequests == 0) {
        EventManager::instance()->sendEvent(EVENT_GS_QUEUE_EMPTY, queue);
        if (queue->removeWhenEmpty && findQueue(queue) >= 0) destroyQueue(queue);
    }
}

}  // namespace

namespace detail {

void readAnswer(int httpCode, const uint8_t* raw, uint32_t rawSize, GSResponseInfo& info, AnswerFacts& facts) {
    gs_protocol::Response& answer = getSharedResponse();
    answer.Clear();
    facts = AnswerFacts();
    bool parsed = false;
    if ((httpCode == 200 || httpCode == 500) && raw) {
        // Whole-buffer parse: malformed bytes, trailing bytes or a missing required part fail.
        try {
            parsed = answer.ParseFromArray(raw, static_cast<int>(rawSize));
        } catch (const std::exception& e) {
            QUV_LOG_ERROR("Fail to parse answer from url '%s': %s\n", info.url, e.what());
            parsed = false;
        }
    }
    if (!parsed) {
        info.status = sFailed;
        info.errorTitle = "Error";
        if (httpCode == 503) {
            info.errorCode = 503;
            info.errorMessage = "Service unavailable";
        } else {
            info.errorCode = -100;
            info.errorMessage = "Invalid response";
        }
        info.data = raw;
        info.dataSize = raw ? rawSize : 0;
        QUV_LOG_WARNING("Request to url '%s' returned server error code '%d', couldn't parse response!\n", info.url,
                        httpCode);
        return;
    }
    if (answer.success()) {
        info.status = sCompleted;
        if (answer.has_body() && !answer.body().empty()) {
            info.data = reinterpret_cast<const uint8_t*>(answer.body().data());
            info.dataSize = static_cast<uint32_t>(answer.body().size());
            if (isPlistBody(info.data, info.dataSize)) info.info = parseAnswerInfo(info.data, info.dataSize);
        }
    } else {
        info.status = sFailed;
        if (answer.has_error()) {
            const gs_protocol::Error& e = answer.error();
            info.errorCode = e.code();
            info.errorTitle = e.title().c_str();
            info.errorMessage = e.message().c_str();
            QUV_LOG_WARNING("Request to url '%s' returned error with code: %s (code: %d) - %s\n", info.url,
                            info.errorTitle, info.errorCode, info.errorMessage);
            if (e.has_trace()) QUV_LOG_WARNING("trace for error:\n%s\n", e.trace().c_str());
        } else {
            info.errorCode = -1;
            info.errorTitle = "Error";
            info.errorMessage = "Unknown error";
        }
    }
    facts.hasServerTime = answer.has_server_time();
    facts.serverTime = answer.server_time();
    facts.hasDebug = answer.has_debug();
    facts.debug = answer.debug();
}

void releaseAnswer(GSResponseInfo& info) {
    releaseAnswerInfo(info.info);
    info.info = nullptr;
}

}  // namespace detail

bool init() {
    if (gInited) return true;
    const simple_string<512>& url = network_settings::get().serverUrl;
    if (url.empty()) QUV_ASSERT_AT(__FILE__, __LINE__, "!gServerURL.empty()");
    setServerURL(url);
    if (!initClientInfo()) {
        QUV_LOG_ERROR("Fail to initialize GSProtocol. Coudn't fill client info!\n");
        return false;
    }
    gAPI = NetworkAPI::create(&gListener);
    if (!gAPI) return false;
    EventManager* events = EventManager::instance();
    events->registerCallback(EVENT_ACCOUNT_AUTHENTICATED, onEvent);
    events->registerCallback(EVENT_DEFINITIONS_ANSWERED, onEvent);
    events->registerCallback(EVENT_LANGUAGE_CHANGED, onEvent);
    if (QUV_CHECK(gDefaultManager)) gDefaultManager->addHandler(startRequest, 0);
    detail::initServerTime();
    gInited = true;
    gDefaultQueue = createQueue(16, 15, 1);
    if (!gDefaultQueue) {
        QUV_LOG_ERROR("Fail to create default GS queue!\n");
        shutdown();
        return false;
    }
    return true;
}

void shutdown() {
    if (!gInited) return;
    vary::removeHandler(startRequest);
    EventManager* events = EventManager::instance();
    events->unregisterListener(EVENT_DEFINITIONS_ANSWERED, nullptr, onEvent);
    events->unregisterListener(EVENT_ACCOUNT_AUTHENTICATED, nullptr, onEvent);
    events->unregisterListener(EVENT_LANGUAGE_CHANGED, nullptr, onEvent);
    while (gQueues.size() > 0) destroyQueue(gQueues[0]);
    gDefaultQueue = nullptr;
    NetworkAPI::destroy(gAPI);
    gAPI = nullptr;
    detail::clearEnvelope();
    detail::shutdownServerTime();
    gDebug = false;
    gInited = false;
}

GSQueue* createQueue(uint32_t capacity, int32_t timeout, int32_t maxAttempts) {
    if (capacity == 0 || capacity > kMaxQueueCapacity || timeout <= 0) {
        QUV_LOG_ERROR("Couldn't create GS queue because params are invalid: capacity([1..32]) = %u, timeout(>0) = %d)!\n",
                      capacity, timeout);
        return GS_QUEUE_INVALID;
    }
    if (!gQueues.canAdd()) {
        QUV_LOG_ERROR("Couldn't create GS queue because limit is reached (%d)!\n", (int)kMaxQueues);
        return GS_QUEUE_INVALID;
    }
    GSQueue* queue = new GSQueue();
    queue->requests = new GSRequest*[capacity]();
    queue->buffers = new DataBuffer[2 * capacity]();
    queue->capacity = capacity;
    queue->timeout = timeout;
    queue->numBuffers = static_cast<int32_t>(2 * capacity);
    queue->maxAttempts = maxAttempts;
    gQueues.add(queue);
    return queue;
}

GSQueue* getDefaultQueue() { return gDefaultQueue; }
bool hasQueue(GSQueue* queue) { return queue && findQueue(queue) >= 0; }
bool isDebug() { return gDebug; }

bool removeQueue(GSQueue* queue) {
    if (!hasQueue(queue)) {
        QUV_LOG_ERROR("Couldn't remove GS queue, because it does not exists!\n");
        return false;
    }
    queue->removed = true;
    return true;
}

bool cancelQueue(GSQueue* queue) {
    if (!hasQueue(queue)) {
        QUV_LOG_ERROR("Couldn't cancel GS queue, because it does not exists!\n");
        return false;
    }
    while (hasQueue(queue) && queue->numRequests > 0) {
        GSRequest* request = queue->requests[0];
        notifyCancelled(request);
        if (findInQueue(queue, request) >= 0) freeRequest(request);
    }
    return true;
}

void setRequestHook(RequestHook hook) { gRequestHook = hook; }

GSRequest* makeRequestImpl(const char* actionOrURL, const gs_protocol::KeyValues& params, GSQueue* queue,
                           GSCompletion onFinished) {
    if (gRequestHook && actionOrURL) {
        if (GSRequest* local = gRequestHook(actionOrURL, params, queue)) {
            local->onFinished = std::move(onFinished);
            return local;
        }
    }
    simple_string<512> url;
    if (!constructURL(url, actionOrURL)) return GS_HANDLE_INVALID;
    if (!hasQueue(queue)) {
        QUV_LOG_ERROR("Couldn't make GS request, because queue does not exists!\n");
        return GS_HANDLE_INVALID;
    }
    if (queue->numRequests >= queue->capacity) {
        QUV_LOG_ERROR("Couldn't make GS request because requests limit in queue was reached (%u)!\n", queue->capacity);
        for (uint32_t i = 0; i < queue->numRequests; ++i)
            QUV_LOG_WARNING("request %u: %s\n", i, queue->requests[i]->url.c_str());
        return GS_HANDLE_INVALID;
    }
    if (!fillRequestBuffers(url.c_str(), params)) {
        QUV_LOG_ERROR("Couldn't fill GS request info, url is '%s'\n", url.c_str());
        return GS_HANDLE_INVALID;
    }
    if (!gAPI) return GS_HANDLE_INVALID;

    GSRequest* request = new GSRequest();
    request->url = url;
    request->queue = queue;
    request->onFinished = std::move(onFinished);
    const gs_protocol::Request& envelope = getSharedRequest();
    int size = gAPI->calcMessageSize(envelope);
    bool ok = false;
    request->requestData = obtainDataBuffer(queue->buffers, queue->numBuffers, static_cast<uint32_t>(size));
    if (!request->requestData) {
        QUV_LOG_ERROR("Couldn't make GS request because no free buffer for read found!\n");
    } else if (!(request->responseData = obtainDataBuffer(queue->buffers, queue->numBuffers, kResponseBufferSize))) {
        releaseBuffer(request->requestData);
        QUV_LOG_ERROR("Couldn't make GS request because no free buffer for write found!\n");
    } else if (!gAPI->serializeMessage(envelope, *request->requestData)) {
        releaseBuffer(request->requestData);
        releaseBuffer(request->responseData);
        QUV_LOG_ERROR("Couldn't make GS request because Request serialization was failed!\n");
    } else {
        ok = true;
    }
    if (!ok) {
        QUV_LOG_ERROR("Couldn't fill GS request buffers, url is '%s'\n", url.c_str());
        delete request;
        return GS_HANDLE_INVALID;
    }
    queue->requests[queue->numRequests++] = request;
    return request;
}

bool cancelRequest(GSRequest* request) {
    GSQueue* queue = findRequest(request);
    if (!queue) {
        QUV_LOG_ERROR("Couldn't cancel GS request because it not exists!\n");
        return false;
    }
    notifyCancelled(request);
    if (findInQueue(queue, request) >= 0) {
        if (request == gAnnounced) gAnnouncedDropped = true;
        else freeRequest(request);
    }
    return true;
}

void startRequest(float dt) {
    for (unsigned i = 0; i < gQueues.size();) {
        if (gQueues[i]->removed) {
            destroyQueue(gQueues[i]);
            i = 0;
        } else {
            ++i;
        }
    }
    if (gAPI) gAPI->update(dt);

    int64_t now = localSeconds();
    for (unsigned q = 0; q < gQueues.size(); ++q) {
        GSQueue* queue = gQueues[q];
        for (uint32_t k = 0; k < queue->numRequests;) {
            GSRequest* request = queue->requests[k];
            if (request->running) {
                if (queue->maxRunningTime > 0 && !request->overtime && now - request->startTime > queue->maxRunningTime) {
                    // Announced once per attempt: the connection looks slow.
                    request->overtime = true;
                    GSConnectionState state;
                    state.url = request->url.c_str();
                    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &state);
                }
                ++k;
                continue;
            }
            if (k > 0 && !queue->parallel) break;
            // A request without delay starts now, even in a frame of zero length.
            if (request->startDelay > 0.0f && request->startDelay >= dt) {
                request->startDelay -= dt;
                ++k;
                continue;
            }
            QUV_ASSERT(request && request->queue != NULL);
            if (!gAPI || !gAPI->createRequest(request)) {
                if (gAPI) QUV_LOG_ERROR("Couldn't start GS request because API init failed, url is '%s'!\n", request->url.c_str());
                notifyCancelled(request);
                if (findInQueue(queue, request) >= 0) freeRequest(request);
                continue;
            }
            ++request->attempts;
            request->running = true;
            request->startTime = now;
            request->startDelay = 0.0f;
            ++k;
        }
    }
}

}  // namespace GSProtocol
