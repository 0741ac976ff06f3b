#pragma once
// What the daily missions and daily rewards share of their server requests: reading an
// answer, starting a request and taking its answer, and the wait before retrying a failed one.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"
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

// Starts a daily list's request unless one is pending; `list.applyAnswer` reads its
// answer. A taken answer ends the back-off (`list.retryOver()`); anything else grows it
// (`list.requestFailed()`): an unfinished answer, logged as `failedText`, a body that
// does not parse, logged by the reader, or a refused start, checked as `startCheck` and
// logged in the name of `caller`.
template <class List>
void requestList(List& list, protocol::Request& request, const char* path, const char* failedText,
                 const char* startCheck, const char* caller) {
    if (request.isPending()) return;
    const auto onAnswer = [&list, failedText](const GSResponseInfo& info) {
        const auto read = [&list](const void* body, uint32_t size) { return list.applyAnswer(body, size); };
        if (protocol::readAnswer(info, failedText, read, protocol::Refused::failed))
            list.retryOver();
        else
            list.requestFailed();
    };
    if (!QUV_CHECK_AS(request.start(path, gs_protocol::KeyValues(), onAnswer, protocol::getGameAPIQueue()),
                      startCheck)) {
        QUV_LOG_ERROR("%s():error in request \"%s\".\n", caller, path);
        list.requestFailed();
    }
}

}  // namespace gameAPI
