#pragma once
// OpenGL implementation of Texture: one GL 2D texture object, single level.

#include "graphics/render/Texture.h"

class TextureES : public Texture {
public:
    explicit TextureES(const char* name) : Texture(name) {}
    ~TextureES() override;

    void bind(uint32_t unit) override;
    void unbind(uint32_t unit) override;
    bool updateSubImage(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* pixels) override;
    uint32_t getHandle() const override { return mHandle; }

    // The renderer's init hands these to Texture::initSubsystem.
    static Texture* factory(const char* name);
    static void destroyer(Texture* t);
    static int maxTextureSize();
    // Reads GL_MAX_TEXTURE_SIZE once (a current context is needed).
    static void queryMaxTextureSize();
    // Test hook: pretend the GL limit is smaller (0 restores the real one).
    static void overrideMaxTextureSize(int size);

protected:
    void createImpl(TextureFormat format, uint32_t width, uint32_t height, const void* pixels,
                    uint32_t byteSize) override;
    void resizeImpl(uint32_t width, uint32_t height) override;

private:
    void createGLTexture(bool compressed, uint32_t glFormat, uint32_t glType, uint32_t width, uint32_t height,
                         uint32_t byteSize, const void* pixels);

    uint32_t mHandle = 0;
};
