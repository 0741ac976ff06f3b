#include "tools/compression/compression.h"

#include <zlib.h>

#include <cstdlib>

#include "core/prerequisites.h"
#include "tools/MemoryBuffer.h"

namespace compression {

namespace {
constexpr uint32_t kChunkSize = 65536;

struct ChunkHolder {
    uint8_t* p = static_cast<uint8_t*>(quv_malloc(static_cast<int>(kChunkSize)));
    ~ChunkHolder() { ::free(p); }
};
}  // namespace

void* zip_decompress(const void* data, uint32_t size, uint32_t* inOutSize, bool gzip) {
    if (!data || !size) return nullptr;

    MemoryBuffer out(MemoryBuffer::fResizable | MemoryBuffer::fOwnsBuffer | MemoryBuffer::fSafeMode);
    out.allocate(inOutSize && *inOutSize ? *inOutSize : size);

    z_stream zs{};
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = size;
    int res = gzip ? inflateInit2(&zs, 15 + 16) : inflateInit(&zs);
    if (res != Z_OK) {
        QUV_LOG_ERROR("Fail to unzip data with size %u, inflateInit error is %d\n", size, res);
        return nullptr;
    }

    ChunkHolder chunk;
    bool ok = chunk.p != nullptr;
    while (ok) {
        zs.next_out = chunk.p;
        zs.avail_out = kChunkSize;
        res = inflate(&zs, Z_NO_FLUSH);
        if (res != Z_OK && res != Z_STREAM_END && res != Z_BUF_ERROR) {
            QUV_LOG_ERROR("Fail to unzip data with size %u, inflateInit error is %d\n", size, res);
            ok = false;
            break;
        }
        const uint32_t produced = kChunkSize - zs.avail_out;
        if (produced && !out.write(chunk.p, produced)) {
            QUV_LOG_ERROR("Fail to write unzipped data chunk with size %u\n", produced);
            ok = false;
            break;
        }
        if (res == Z_STREAM_END) break;
        // No progress possible: the input ended before the stream did.
        if (res == Z_BUF_ERROR || (zs.avail_in == 0 && produced < kChunkSize)) {
            QUV_LOG_ERROR("Fail to unzip data with size %u, stream is truncated\n", size);
            ok = false;
        }
    }
    inflateEnd(&zs);
    if (!ok) return nullptr;

    const uint32_t length = out.getPosition();
    if (inOutSize) *inOutSize = length;
    return out.detach();
}

}  // namespace compression
