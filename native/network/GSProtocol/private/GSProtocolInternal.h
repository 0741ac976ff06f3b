#pragma once
// State shared by the request client's source files.

#include "network/GSProtocol/GSProtocol.h"

namespace GSProtocol::detail {

void initServerTime();
void shutdownServerTime();
void clearEnvelope();

}  // namespace GSProtocol::detail

namespace GSProtocol::detail {
// Moves the last clock sample back by `ticks`, as if that much time had passed
// since the previous reading (tests of long gaps).
void shiftLastSample(int64_t ticks);
}  // namespace GSProtocol::detail

namespace GSProtocol::detail {
// What an answer said besides its status.
struct AnswerFacts {
    bool hasServerTime = false;
    int32_t serverTime = 0;
    bool hasDebug = false;
    bool debug = false;
};
// Reads a finished transfer's HTTP status and bytes into `info` (status, body, parsed
// property list, error fields); `info.url` names the request in the log. Never fails:
// anything unreadable becomes sFailed with a logged reason.
void readAnswer(int httpCode, const uint8_t* raw, uint32_t rawSize, GSResponseInfo& info, AnswerFacts& facts);
// Frees what readAnswer parsed.
void releaseAnswer(GSResponseInfo& info);
}  // namespace GSProtocol::detail
