#pragma once
// The "quva" script container: a 16-byte header (tag, version 1, compression type 1,
// uncompressed size) and a gzip body scrambled by a chained one-byte XOR.

#include <cstdint>

namespace compression {

constexpr uint32_t kQuvaHeaderSize = 16;
constexpr uint32_t kQuvaMaxUncompressedSize = 104857600;

// Checks the header, unscrambles the body in place and inflates it. Gives a buffer from
// quv_malloc (the caller frees it) and its length in `*outLength`, or null with a logged error.
void* quva_decompress(void* data, uint32_t size, uint32_t* outLength);

// The writer's side of the scrambling, for tools and tests: scrambles `size` clear bytes in place.
void quva_scramble(uint8_t* data, uint32_t size, uint8_t key);
// Undoes quva_scramble in place.
void quva_unscramble(uint8_t* data, uint32_t size, uint8_t key);

}  // namespace compression
