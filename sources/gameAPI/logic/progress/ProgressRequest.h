#pragma once
// What the daily missions and daily rewards share of their server requests: reading an
// answer, taking a finished one, and the wait before retrying a failed one.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/request.h"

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

// A finished request of a daily list, whose answer `list.applyAnswer` reads. A taken
// answer ends the back-off (`list.retryOver()`); anything else grows it
// (`list.requestFailed()`): an unfinished answer, logged as `failedText`, or a body that
// does not parse, logged by the reader.
template <class List>
void onListAnswered(List& list, const GSResponseInfo& info, const char* failedText) {
    const auto read = [&list](const void* body, uint32_t size) { return list.applyAnswer(body, size); };
    if (protocol::readAnswer(info, failedText, read, protocol::Refused::failed))
        list.retryOver();
    else
        list.requestFailed();
}

}  // namespace gameAPI
