#pragma once
// The primary display as the window system reports it.

#include <cstdint>

namespace quv_platform {

// Width of the primary display in pixels; 0 (logged) when the window system cannot tell.
int32_t getPrimaryDisplayWidth();

}  // namespace quv_platform
