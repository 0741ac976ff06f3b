#include <webp/decode.h>

#include <cstdlib>

#include "graphics/TextureLoaders/TextureLoaders.h"

void WEBPTextureLoader::decode(uint8_t* data, uint32_t size) {
    WebPBitstreamFeatures features;
    if (!data || WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.width <= 0 ||
        features.height <= 0) {
        status = lsInvalidFormat;
        dropInput(data);
        return;
    }
    const uint32_t w = static_cast<uint32_t>(features.width), h = static_cast<uint32_t>(features.height);
    const uint32_t bpp = features.has_alpha ? 4 : 3;
    const uint64_t total = static_cast<uint64_t>(w) * h * bpp;
    uint8_t* px = total <= kMaxDecodedBytes ? static_cast<uint8_t*>(std::malloc(total)) : nullptr;
    if (!px) {
        status = total <= kMaxDecodedBytes ? lsNotEnoughMemory : lsInvalidData;
        dropInput(data);
        return;
    }
    const uint8_t* ok = features.has_alpha
                            ? WebPDecodeRGBAInto(data, size, px, static_cast<size_t>(total), static_cast<int>(w * bpp))
                            : WebPDecodeRGBInto(data, size, px, static_cast<size_t>(total), static_cast<int>(w * bpp));
    dropInput(data);
    if (!ok) {
        std::free(px);
        status = lsInvalidData;
        return;
    }
    adoptPixels(px, static_cast<uint32_t>(total), features.has_alpha ? tfRGBA8888 : tfRGB888, w, h);
}
