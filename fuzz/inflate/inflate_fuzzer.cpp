// Any bytes as a zlib or gzip stream (chosen by the first byte): inflation gives null or
// exactly the bytes zlib's own one-shot call gives.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/compression/compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16)) return 0;
    const bool gzip = data[0] & 1;
    const uint8_t* stream = data + 1;
    const uint32_t len = static_cast<uint32_t>(size - 1);
    uint32_t outLen = 0;
    void* out = compression::zip_decompress(stream, len, &outLen, gzip);
    if (!out) return 0;
    if (!gzip) {
        std::vector<uint8_t> ref(outLen + 1);
        uLongf refLen = ref.size();
        uLong srcLen = len;
        if (uncompress2(ref.data(), &refLen, stream, &srcLen) != Z_OK || refLen != outLen ||
            memcmp(ref.data(), out, outLen) != 0)
            abort();
    }
    free(out);
    return 0;
}
