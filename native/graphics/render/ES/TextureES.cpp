#include "graphics/render/ES/TextureES.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>

#include "core/event.h"

namespace {

int gMaxTextureSize = 0;
int gMaxTextureSizeOverride = 0;

// GL format and type of a pixel format; false for formats without a GL mapping.
bool glFormatOf(uint32_t format, uint32_t* glFormat, uint32_t* glType) {
    switch (format) {
        case tfRGBA8888: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_BYTE; return true;
        case tfRGBA4444: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_4_4_4_4; return true;
        case tfRGB888: *glFormat = GL_RGB; *glType = GL_UNSIGNED_BYTE; return true;
        case tfRGB565: *glFormat = GL_RGB; *glType = GL_UNSIGNED_SHORT_5_6_5; return true;
        case tfDXT1: *glFormat = GL_COMPRESSED_RGB_S3TC_DXT1_EXT; *glType = 0; return true;
        case tfDXT1A: *glFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT; *glType = 0; return true;
        case tfDXT3: *glFormat = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT; *glType = 0; return true;
        case tfDXT5: *glFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; *glType = 0; return true;
        default: return false;
    }
}

uint32_t roundUpPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

}  // namespace

Texture* TextureES::factory(const char* name) { return new TextureES(name); }
void TextureES::destroyer(Texture* t) { delete t; }
int TextureES::maxTextureSize() { return gMaxTextureSizeOverride ? gMaxTextureSizeOverride : gMaxTextureSize; }
void TextureES::overrideMaxTextureSize(int size) { gMaxTextureSizeOverride = size; }

void TextureES::queryMaxTextureSize() {
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    gMaxTextureSize = v;
}

TextureES::~TextureES() {
    if (mHandle) glDeleteTextures(1, &mHandle);
}

void TextureES::createImpl(TextureFormat format, uint32_t width, uint32_t height, const void* pixels,
                           uint32_t byteSize) {
    if (mHandle) {
        QUV_LOG_ERROR("Create texture handle fail, because its already exists!\n");
        mStatus = tsInvalidState;
        return;
    }
    const uint32_t maxSize = static_cast<uint32_t>(maxTextureSize());
    if (format >= numFormats || width == 0 || height == 0 || width > maxSize || height > maxSize) {
        mStatus = tsInvalidParam;
        return;
    }
    uint32_t glFormat = 0, glType = 0;
    if (!glFormatOf(format, &glFormat, &glType)) {
        mStatus = tsInvalidFormat;
        return;
    }
    const bool compressed = isFormatCompressed(format);
    const uint32_t w = roundUpPow2(width), h = roundUpPow2(height);
    uint8_t* padded = nullptr;
    if (w != width || h != height) {
        if (compressed) {
            mStatus = tsNotPowerOfTwo;
            return;
        }
        const uint32_t bpp = getFormatPixelSize(format) / 8;
        const uint64_t size = static_cast<uint64_t>(w) * h * bpp;
        padded = size < 0x7fffffff ? static_cast<uint8_t*>(quv_malloc(static_cast<int>(size))) : nullptr;
        if (!padded) {
            mStatus = tsNotEnoughMemory;
            return;
        }
        std::memset(padded, 0, size);
        const uint8_t* src = static_cast<const uint8_t*>(pixels);
        if (src && static_cast<uint64_t>(byteSize) >= static_cast<uint64_t>(width) * height * bpp)
            for (uint32_t row = 0; row < height; ++row)
                std::memcpy(padded + static_cast<size_t>(row) * w * bpp, src + static_cast<size_t>(row) * width * bpp,
                            static_cast<size_t>(width) * bpp);
        byteSize = static_cast<uint32_t>(size);
        pixels = padded;
    }
    mWidth = w;
    mHeight = h;
    mFormat = format;
    createGLTexture(compressed, glFormat, glType, w, h, byteSize, pixels);
    std::free(padded);
}

void TextureES::resizeImpl(uint32_t width, uint32_t height) {
    uint32_t glFormat = 0, glType = 0;
    if (!glFormatOf(mFormat, &glFormat, &glType)) {
        mStatus = tsInvalidFormat;
        return;
    }
    createGLTexture(isFormatCompressed(mFormat), glFormat, glType, width, height, 0, nullptr);
}

void TextureES::createGLTexture(bool compressed, uint32_t glFormat, uint32_t glType, uint32_t width,
                                uint32_t height, uint32_t byteSize, const void* pixels) {
    if (!mHandle) glGenTextures(1, &mHandle);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (compressed)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                               0, static_cast<GLsizei>(byteSize), pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, glFormat, glType, pixels);
    // One level only: without this the texture would be incomplete for the default filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLenum err = glGetError();
    if (err == GL_OUT_OF_MEMORY) {
        int32_t payload = -1;
        EventManager::instance()->sendEvent(EVENT_MEMORY_ALLOCATION_FAILURE, &payload);
        mStatus = tsNotEnoughMemory;
    } else if (err != GL_NO_ERROR) {
        QUV_LOG_ERROR("Fail to create texture, API Error code is '%d'\n", static_cast<int>(err));
        QUV_LOG_ERROR("GL Error: %d, rt=%d, sz=%dx%d\n", static_cast<int>(err), mIsRT ? 1 : 0,
                      static_cast<int>(width), static_cast<int>(height));
        mStatus = tsAPIError;
    }
}

bool TextureES::updateSubImage(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* pixels) {
    if (mStatus != tsOK || mFormat >= numFormats || isFormatCompressed(mFormat) || !pixels ||
        static_cast<uint64_t>(x) + width > mWidth || static_cast<uint64_t>(y) + height > mHeight)
        return false;
    uint32_t glFormat = 0, glType = 0;
    if (!glFormatOf(mFormat, &glFormat, &glType)) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), glFormat, glType, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        mStatus = tsAPIError;
        return false;
    }
    return true;
}

void TextureES::bind(uint32_t unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        QUV_LOG_ERROR("Bind, gl error: %d, rt=%d, sz=%dx%d\n", static_cast<int>(err), mIsRT ? 1 : 0,
                      static_cast<int>(mWidth), static_cast<int>(mHeight));
        QUV_ASSERT(!"Some gl error occured!");
    }
}

void TextureES::unbind(uint32_t unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
}
