// Any bytes as a zlib or gzip stream (chosen by the first byte): inflation gives null or
// exactly the bytes an independent reading gives: zlib's own one-shot call, and for gzip
// (what the client receives) the member read here by its format, header to trailer.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/support/quiet.h"
#include "tools/compression/compression.h"

namespace {

// Raw deflate data from `in`; sets `used` to the bytes it took. Nothing when damaged or cut.
std::optional<std::vector<uint8_t>> rawInflate(const uint8_t* in, size_t size, size_t* used) {
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(size);
    std::vector<uint8_t> out;
    int r = Z_OK;
    while (r == Z_OK) {
        const size_t at = out.size();
        out.resize(at + 65536);
        zs.next_out = out.data() + at;
        zs.avail_out = 65536;
        r = inflate(&zs, Z_NO_FLUSH);
        out.resize(at + 65536 - zs.avail_out);
    }
    *used = size - zs.avail_in;
    inflateEnd(&zs);
    if (r != Z_STREAM_END) return std::nullopt;
    return out;
}

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// One gzip member: header (method 8, no reserved flags, optional extra, name, comment and
// header CRC), deflate data, then CRC-32 and length of the output. Bytes after it are ignored.
std::optional<std::vector<uint8_t>> gunzip(const uint8_t* in, size_t size) {
    if (size < 10 || in[0] != 0x1f || in[1] != 0x8b || in[2] != 8 || (in[3] & 0xe0)) return std::nullopt;
    const uint8_t flags = in[3];
    size_t p = 10;
    if (flags & 4) {
        if (p + 2 > size) return std::nullopt;
        p += 2 + (in[p] | (in[p + 1] << 8));
    }
    for (uint8_t bit : {uint8_t(8), uint8_t(16)}) {
        if (!(flags & bit)) continue;
        while (p < size && in[p]) ++p;
        ++p;
    }
    if (flags & 2) {
        if (p + 2 > size || (in[p] | (in[p + 1] << 8)) != (crc32(0, in, static_cast<uInt>(p)) & 0xffff))
            return std::nullopt;
        p += 2;
    }
    if (p > size) return std::nullopt;
    size_t used = 0;
    auto out = rawInflate(in + p, size - p, &used);
    p += used;
    if (!out || p + 8 > size) return std::nullopt;
    if (le32(in + p) != crc32(0, out->data(), static_cast<uInt>(out->size())) ||
        le32(in + p + 4) != static_cast<uint32_t>(out->size()))
        return std::nullopt;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small inputs keep the largest output (about 1,032 bytes per input byte) modest.
    if (size < 2 || size > (1u << 14)) return 0;
    const bool gzip = data[0] & 1;
    const uint8_t* stream = data + 1;
    const uint32_t len = static_cast<uint32_t>(size - 1);
    uint32_t outLen = 0;
    void* out = compression::zip_decompress(stream, len, &outLen, gzip);
    if (gzip) {
        const auto ref = gunzip(stream, len);
        if (bool(out) != bool(ref)) __builtin_trap();
        if (out && (ref->size() != outLen || (outLen && memcmp(ref->data(), out, outLen) != 0))) __builtin_trap();
    } else if (out) {
        std::vector<uint8_t> ref(outLen + 1);
        uLongf refLen = ref.size();
        uLong srcLen = len;
        if (uncompress2(ref.data(), &refLen, stream, &srcLen) != Z_OK || refLen != outLen ||
            memcmp(ref.data(), out, outLen) != 0)
            __builtin_trap();
    }
    free(out);
    return 0;
}
