// Any bytes as a picture file: the first byte picks the decoder (PNG, JPEG, WEBP, DDS),
// and whether the loader owns the file contents (the DDS pixels then stay inside them). A
// decoded picture holds at least the pixels its size and format call for, every byte of
// them readable.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/quiet.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/TextureLoaders.h"

namespace {

// Bytes of the top level: whole 4 x 4 blocks for compressed formats.
uint64_t levelBytes(const TextureImage& p) {
    const uint64_t bits = Texture::getFormatPixelSize(p.format);
    if (Texture::isFormatCompressed(p.format)) return uint64_t((p.width + 3) / 4) * ((p.height + 3) / 4) * 16 * bits / 8;
    return uint64_t(p.width) * p.height * bits / 8;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static const int32_t kTypes[] = {TextureLoader::ltPNG, TextureLoader::ltJPG, TextureLoader::ltWEBP,
                                     TextureLoader::ltDDS};
    const int32_t type = kTypes[data[0] & 3];
    const bool loaderOwns = (data[0] & 4) != 0;
    TextureLoader* l = TextureLoader::createLoader(type);
    const size_t n = size - 1;
    uint8_t* mem = static_cast<uint8_t*>(malloc(n ? n : 1));
    if (n) memcpy(mem, data + 1, n);
    l->setBufferOwnership(loaderOwns ? TextureLoader::boLoaderOwns : TextureLoader::boCallerKeeps);
    l->decode(n ? mem : nullptr, static_cast<uint32_t>(n));
    if (l->status == TextureLoader::lsOK) {
        if (!l->pixels || !l->width || !l->height || l->format >= numFormats) __builtin_trap();
        if (levelBytes(*l) > l->byteSize) __builtin_trap();
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < l->byteSize; ++i) sum = sum + l->pixels[i];
    }
    if (!loaderOwns || !n) free(mem);
    l->release();
    return 0;
}
