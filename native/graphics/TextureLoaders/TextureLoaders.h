#pragma once
// The decoders behind TextureLoader, one per file type.

#include "graphics/TextureLoaders/TextureLoader.h"

// Largest picture a decoder accepts (bytes of decoded pixels); a header that claims more
// is treated as damaged.
constexpr uint64_t kMaxDecodedBytes = 256ull * 1024 * 1024;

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
