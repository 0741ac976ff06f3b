#pragma once
// Settings of the scripting layer, read in one place. The environment may override the
// shipped default at start-up:
//
//   KORVESSA_QUVA_KEY   key byte of the "quva" script container (0..255, decimal or 0x..)

#include <cstdint>

namespace lua_settings {

constexpr uint8_t kDefaultQuvaKey = 0x5A;

// The key byte; read from the environment on first use.
uint8_t quvaKey();
// Replaces the key (tests, tools).
void setQuvaKey(uint8_t key);

}  // namespace lua_settings
