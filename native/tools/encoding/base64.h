#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding).

#include <cstdint>

// Characters written for `dataSize` bytes: (dataSize + 2) / 3 * 4.
uint32_t base64_encoded_len(uint32_t dataSize);
// Room a decode of `base64len` characters asks for: base64len / 4 * 3.
uint32_t base64_decoded_len(uint32_t base64len);

// Writes exactly base64_encoded_len(dataSize) characters, no terminator.
void base64_encode(const void* data, uint32_t dataSize, char* resBuffer, uint32_t resBufferSize);
// Returns the bytes written. Stops at the first "=" or character outside the alphabet,
// and never writes more than resBufferSize bytes.
uint32_t base64_decode(const char* data, uint32_t dataSize, void* resBuffer, uint32_t resBufferSize);
