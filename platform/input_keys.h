#pragma once
// Window key and modifier codes as the game expects them: Windows virtual key codes.

#include <cstdint>

namespace input_keys {

constexpr int32_t kModCtrl = 1;
constexpr int32_t kModShift = 2;
constexpr int32_t kModAlt = 4;

// Virtual key of an SDL scancode; 0 when it has none.
int32_t virtualKeyFromScancode(int32_t scancode);
// Modifier bits (bit 0 Ctrl, bit 1 Shift, bit 2 Alt) of an SDL modifier state.
int32_t modifiersFromSdl(uint32_t sdlMods);

}  // namespace input_keys
