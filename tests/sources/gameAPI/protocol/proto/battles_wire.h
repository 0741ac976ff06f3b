// Byte-level helpers for the wire tests of the battle, competition, reward
// and event messages: build inputs field by field and write expected
// serialisations as hex text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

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

// "08 96 01" -> bytes; spaces are ignored.
inline std::string hex(const char* text) {
  std::string out;
  int hi = -1;
  for (const char* p = text; *p; ++p) {
    int v;
    if (*p >= '0' && *p <= '9') v = *p - '0';
    else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
    else continue;
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<char>(hi << 4 | v));
      hi = -1;
    }
  }
  return out;
}

// Bytes -> "08 96 01", so that failures print readably.
inline std::string toHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Serialises without the required-field check, so incomplete messages can be compared too.
template <class M>
std::string bytesOf(const M& m) {
  return toHex(m.SerializePartialAsString());
}

}  // namespace wire
