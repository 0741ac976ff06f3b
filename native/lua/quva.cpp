#include "lua/quva.h"

#include <cstring>

#include "core/prerequisites.h"
#include "lua/luaSettings.h"
#include "tools/compression/compression.h"

namespace {

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

namespace compression {

void quva_scramble(uint8_t* data, uint32_t size, uint8_t key) {
    if (!data || size == 0) return;
    data[0] ^= key;
    for (uint32_t j = 1; j < size; ++j) data[j] ^= data[j - 1];
}

void quva_unscramble(uint8_t* data, uint32_t size, uint8_t key) {
    if (!data || size == 0) return;
    // Each byte was chained to the stored byte before it, so walk down from the end.
    for (uint32_t j = size - 1; j >= 1; --j) data[j] ^= data[j - 1];
    data[0] ^= key;
}

void* quva_decompress(void* data, uint32_t size, uint32_t* outLength) {
    if (outLength) *outLength = 0;
    auto* bytes = static_cast<uint8_t*>(data);
    if (!bytes || size < kQuvaHeaderSize) {
        QUV_LOG_ERROR("Fail to decompress QUVA archive, data is too small!\n");
        return nullptr;
    }
    if (memcmp(bytes, "quva", 4) != 0) {
        QUV_LOG_ERROR("Fail to decompress QUVA archive, header is invalid!\n");
        return nullptr;
    }
    uint32_t version = readU32(bytes + 4);
    if (version != 1) {
        QUV_LOG_ERROR("Fail to decompress QUVA archive, version is unknown: '%u'!\n", version);
        return nullptr;
    }
    uint32_t type = readU32(bytes + 8);
    if (type != 1) {
        QUV_LOG_ERROR("Fail to decompress QUVA archive, compression type is unknown: '%u'!\n", type);
        return nullptr;
    }
    uint32_t unpacked = readU32(bytes + 12);
    if (unpacked == 0 || unpacked > kQuvaMaxUncompressedSize) {
        QUV_LOG_ERROR("Fail to decompress QUVA archive, uncompressed size is invalid (%u)!\n", unpacked);
        return nullptr;
    }
    uint32_t bodySize = size - kQuvaHeaderSize;
    quva_unscramble(bytes + kQuvaHeaderSize, bodySize, lua_settings::quvaKey());
    // The declared size is only a claim: the output grows with what really inflates.
    uint32_t length = 0;
    void* out = zip_decompress(bytes + kQuvaHeaderSize, bodySize, &length, true);
    if (!out) return nullptr;
    if (outLength) *outLength = length;
    return out;
}

}  // namespace compression
