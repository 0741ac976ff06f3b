#pragma once
// The decoders behind TextureLoader, one per file type.

#include "graphics/TextureLoaders/TextureLoader.h"

// Largest picture a decoder accepts (bytes of decoded pixels, 4096 x 4096 in RGBA). A
// header that claims more is treated as damaged, so that a few bytes of a downloaded
// picture never decide a larger allocation.
constexpr uint64_t kMaxDecodedBytes = 64ull * 1024 * 1024;

class PNGTextureLoader : public TextureLoader {
public:
    int32_t getType() const override { return ltPNG; }
    void decode(uint8_t* data, uint32_t size) override;
};

class JPGTextureLoader : public TextureLoader {
public:
    int32_t getType() const override { return ltJPG; }
    void decode(uint8_t* data, uint32_t size) override;
};

class WEBPTextureLoader : public TextureLoader {
public:
    int32_t getType() const override { return ltWEBP; }
    void decode(uint8_t* data, uint32_t size) override;
    bool isCacheable() const override { return true; }
};

class DDSTextureLoader : public TextureLoader {
public:
    int32_t getType() const override { return ltDDS; }
    void decode(uint8_t* data, uint32_t size) override;
};
