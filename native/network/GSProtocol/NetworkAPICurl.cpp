#include "network/GSProtocol/private/NetworkAPICurl.h"

#include <curl/curl.h>

#include <algorithm>

#include "core/prerequisites.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"

NetworkAPICurl::~NetworkAPICurl() {
    EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, this);
    // The request client released every request before; anything left is abandoned.
    for (AsyncRequest* ar : mRunning) {
        if (ar->request) ar->request->api = nullptr;
        ar->request = nullptr;
        ar->abandoned.exchange(true);
        dropShare(ar);
    }
    mRunning.clear();
}

bool NetworkAPICurl::init() {
    quv_curl::init();
    return true;
}

void NetworkAPICurl::destroyAsync(AsyncRequest* ar) {
    CURL* handle = ar->handle.exchange(nullptr);
    if (handle) quv_curl::freeHandle(handle);
    if (ar->headers) curl_slist_free_all(ar->headers);
    delete ar->result;
    delete ar;
}

void NetworkAPICurl::dropShare(AsyncRequest* ar) {
    if (ar->owners.fetch_sub(1) == 1) destroyAsync(ar);
}

#define SETOPT(h, opt, value)                                                                                        \
    do {                                                                                                             \
        CURLcode res_ = curl_easy_setopt((h), (opt), (value));                                                       \
        if (res_ != CURLE_OK) {                                                                                      \
            QUV_CURL_LOG_SETOPT_FAILURE((unsigned)(opt), (int)res_);                                   \
            ok = false;                                                                                              \
        }                                                                                                            \
    } while (0)

bool NetworkAPICurl::createRequest(GSRequest* request) {
    if (!QUV_CHECK(request && !request->api)) return false;
    AsyncRequest* ar = new AsyncRequest();
    const DataBuffer* body = request->requestData;
    if (body && body->data && body->length > 0) {
        ar->body.setData(body->data, body->length);
    } else {
        QUV_ASSERT_AT(__FILE__, __LINE__, "hasFlag(fSafeMode)");  // sent with an empty body
    }
    ar->url = request->url;
    ar->request = request;

    CURL* h = quv_curl::obtainHandle();
    if (!h) {
        destroyAsync(ar);
        return false;
    }
    ar->handle.exchange(h);
    ar->headers = curl_slist_append(ar->headers, "Content-Type:application/octet-stream");
    ar->headers = curl_slist_append(ar->headers, "Expect:");

    bool ok = true;
    long timeout = request->queue ? request->queue->timeout : 0;
    SETOPT(h, CURLOPT_POST, 1L);
    // The size is given explicitly: the body is binary and may hold zero bytes.
    SETOPT(h, CURLOPT_POSTFIELDS, ar->body.getSize() ? (const char*)ar->body.getData() : "");
    SETOPT(h, CURLOPT_POSTFIELDSIZE, (long)ar->body.getSize());
    SETOPT(h, CURLOPT_URL, ar->url.c_str());
    SETOPT(h, CURLOPT_USERAGENT, "quv");
    SETOPT(h, CURLOPT_HTTPHEADER, ar->headers);
    SETOPT(h, CURLOPT_TIMEOUT, timeout);
    SETOPT(h, CURLOPT_CONNECTTIMEOUT, timeout);
    SETOPT(h, CURLOPT_FOLLOWLOCATION, 1L);  // to https only: the pool's default for every handle
    SETOPT(h, CURLOPT_POSTREDIR, (long)CURL_REDIR_POST_ALL);
    if (!ok) {
        destroyAsync(ar);
        return false;
    }

    request->api = ar;
    ar->owners.fetch_add(1);  // the worker's share
    ar->task = task::create(workerBody, ar, "quv_curl");
    if (!ar->task) {
        QUV_LOG_ERROR("Couldn't add Request to perform, fail create async request! Url is '%s'.\n", ar->url.c_str());
        request->api = nullptr;
        destroyAsync(ar);
        return false;
    }
    mRunning.push_back(ar);
    return true;
}

bool NetworkAPICurl::cancelRequest(GSRequest* request) {
    if (!QUV_CHECK(request)) return false;
    AsyncRequest* ar = static_cast<AsyncRequest*>(request->api);
    if (!ar) return false;
    ar->cancelled.exchange(true);
    return true;
}

bool NetworkAPICurl::releaseRequest(GSRequest* request) {
    if (!QUV_CHECK(request)) return false;
    AsyncRequest* ar = static_cast<AsyncRequest*>(request->api);
    if (!ar) return false;
    request->api = nullptr;
    ar->request = nullptr;
    mRunning.erase(std::remove(mRunning.begin(), mRunning.end(), ar), mRunning.end());
    ar->abandoned.exchange(true);
    dropShare(ar);
    return true;
}

void NetworkAPICurl::onEvent(uint8_t id, void* data) {
    if (id != EVENT_TASK_FINISHED || !data) return;
    const task::FinishedTaskInfo* info = static_cast<const task::FinishedTaskInfo*>(data);
    for (AsyncRequest* ar : mRunning) {
        if (ar->task == info->task) {
            ar->task = nullptr;
            ar->finished = true;
            return;
        }
    }
}

void NetworkAPICurl::update(float) {
    for (size_t i = 0; i < mRunning.size();) {
        AsyncRequest* ar = mRunning[i];
        if (!ar->finished) {
            ++i;
            continue;
        }
        mRunning.erase(mRunning.begin() + static_cast<long>(i));
        if (ar->cancelled.load() || !mListener || !ar->result || !ar->request) continue;
        CURL* h = ar->handle.load();
        long httpCode = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpCode);
        int curlCode = ar->result->curlCode;
        int result = networkResultFromCurl(curlCode);
        const char* errorText = result == nrOK ? "" : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        GSRequest* request = ar->request;
        quv_curl::getTimings(h, request->timings);
        if (request->responseData) {
            MemoryBuffer& answer = ar->result->answer;
            uint32_t received = answer.getPosition();
            uint32_t capacity = answer.getSize();
            request->responseData->adopt(static_cast<uint8_t*>(answer.detach()), capacity, received);
        }
        // The listener may release the request (and so free `ar`); nothing is read after.
        mListener->onRequestFinished(request, result, static_cast<int>(httpCode), errorText, curlCode);
    }
}

double NetworkAPICurl::getRequestTime(GSRequest* request) {
    if (!QUV_CHECK(request && request->api)) return 0.0;
    AsyncRequest* ar = static_cast<AsyncRequest*>(request->api);
    if (!QUV_CHECK(ar->finished)) return 0.0;
    CURL* h = ar->handle.load();
    double t = 0.0;
    if (!h || curl_easy_getinfo(h, CURLINFO_STARTTRANSFER_TIME, &t) != CURLE_OK) return 0.0;
    return t;
}

size_t NetworkAPICurl::writeAnswer(char* data, size_t size, size_t count, void* userData) {
    AsyncResult* result = static_cast<AsyncResult*>(userData);
    if (!result || !result->owner) return 0;
    AsyncRequest* ar = result->owner;
    if (ar->cancelled.load() || ar->abandoned.load()) return 0;
    size_t bytes = size * count;
    MemoryBuffer& answer = result->answer;
    if (answer.getSize() == 0) {
        curl_off_t length = -1;
        CURL* h = ar->handle.load();
        if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0) length = 256;
        if (length > 0x7fffffff) length = 0x7fffffff;
        if (!answer.allocate(static_cast<uint32_t>(length))) return 0;
        answer.setFlag(MemoryBuffer::fResizable);
    }
    if (bytes > 0xffffffffu || !answer.write(data, static_cast<uint32_t>(bytes))) return 0;
    return bytes;
}

void* NetworkAPICurl::workerBody(void* userData) {
    AsyncRequest* ar = static_cast<AsyncRequest*>(userData);
    AsyncResult* result = new AsyncResult();
    result->owner = ar;
    CURL* h = ar->handle.load();
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeAnswer);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, result);
    if (!ar->abandoned.load()) result->curlCode = curl_easy_perform(h);
    ar->result = result;
    if (ar->owners.fetch_sub(1) == 1) {
        destroyAsync(ar);
        return nullptr;
    }
    return result;
}
