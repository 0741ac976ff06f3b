#pragma once
// Inflation of zlib and gzip streams through zlib.

#include <cstdint>

namespace compression {

// Inflates a zlib stream (a gzip stream with `gzip`) into memory from quv_malloc that the
// caller frees. `*inOutSize` (may be null) gives the expected output size on entry (0:
// unknown) and receives the output length. Null on any error, including a stream that
// ends before its end marker.
void* zip_decompress(const void* data, uint32_t size, uint32_t* inOutSize, bool gzip);

}  // namespace compression
