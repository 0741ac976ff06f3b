#include "bench/daily_progress/empty_listener.h"

namespace bench {

EmptyListener::~EmptyListener() = default;

void EmptyListener::onEvent(int32_t, int32_t) {}

}  // namespace bench
