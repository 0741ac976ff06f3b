#pragma once
// Fuzz targets run millions of inputs, most of them refused with a logged error: the log
// writes neither standard output nor "log.txt" there.
#include "core/quv_log.h"

namespace fuzz {

inline void quietLog() { quv_log_detail::setStandardOutputs(false); }

}  // namespace fuzz
