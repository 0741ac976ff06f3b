#pragma once
// Textures without a GPU, for targets whose handlers make pictures (video frames, cloud
// sprites): a texture keeps its size, and every frame written into it is checked to lie
// inside it and read whole.
#include <cstdint>

#include "graphics/render/Texture.h"

namespace fuzz {

class MemoryTexture final : public Texture {
public:
    explicit MemoryTexture(const char* name) : Texture(name) {}
    void bind(uint32_t) override {}
    void unbind(uint32_t) override {}
    bool updateSubImage(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* pixels) override {
        if (!pixels || uint64_t(x) + width > mWidth || uint64_t(y) + height > mHeight) __builtin_trap();
        const uint64_t bytes = uint64_t(width) * height * getFormatPixelSize(mFormat) / 8;
        const auto* p = static_cast<const volatile uint8_t*>(pixels);
        if (bytes) sink = p[0] + p[bytes - 1];
        return true;
    }
    uint32_t getHandle() const override { return 0; }
    static inline volatile int sink = 0;

    // Installs these as the textures of the process (4096 texels at most a side).
    static void install() {
        Texture::initSubsystem([](const char* name) -> Texture* { return new MemoryTexture(name); },
                               [](Texture* t) { delete t; }, []() -> int { return static_cast<int>(kMaxSize); });
    }

protected:
    static constexpr uint32_t kMaxSize = 4096;
    void createImpl(TextureFormat format, uint32_t width, uint32_t height, const void*, uint32_t) override {
        if (width == 0 || height == 0 || width > kMaxSize || height > kMaxSize) {
            mStatus = tsInvalidParam;
            return;
        }
        mFormat = format;
        mWidth = width;
        mHeight = height;
    }
    void resizeImpl(uint32_t width, uint32_t height) override {
        mWidth = width;
        mHeight = height;
    }
};

}  // namespace fuzz
