#pragma once
// The process-wide pool of libcurl easy handles shared by the request transport and
// the download streams, and the per-request network timings read from a handle.
// Every handle handed out is reset to the same defaults: TLS peer and host
// verification on, the CA file of the network settings, no signals, redirects
// followed only to https.

#include <cstdint>

#include "core/quv_log.h"
#include "tools/tools.h"  // NetworkTimings

typedef void CURL;

// Every phase not measured (-1), valid false.
void resetNetworkTimings(NetworkTimings& t);

enum NetworkResult { nrOK = 0, nrNetworkError = 1, nrTimeout = 2, nrInternalError = 3 };
// "OK", "Network Error", "Timeout", "Internal Error"; "Unknown Error" beyond.
const char* networkResultText(int result);
// libcurl code -> 0 (success), 2 (time-out) or 1.
int networkResultFromCurl(int curlCode);

namespace quv_curl {

// Readies the pool; libcurl itself is opened when the first handle is asked for, and
// when it cannot be, every handle asked for is refused (logged once).
bool init();
CURL* obtainHandle();
void freeHandle(CURL* handle);
bool getTimings(CURL* handle, NetworkTimings& timings);
// libcurl's text of one of its result codes.
const char* errorText(int code);

// Logs a refused curl_easy_setopt (option number, libcurl code and text) in the name
// of the caller's file, function and line.
void logSetoptFailure(const char* file, const char* function, int line, unsigned option, int code);
#define QUV_CURL_LOG_SETOPT_FAILURE(option, code) \
    ::quv_curl::logSetoptFailure(__FILE__, ::quv_log_detail_fn(__PRETTY_FUNCTION__), __LINE__, (option), (code))

// Handles created and handles waiting for reuse (for tests and diagnostics).
int numActiveHandles();
int numFreeHandles();

}  // namespace quv_curl
