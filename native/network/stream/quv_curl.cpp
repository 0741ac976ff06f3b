#include "network/stream/quv_curl.h"

#include <algorithm>
#include <vector>

#include "core/prerequisites.h"
#include "core/task.h"
#include "network/network_settings.h"
#include "network/stream/curl_library.h"

const char* networkResultText(int result) {
    static const char* const kTexts[] = {"OK", "Network Error", "Timeout", "Internal Error"};
    return result >= 0 && result < ARR_SZ(kTexts) ? kTexts[result] : "Unknown Error";
}

int networkResultFromCurl(int curlCode) {
    if (curlCode == CURLE_OK) return nrOK;
    return curlCode == CURLE_OPERATION_TIMEDOUT ? nrTimeout : nrNetworkError;
}

void resetNetworkTimings(NetworkTimings& t) {
    t.valid = 0;
    t.lookup = t.connect = t.appConnect = t.preTransfer = t.startTransfer = t.endTransfer = t.total = -1;
    t.download = t.upload = -1;
}

namespace quv_curl {

namespace {

bool gInited = false;
task::CriticalSection* gLock = nullptr;
// The pool lives until the process ends; its lists are never destroyed so that
// handles stay reachable through them to the very end.
std::vector<CURL*>& gFree = *new std::vector<CURL*>();
std::vector<CURL*>& gActive = *new std::vector<CURL*>();

struct LongOpt {
    CURLoption option;
    long value;
};
struct PtrOpt {
    CURLoption option;
    const void* value;
};

// Every handle leaves the pool in this state, whatever its previous user set.
bool resetHandle(const Library& curl, CURL* h) {
    curl.easyReset(h);
    static const PtrOpt kPtrOpts[] = {
        {CURLOPT_URL, nullptr},           {CURLOPT_HTTPHEADER, nullptr},    {CURLOPT_WRITEFUNCTION, nullptr},
        {CURLOPT_WRITEDATA, nullptr},     {CURLOPT_READFUNCTION, nullptr},  {CURLOPT_READDATA, nullptr},
        {CURLOPT_XFERINFOFUNCTION, nullptr}, {CURLOPT_XFERINFODATA, nullptr}, {CURLOPT_POSTFIELDS, nullptr},
        {CURLOPT_USERAGENT, nullptr},     {CURLOPT_PRIVATE, nullptr},
    };
    static const LongOpt kLongOpts[] = {
        {CURLOPT_POST, 0},           {CURLOPT_NOBODY, 0},         {CURLOPT_UPLOAD, 0},
        {CURLOPT_NOPROGRESS, 1},     {CURLOPT_POSTFIELDSIZE, -1}, {CURLOPT_TIMEOUT, 0},
        {CURLOPT_CONNECTTIMEOUT, 0}, {CURLOPT_NOSIGNAL, 1},       {CURLOPT_SSL_VERIFYPEER, 1},
        {CURLOPT_SSL_VERIFYHOST, 2},
    };
    CURLcode res = CURLE_OK;
    unsigned failed = 0;
    for (const PtrOpt& o : kPtrOpts) {
        if ((res = curl.easySetopt(h, o.option, o.value)) != CURLE_OK) {
            failed = o.option;
            break;
        }
    }
    for (unsigned i = 0; res == CURLE_OK && i < sizeof(kLongOpts) / sizeof(kLongOpts[0]); ++i) {
        if ((res = curl.easySetopt(h, kLongOpts[i].option, kLongOpts[i].value)) != CURLE_OK) failed = kLongOpts[i].option;
    }
    // Neither an address from a server answer nor a redirect may leave TLS: a "file://"
    // address would read the device's own files, and the request client re-sends its
    // signed body to a redirect's target.
#if LIBCURL_VERSION_NUM >= 0x075500
    if (res == CURLE_OK && (res = curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, "https")) != CURLE_OK)
        failed = CURLOPT_PROTOCOLS_STR;
    if (res == CURLE_OK && (res = curl.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https")) != CURLE_OK)
        failed = CURLOPT_REDIR_PROTOCOLS_STR;
#else
    if (res == CURLE_OK && (res = curl.easySetopt(h, CURLOPT_PROTOCOLS, (long)CURLPROTO_HTTPS)) != CURLE_OK)
        failed = CURLOPT_PROTOCOLS;
    if (res == CURLE_OK && (res = curl.easySetopt(h, CURLOPT_REDIR_PROTOCOLS, (long)CURLPROTO_HTTPS)) != CURLE_OK)
        failed = CURLOPT_REDIR_PROTOCOLS;
#endif
    const char* caFile = network_settings::get().caFile.c_str();
    if (res == CURLE_OK && *caFile && (res = curl.easySetopt(h, CURLOPT_CAINFO, caFile)) != CURLE_OK)
        failed = CURLOPT_CAINFO;
    if (res != CURLE_OK) {
        QUV_CURL_LOG_SETOPT_FAILURE(failed, res);
        QUV_ASSERT(!"res");
        return false;
    }
    return true;
}

}  // namespace

void logSetoptFailure(const char* file, const char* function, int line, unsigned option, int code) {
    const Library* curl = library();
    quv_log(elError, file, function, line, "curl_easy_setopt '%u' failed with code '%d' and msg: '%s'!\n\n", option,
            code, curl ? curl->easyStrerror(static_cast<CURLcode>(code)) : "");
}

const char* errorText(int code) {
    const Library* curl = library();
    return curl ? curl->easyStrerror(static_cast<CURLcode>(code)) : "CURL library is not loaded";
}

// libcurl itself is opened and initialised by the first handle asked for (library()).
bool init() {
    if (gInited) return true;
    if (!gLock) gLock = task::createCriticalSection();
    if (!gLock) return false;
    gInited = true;
    return true;
}

CURL* obtainHandle() {
    CURL* h = nullptr;
    {
        task::ScopedLock lock(gLock);
        if (!gInited) {
            QUV_LOG_ERROR("Fail to obtain curl handle, because substem is not inited!\n");
            return nullptr;
        }
        if (!gFree.empty()) {
            h = gFree.back();
            gFree.pop_back();
        }
    }
    // Reported once by library(); every transfer asked for then fails.
    const Library* curl = library();
    if (!curl) return nullptr;
    if (!h) {
        h = curl->easyInit();
        if (!h) {
            QUV_LOG_WARNING("Fail to init curl handle!\n");
            return nullptr;
        }
    }
    if (!resetHandle(*curl, h)) {
        curl->easyCleanup(h);
        return nullptr;
    }
    task::ScopedLock lock(gLock);
    gActive.push_back(h);
    return h;
}

void freeHandle(CURL* handle) {
    if (!handle) return;
    // Drop the previous user's options (headers, callbacks, user data) at once, so
    // nothing of theirs can be reached through a handle waiting in the pool.
    if (const Library* curl = library()) curl->easyReset(handle);
    task::ScopedLock lock(gLock);
    auto it = std::find(gActive.begin(), gActive.end(), handle);
    if (it == gActive.end()) {
        QUV_LOG_ERROR("Curl handle is not active, WTF?!\n");
    } else {
        gActive.erase(it);
    }
    gFree.push_back(handle);
}

int numActiveHandles() {
    task::ScopedLock lock(gLock);
    return static_cast<int>(gActive.size());
}

int numFreeHandles() {
    task::ScopedLock lock(gLock);
    return static_cast<int>(gFree.size());
}

bool getTimings(CURL* handle, NetworkTimings& t) {
    t.valid = 0;
    const Library* curl = library();
    if (!curl || !handle) return false;
    double lookup, connect, appConnect, preTransfer, startTransfer, total;
    curl_off_t down, up;
    const auto info = curl->easyGetinfo;
    if (info(handle, CURLINFO_NAMELOOKUP_TIME, &lookup) != CURLE_OK ||
        info(handle, CURLINFO_CONNECT_TIME, &connect) != CURLE_OK ||
        info(handle, CURLINFO_APPCONNECT_TIME, &appConnect) != CURLE_OK ||
        info(handle, CURLINFO_PRETRANSFER_TIME, &preTransfer) != CURLE_OK ||
        info(handle, CURLINFO_STARTTRANSFER_TIME, &startTransfer) != CURLE_OK ||
        info(handle, CURLINFO_TOTAL_TIME, &total) != CURLE_OK ||
        info(handle, CURLINFO_SPEED_DOWNLOAD_T, &down) != CURLE_OK ||
        info(handle, CURLINFO_SPEED_UPLOAD_T, &up) != CURLE_OK) {
        return false;
    }
    t.valid = 1;
    auto ms = [](double seconds) { return static_cast<int32_t>(seconds * 1000.0); };
    // Each phase counts from the end of the last phase that was measured.
    double prev = 0.0;
    if (lookup > 0) {
        t.lookup = ms(lookup - prev);
        prev = lookup;
    }
    if (connect > 0) {
        t.connect = ms(connect - prev);
        prev = connect;
    }
    if (appConnect > 0) {
        t.appConnect = ms(appConnect - prev);
        prev = appConnect;
    }
    if (preTransfer > 0) {
        t.preTransfer = ms(preTransfer - prev);
        prev = preTransfer;
    }
    if (startTransfer > 0) t.startTransfer = ms(startTransfer - prev);
    if (total > 0) {
        if (startTransfer > 0) t.endTransfer = std::max(0, ms(total - startTransfer));
        t.total = ms(total);
    }
    t.download = static_cast<int32_t>(down);
    t.upload = static_cast<int32_t>(up);
    return true;
}

}  // namespace quv_curl
