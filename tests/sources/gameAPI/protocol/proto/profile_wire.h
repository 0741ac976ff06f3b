// Helpers shared by the wire tests of the profile and star-base records.
#pragma once

#include <string>

#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

namespace wire {

// The whole-buffer parse that answer readers use: fails on malformed bytes
// and on a missing required field anywhere inside.
template <class M>
bool parses(const std::string& bytes) {
  M m;
  return m.ParseFromString(bytes);
}

// A complete process record: 10 of 60 seconds run.
inline std::string processData() { return vint(2, 10) + vint(3, 60) + vint(4, 0); }

}  // namespace wire
