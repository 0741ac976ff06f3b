#pragma once
// What the daily missions and daily rewards share of their server requests: reading an
// answer, taking a finished one, and the wait before retrying a failed one.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"

namespace gameAPI {

// The wait before retrying a failed request: one second first, then doubling, never
// above `cap` seconds (the model's own renewal pause).
inline int32_t nextRetryDelay(int32_t previous, int32_t cap) {
    const int32_t next = previous < 1 ? 1 : (previous > INT32_MAX / 2 ? INT32_MAX : previous * 2);
    return std::max(1, std::min(next, cap));
}

// `body` parsed into `out`; false, logged, for bytes that do not parse (the caller then
// keeps what it holds).
template <class Message>
bool parseAnswer(Message& out, const void* body, uint32_t size, const char* handleName) {
    if (size > static_cast<uint32_t>(INT_MAX) || (size > 0 && !body) ||
        !out.ParseFromArray(size > 0 ? body : "", static_cast<int>(size))) {
        QUV_LOG_ERROR("onEvent(EVENT_GS_REQUEST_FINISHED):error in ParseFromArray(), response is %s.\n", handleName);
        return false;
    }
    return true;
}

// Whether a finished request's answer was taken: an unfinished one is logged, a finished
// one handed to `apply` (true when it took the body).
template <class Apply>
bool takeAnswer(const GSResponseInfo& info, const char* handleName, Apply&& apply) {
    if (info.status != sCompleted) {
        QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is %s.\n", handleName);
        return false;
    }
    return apply(info.data, info.dataSize);
}

}  // namespace gameAPI
