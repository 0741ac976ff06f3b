#include "network/GSProtocol/private/NetworkAPICurl.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/stream/curl_library.h"

NetworkAPICurl::~NetworkAPICurl() {
    EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, this);
    if (mWorker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStop = true;
        }
        mCurl->multiWakeup(mMulti);
        mWorker.join();
    }
    // The worker is gone: its shares go with the handles it held.
    for (std::vector<AsyncRequest*>* list : {&mIncoming, &mTransfers}) {
        for (AsyncRequest* ar : *list) {
            if (ar->inMulti) mCurl->multiRemoveHandle(mMulti, ar->handle);
            ar->inMulti = false;
            if (--ar->owners == 0) destroyAsync(ar);
        }
        list->clear();
    }
    // The request client released every request before; anything left is abandoned.
    for (AsyncRequest* ar : mRunning) {
        if (ar->request) ar->request->api = nullptr;
        ar->request = nullptr;
        ar->abandoned.store(true);
        if (--ar->owners == 0) destroyAsync(ar);
    }
    mRunning.clear();
    if (mMulti) mCurl->multiCleanup(mMulti);
}

// The multi and its worker wait for the first request: nothing of libcurl is needed
// before then.
bool NetworkAPICurl::init() { return quv_curl::init(); }

bool NetworkAPICurl::startWorker() {
    if (mWorker.joinable()) return true;
    mCurl = quv_curl::library();
    if (!mCurl) return false;
    if (!mMulti && !(mMulti = mCurl->multiInit())) {
        QUV_LOG_ERROR("Fail to create the curl multi handle!\n");
        return false;
    }
    // Connections stay open for the next requests of a parallel queue as well.
    mCurl->multiSetopt(mMulti, CURLMOPT_MAXCONNECTS, 64L);
    mWorker = std::thread([this] { workerLoop(); });
    return true;
}

void NetworkAPICurl::destroyAsync(AsyncRequest* ar) {
    if (ar->handle) quv_curl::freeHandle(ar->handle);
    // A header list came from the library, which is open then.
    if (ar->headers) quv_curl::library()->slistFreeAll(ar->headers);
    delete ar;
}

namespace {
constexpr long kMaxIdleConnectionSeconds = 4;
}  // namespace

#define SETOPT(h, opt, value)                                                                                        \
    do {                                                                                                             \
        CURLcode res_ = mCurl->easySetopt((h), (opt), (value));                                                      \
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
    ar->handle = h;
    // The handle opened libcurl; the worker starts with the first request.
    if (!startWorker()) {
        QUV_LOG_ERROR("Couldn't add Request to perform, no transfer worker! Url is '%s'.\n", ar->url.c_str());
        destroyAsync(ar);
        return false;
    }
    ar->headers = mCurl->slistAppend(ar->headers, "Content-Type:application/octet-stream");
    ar->headers = mCurl->slistAppend(ar->headers, "Expect:");

    bool ok = true;
    long timeout = request->queue ? request->queue->timeout : 0;
    SETOPT(h, CURLOPT_POST, 1L);
    // The size is given explicitly: the body is binary and may hold zero bytes.
    SETOPT(h, CURLOPT_POSTFIELDS, ar->body.getSize() ? (const char*)ar->body.getData() : "");
    SETOPT(h, CURLOPT_POSTFIELDSIZE, (long)ar->body.getSize());
    // When a kept-alive connection closes before any answer byte, libcurl would post the
    // request once more on a fresh connection, a send the request client never counted:
    // a second send without an answer in between is refused, the transfer fails, and the
    // request client decides (redirects come after an answer and go on).
    // Such a resend follows most often from a connection the server closed while it lay
    // idle (libcurl takes the server's closing TLS record for a live connection): one idle
    // longer than this is not reused. It stays below the keep-alive of common servers (the
    // test server's is 5 s).
    SETOPT(h, CURLOPT_MAXAGE_CONN, kMaxIdleConnectionSeconds);
    SETOPT(h, CURLOPT_PREREQFUNCTION, beforeSend);
    SETOPT(h, CURLOPT_PREREQDATA, ar);
    SETOPT(h, CURLOPT_HEADERFUNCTION, noteAnswer);
    SETOPT(h, CURLOPT_HEADERDATA, ar);
    SETOPT(h, CURLOPT_URL, ar->url.c_str());
    SETOPT(h, CURLOPT_USERAGENT, "quv");
    SETOPT(h, CURLOPT_HTTPHEADER, ar->headers);
    SETOPT(h, CURLOPT_TIMEOUT, timeout);
    SETOPT(h, CURLOPT_CONNECTTIMEOUT, timeout);
    SETOPT(h, CURLOPT_FOLLOWLOCATION, 1L);  // to https only: the pool's default for every handle
    SETOPT(h, CURLOPT_POSTREDIR, (long)CURL_REDIR_POST_ALL);
    SETOPT(h, CURLOPT_WRITEFUNCTION, writeAnswer);
    SETOPT(h, CURLOPT_WRITEDATA, ar);
    SETOPT(h, CURLOPT_PRIVATE, ar);
    if (!ok) {
        destroyAsync(ar);
        return false;
    }

    request->api = ar;
    {
        std::lock_guard<std::mutex> lock(mLock);
        ar->owners = 2;  // the worker's share
        mIncoming.push_back(ar);
    }
    mCurl->multiWakeup(mMulti);
    mRunning.push_back(ar);
    return true;
}

bool NetworkAPICurl::cancelRequest(GSRequest* request) {
    if (!QUV_CHECK(request)) return false;
    AsyncRequest* ar = static_cast<AsyncRequest*>(request->api);
    if (!ar) return false;
    ar->cancelled.store(true);
    return true;
}

bool NetworkAPICurl::releaseRequest(GSRequest* request) {
    if (!QUV_CHECK(request)) return false;
    AsyncRequest* ar = static_cast<AsyncRequest*>(request->api);
    if (!ar) return false;
    request->api = nullptr;
    ar->request = nullptr;
    mRunning.erase(std::remove(mRunning.begin(), mRunning.end(), ar), mRunning.end());
    ar->abandoned.store(true);
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        last = --ar->owners == 0;
        mCheckAbandoned = !last;
    }
    // A transfer still running is taken out of the multi by the worker at once.
    if (last) destroyAsync(ar);
    else mCurl->multiWakeup(mMulti);
    return true;
}

// Nothing to do: transfers no longer run as tasks (the registration stays harmless).
void NetworkAPICurl::onEvent(uint8_t, void*) {}

void NetworkAPICurl::endTransfer(AsyncRequest* ar, int curlCode) {
    if (ar->inMulti) mCurl->multiRemoveHandle(mMulti, ar->handle);
    ar->inMulti = false;
    ar->curlCode = curlCode;
    mTransfers.erase(std::remove(mTransfers.begin(), mTransfers.end(), ar), mTransfers.end());
    if (--ar->owners == 0) {
        destroyAsync(ar);
        return;
    }
    ar->finished.store(true, std::memory_order_release);
}

void NetworkAPICurl::workerLoop() {
    task::setThreadName("quv_curl");
    std::vector<AsyncRequest*> incoming;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (mStop) return;
            incoming.swap(mIncoming);
            for (AsyncRequest* ar : incoming) {
                mTransfers.push_back(ar);
                if (ar->abandoned.load()) {
                    endTransfer(ar, CURLE_ABORTED_BY_CALLBACK);
                } else if (mCurl->multiAddHandle(mMulti, ar->handle) == CURLM_OK) {
                    ar->inMulti = true;
                } else {
                    endTransfer(ar, CURLE_FAILED_INIT);
                }
            }
            incoming.clear();
            if (mCheckAbandoned) {
                mCheckAbandoned = false;
                for (size_t i = mTransfers.size(); i-- > 0;)
                    if (mTransfers[i]->abandoned.load()) endTransfer(mTransfers[i], CURLE_ABORTED_BY_CALLBACK);
            }
        }
        int running = 0;
        mCurl->multiPerform(mMulti, &running);
        int left = 0;
        while (CURLMsg* msg = mCurl->multiInfoRead(mMulti, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* h = msg->easy_handle;
            const int code = msg->data.result;
            AsyncRequest* ar = nullptr;
            mCurl->easyGetinfo(h, CURLINFO_PRIVATE, &ar);
            if (!ar) continue;
            std::lock_guard<std::mutex> lock(mLock);
            endTransfer(ar, code);
        }
        mCurl->multiPoll(mMulti, nullptr, 0, 1000, nullptr);
    }
}

void NetworkAPICurl::update(float) {
    for (size_t i = 0; i < mRunning.size();) {
        AsyncRequest* ar = mRunning[i];
        if (!ar->finished.load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        mRunning.erase(mRunning.begin() + static_cast<long>(i));
        if (ar->cancelled.load() || !mListener || !ar->request) continue;
        CURL* h = ar->handle;
        long httpCode = 0;
        mCurl->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &httpCode);
        int curlCode = ar->curlCode;
        int result = networkResultFromCurl(curlCode);
        const char* errorText = result == nrOK ? "" : quv_curl::errorText(curlCode);
        GSRequest* request = ar->request;
        quv_curl::getTimings(h, request->timings);
        if (request->responseData) {
            MemoryBuffer& answer = ar->answer;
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
    if (!QUV_CHECK(ar->finished.load())) return 0.0;
    double t = 0.0;
    if (!ar->handle || mCurl->easyGetinfo(ar->handle, CURLINFO_STARTTRANSFER_TIME, &t) != CURLE_OK) return 0.0;
    return t;
}

// Worker thread, inside the multi's transfer.
size_t NetworkAPICurl::writeAnswer(char* data, size_t size, size_t count, void* userData) {
    AsyncRequest* ar = static_cast<AsyncRequest*>(userData);
    if (!ar || ar->cancelled.load() || ar->abandoned.load()) return 0;
    size_t bytes = size * count;
    MemoryBuffer& answer = ar->answer;
    if (answer.getSize() == 0) {
        curl_off_t length = -1;
        const auto info = quv_curl::library()->easyGetinfo;
        if (info(ar->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0) length = 256;
        if (length > 0x7fffffff) length = 0x7fffffff;
        if (!answer.allocate(static_cast<uint32_t>(length))) return 0;
        answer.setFlag(MemoryBuffer::fResizable);
    }
    if (bytes > 0xffffffffu || !answer.write(data, static_cast<uint32_t>(bytes))) return 0;
    return bytes;
}

// Worker thread: a request is about to go out on a connection.
int NetworkAPICurl::beforeSend(void* userData, char*, char*, int, int) {
    AsyncRequest* ar = static_cast<AsyncRequest*>(userData);
    if (ar->sends > 0 && !ar->answered) return CURL_PREREQFUNC_ABORT;
    ++ar->sends;
    ar->answered = false;
    return CURL_PREREQFUNC_OK;
}

// Worker thread: a line of the answer's headers; only its arrival matters.
size_t NetworkAPICurl::noteAnswer(char*, size_t size, size_t count, void* userData) {
    static_cast<AsyncRequest*>(userData)->answered = true;
    return size * count;
}
