#pragma once
// The wait before retrying a failed request of the progress models: one second first,
// then doubling, never above `cap` seconds (the model's own renewal pause).

#include <algorithm>
#include <cstdint>

namespace gameAPI {

inline int32_t nextRetryDelay(int32_t previous, int32_t cap) {
    const int32_t next = previous < 1 ? 1 : (previous > INT32_MAX / 2 ? INT32_MAX : previous * 2);
    return std::max(1, std::min(next, cap));
}

}  // namespace gameAPI
