#pragma once
// State shared by the request client's source files.

#include "GSProtocol.h"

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
