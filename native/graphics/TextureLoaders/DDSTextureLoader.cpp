#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/TextureLoaders/TextureLoaders.h"

namespace {

uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool isPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

constexpr uint32_t kHeaderSize = 128;

}  // namespace

void DDSTextureLoader::decode(uint8_t* data, uint32_t size) {
    auto fail = [&](int32_t s) {
        status = s;
        pixels = nullptr;
        byteSize = 0;
        dropInput(data);
    };
    if (!data || size < kHeaderSize) return fail(lsInvalidData);
    if (std::memcmp(data, "DDS ", 4) != 0) return fail(lsInvalidFormat);
    const uint32_t h = readU32(data + 12), w = readU32(data + 16);
    if (!isPowerOfTwo(w) || !isPowerOfTwo(h)) return fail(lsNotPowerOfTwo);
    const uint32_t pfFlags = readU32(data + 80);
    uint64_t bytes;
    TextureFormat fmt;
    if (pfFlags & 4) {
        char code[5] = {};
        std::memcpy(code, data + 84, 4);
        uint32_t block;
        if (!std::strcmp(code, "DXT1")) {
            fmt = tfDXT1A;
            block = 8;
        } else if (!std::strcmp(code, "DXT3")) {
            fmt = tfDXT3;
            block = 16;
        } else if (!std::strcmp(code, "DXT5")) {
            fmt = tfDXT5;
            block = 16;
        } else {
            for (char& c : code)
                if (c && (c < 32 || c > 126)) c = '?';
            QUV_LOG_ERROR("Unknown compressed format (%s)", code);
            return fail(lsInvalidData);
        }
        bytes = static_cast<uint64_t>((h + 3) / 4) * ((w + 3) / 4) * block;
    } else {
        if (readU32(data + 88) != 32) {
            QUV_LOG_ERROR("unknown DDS format (rgb bitcount not 32, not DXT5)");
            return fail(lsInvalidData);
        }
        fmt = tfRGBA8888;
        bytes = static_cast<uint64_t>(w) * h * 4;
    }
    if (bytes > kMaxDecodedBytes || size - kHeaderSize < bytes) return fail(lsInvalidData);
    uint8_t* px;
    if (mOwnership == boCallerKeeps) {
        px = static_cast<uint8_t*>(std::malloc(bytes));
        if (!px) return fail(lsNotEnoughMemory);
        std::memcpy(px, data + kHeaderSize, bytes);
        adoptPixels(px, static_cast<uint32_t>(bytes), fmt, w, h);
    } else {
        // The pixels stay inside the file contents, which become the loader's buffer.
        adoptPixels(data, static_cast<uint32_t>(bytes), fmt, w, h);
        px = data + kHeaderSize;
        pixels = px;
    }
    if (fmt == tfRGBA8888)
        for (uint64_t i = 0; i < bytes; i += 4) std::swap(px[i], px[i + 2]);
}
