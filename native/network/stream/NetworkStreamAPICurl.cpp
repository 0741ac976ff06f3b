#include "network/stream/private/NetworkStreamAPICurl.h"

#include "core/prerequisites.h"
#include "core/task.h"
#include "network/stream/curl_library.h"
#include "network/stream/network_stream.h"

NetworkStreamAPICurl::~NetworkStreamAPICurl() {
    for (StreamInfo* si : mStreams) {
        bool workerDone;
        {
            task::ScopedLock lock(si->lock);
            delete si->request;
            si->request = nullptr;
            workerDone = si->finished || !si->task;
            si->abandoned = true;
        }
        // A worker that has already ended (or never started) cannot free the stream any more.
        if (workerDone) freeStream(si);
    }
    mStreams.clear();
}

void NetworkStreamAPICurl::freeStream(StreamInfo* si) {
    // A header list or a handle came from the library, which is open then.
    if (si->headers) quv_curl::library()->slistFreeAll(si->headers);
    if (si->curl) quv_curl::freeHandle(si->curl);
    delete si->request;
    task::deleteCriticalSection(si->lock);
    delete si;
}

NetworkStreamAPI::Request* NetworkStreamAPICurl::createRequest(int type, const char* url, void* userData,
                                                               int64_t resumeOffset, const void* uploadData,
                                                               uint32_t uploadLength) {
    if (!QUV_CHECK(type < Request::numTypes) || type < 0) return nullptr;
    if (!mStreams.canAdd()) {
        QUV_LOG_WARNING("Fail to start download request from url '%s', because max limit reached!\n",
                        network_stream::urlForLog(url ? url : "(null)").c_str());
        return nullptr;
    }
    StreamInfo* si = new StreamInfo();
    si->type = type;
    si->resumeOffset = resumeOffset;
    si->lock = task::createCriticalSection();
    si->request = new Request();
    si->request->type = type;
    si->request->url = url ? url : "";
    si->request->userData = userData;
    if (type == Request::tUpload && uploadData && uploadLength > 0) {
        si->buffer.setFlags(MemoryBuffer::fReadOnly | MemoryBuffer::fSafeMode);
        if (!si->buffer.setData(uploadData, uploadLength)) {
            freeStream(si);
            return nullptr;
        }
    }
    mStreams.add(si);
    if (!mHeld && !startStream(si)) {
        mStreams.removeAt(mStreams.size() - 1);
        freeStream(si);
        return nullptr;
    }
    return si->request;
}

bool NetworkStreamAPICurl::startStream(StreamInfo* si) {
    if (!(si->curl = quv_curl::obtainHandle())) return false;
    if (si->type == Request::tDownload && si->resumeOffset > 0) {
        char range[64];
        snprintf(range, sizeof(range), "Range:bytes=%ld-", static_cast<long>(si->resumeOffset));
        si->headers = quv_curl::library()->slistAppend(nullptr, range);
    }
    return setupCurl(si) && (si->task = task::create(workerBody, si, "quv_curl_stream")) != nullptr;
}

#define STREAM_SETOPT(h, opt, value)                                                                              \
    do {                                                                                                          \
        CURLcode res_ = setopt((h), (opt), (value));                                                              \
        if (res_ != CURLE_OK) {                                                                                   \
            QUV_CURL_LOG_SETOPT_FAILURE((unsigned)(opt), (int)res_);                                   \
            return false;                                                                                         \
        }                                                                                                         \
    } while (0)

bool NetworkStreamAPICurl::setupCurl(StreamInfo* si) {
    if (!QUV_CHECK(si && si->curl && si->request)) return false;
    CURL* h = si->curl;
    const auto setopt = quv_curl::library()->easySetopt;
    bool download = si->type == Request::tDownload;
    bool upload = si->type == Request::tUpload;
    curl_off_t limit = static_cast<curl_off_t>(mSpeedLimit);
    STREAM_SETOPT(h, CURLOPT_URL, si->request->url.c_str());
    STREAM_SETOPT(h, CURLOPT_HTTPHEADER, si->headers);
    STREAM_SETOPT(h, CURLOPT_POST, upload ? 1L : 0L);
    STREAM_SETOPT(h, CURLOPT_WRITEFUNCTION, download ? transfer : nullptr);
    STREAM_SETOPT(h, CURLOPT_WRITEDATA, download ? si : nullptr);
    STREAM_SETOPT(h, CURLOPT_NOBODY, si->type == Request::tSizeQuery ? 1L : 0L);
    STREAM_SETOPT(h, CURLOPT_READFUNCTION, upload ? transfer : nullptr);
    STREAM_SETOPT(h, CURLOPT_READDATA, upload ? si : nullptr);
    STREAM_SETOPT(h, CURLOPT_UPLOAD, upload ? 1L : 0L);
    STREAM_SETOPT(h, CURLOPT_XFERINFOFUNCTION, abortCheck);
    STREAM_SETOPT(h, CURLOPT_XFERINFODATA, si);
    STREAM_SETOPT(h, CURLOPT_TIMEOUT, 300L);
    STREAM_SETOPT(h, CURLOPT_CONNECTTIMEOUT, 10L);
    STREAM_SETOPT(h, CURLOPT_LOW_SPEED_TIME, 300L);
    STREAM_SETOPT(h, CURLOPT_LOW_SPEED_LIMIT, 100L);
    STREAM_SETOPT(h, CURLOPT_MAX_RECV_SPEED_LARGE, limit);
    STREAM_SETOPT(h, CURLOPT_MAX_SEND_SPEED_LARGE, limit);
    STREAM_SETOPT(h, CURLOPT_NOPROGRESS, 0L);
    return true;
}

bool NetworkStreamAPICurl::cancelRequest(Request* request) {
    if (!QUV_CHECK(request)) return false;
    for (StreamInfo* si : mStreams) {
        if (si->request == request) {
            task::ScopedLock lock(si->lock);
            si->cancelled = true;
            return true;
        }
    }
    QUV_LOG_WARNING("Fail to cancel stream request to url '%s', because it is not found!\n",
                    network_stream::urlForLog(request->url.c_str()).c_str());
    return false;
}

int NetworkStreamAPICurl::abortCheck(void* userData, int64_t, int64_t, int64_t, int64_t) {
    StreamInfo* si = static_cast<StreamInfo*>(userData);
    task::ScopedLock lock(si->lock);
    return si->cancelled || si->abandoned ? -1 : 0;
}

size_t NetworkStreamAPICurl::transfer(char* data, size_t size, size_t count, void* userData) {
    StreamInfo* si = static_cast<StreamInfo*>(userData);
    if (!si) return 0;
    task::ScopedLock lock(si->lock);
    bool upload = si->type == Request::tUpload;
    if (si->cancelled || si->abandoned) return upload ? CURL_READFUNC_ABORT : 0;
    if (si->total == 0) {
        if (upload) {
            si->total = static_cast<int32_t>(si->buffer.getSize());
        } else {
            curl_off_t length = 0;
            if (quv_curl::library()->easyGetinfo(si->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
                si->total = static_cast<int32_t>(length);
        }
    }
    if (!upload && si->httpCode < 0) {
        long httpCode = 0;
        if (quv_curl::library()->easyGetinfo(si->curl, CURLINFO_RESPONSE_CODE, &httpCode) == CURLE_OK)
            si->httpCode = static_cast<int32_t>(httpCode);
    }
    size_t bytes = size * count;
    if (upload) {
        uint32_t left = si->buffer.getSize() - si->buffer.getPosition();
        if (left == 0) return 0;
        uint32_t n = bytes < left ? static_cast<uint32_t>(bytes) : left;
        if (!si->buffer.read(data, n)) return 0;
        si->done += static_cast<int32_t>(n);
        si->freshData = true;
        return n;
    }
    if (bytes > 0xffffffffu || !si->buffer.write(data, static_cast<uint32_t>(bytes))) return 0;
    si->done += static_cast<int32_t>(bytes);
    if (bytes > 0) si->freshData = true;
    return bytes;
}

void* NetworkStreamAPICurl::workerBody(void* userData) {
    StreamInfo* si = static_cast<StreamInfo*>(userData);
    CURL* h;
    {
        task::ScopedLock lock(si->lock);
        h = si->curl;
    }
    const quv_curl::Library& curl = *quv_curl::library();
    CURLcode code = curl.easyPerform(h);
    long httpCode = 0;
    curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &httpCode);
    curl_off_t length = -1;
    if (si->type == Request::tSizeQuery) curl.easyGetinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    bool abandoned;
    {
        // The abandoned check and the finished mark happen under one lock, so exactly
        // one side (this worker or the API's destructor) frees the stream.
        task::ScopedLock lock(si->lock);
        abandoned = si->abandoned;
        if (!abandoned) {
            if (si->type == Request::tSizeQuery) si->total = static_cast<int32_t>(length);
            si->result = networkResultFromCurl(code);
            si->httpCode = static_cast<int32_t>(httpCode);
            si->curlCode = static_cast<int32_t>(code);
            si->finished = true;
        }
    }
    if (abandoned) freeStream(si);
    return nullptr;
}

void NetworkStreamAPICurl::update(float) {
    for (unsigned i = 0; i < mStreams.size();) {
        StreamInfo* si = mStreams[i];
        if (!si->task) {
            if (mHeld) {
                ++i;
                continue;
            }
            // Held until now: a stream cancelled meanwhile goes without a word, one that
            // cannot start ends as failed.
            if (!si->cancelled && startStream(si)) {
                ++i;
                continue;
            }
            if (!si->cancelled) {
                QUV_LOG_ERROR("Fail to start stream request to url '%s'!\n",
                              network_stream::urlForLog(si->request->url.c_str()).c_str());
                mListener->onFinished(si->request, nrInternalError, 0, networkResultText(nrInternalError), -1);
            }
            mStreams.removeAt(i);
            freeStream(si);
            continue;
        }
        bool remove = false;
        {
            task::ScopedLock lock(si->lock);
            if (si->freshData) {
                si->freshData = false;
                si->request->httpCode = si->httpCode;
                if (si->type == Request::tUpload) {
                    mListener->onData(si->request, nullptr, 0);
                } else {
                    mListener->onData(si->request, si->buffer.getData(), si->buffer.getPosition());
                    si->buffer.setPosition(0);
                }
                if (!si->cancelled) mListener->onProgress(si->request, si->done, si->total);
            }
            if (si->finished) {
                if (!si->cancelled) {
                    si->request->httpCode = si->httpCode;
                    if (si->type == Request::tSizeQuery) mListener->onProgress(si->request, 0, si->total);
                    quv_curl::getTimings(si->curl, si->request->timings);
                    const char* text = si->result == nrOK ? "" : quv_curl::errorText(si->curlCode);
                    mListener->onFinished(si->request, si->result, si->httpCode, text, si->curlCode);
                }
                remove = true;
            }
        }
        if (remove) {
            mStreams.removeAt(i);
            freeStream(si);
        } else {
            ++i;
        }
    }
}
