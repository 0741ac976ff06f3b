// Byte-level helpers for the wire tests of the battle, competition, reward
// and event messages: build inputs field by field; expected serialisations
// are written as hex text.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/sources/gameAPI/protocol/proto/proto_zr7/wire_bytes.h"  // wire::hex, wire::toHex

namespace wire {

inline std::string varint(uint64_t v) {
  std::string out;
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
  return out;
}

// Varint field (wire type 0); negative int32 values go out sign-extended.
inline std::string vint(int field, uint64_t v) { return varint(static_cast<uint64_t>(field) << 3) + varint(v); }

// Length-delimited field (wire type 2).
inline std::string len(int field, const std::string& body) {
  return varint((static_cast<uint64_t>(field) << 3) | 2) + varint(body.size()) + body;
}

inline std::string f32(int field, float f) {
  std::string out = varint((static_cast<uint64_t>(field) << 3) | 5);
  char b[4];
  std::memcpy(b, &f, 4);
  return out + std::string(b, 4);
}

// Serialises without the required-field check, so incomplete messages can be compared too.
// Lower-case hex, as the expectations here are written.
template <class M>
std::string bytesOf(const M& m) {
  std::string out = toHex(m.SerializePartialAsString());
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace wire
