// Any bytes as a picture file: the first byte picks the decoder (PNG, JPEG, WEBP, DDS) and
// whether the loader owns the file contents (the DDS pixels then stay inside them).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/TextureLoaders.h"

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
    if (!loaderOwns || !n) free(mem);
    if (l->status == TextureLoader::lsOK && l->pixels) {
        // Touch every decoded byte so that a wrong size shows up under the sanitizer.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < l->byteSize; ++i) sum = sum + l->pixels[i];
    }
    l->release();
    return 0;
}
