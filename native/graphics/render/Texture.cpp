#include "graphics/render/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/event.h"
#include "core/task.h"

namespace {

struct FormatInfo {
    bool compressed;
    uint32_t bitsPerPixel;
};

constexpr FormatInfo kFormats[numFormats] = {
    {false, 32}, {false, 16}, {false, 24}, {false, 16}, {true, 2}, {true, 4}, {true, 4}, {true, 8},
    {true, 0},   {true, 0},   {true, 4},   {true, 4},   {true, 4}, {true, 8}, {true, 8},
};

const char* const kStatusTexts[] = {"OK",        "Invalid param",     "Invalid format", "Size not power of two",
                                    "Not enough memory", "API error", "Invalid state",  "Unknown"};

std::atomic<int32_t> gAutoNameCounter{0};

std::vector<Texture*> gTextures;
task::CriticalSection* gLock = nullptr;
Texture::Factory gFactory = nullptr;
Texture::Destroyer gDestroyer = nullptr;
Texture::MaxSizeQuery gMaxSize = nullptr;

// First entry whose name is not below `name`.
std::vector<Texture*>::iterator lowerBound(const char* name) {
    return std::lower_bound(gTextures.begin(), gTextures.end(), name,
                            [](const Texture* t, const char* n) { return std::strcmp(t->getName(), n) < 0; });
}

// The name a creation uses: an automatic one for null or empty, cut to 63 characters.
simple_string<64> creationName(const char* name) {
    simple_string<128> full;
    if (!name || !*name)
        full.format("%s%d", "_tex_", nextAutoNameCounter());
    else
        full.assign(name);
    return simple_string<64>(full.c_str());
}

}  // namespace

int32_t nextAutoNameCounter() { return ++gAutoNameCounter; }

Texture::Texture(const char* name) : mName(name) {}

Texture::~Texture() {
    // A texture whose last reference goes leaves the registry; removeTexture took it out already.
    task::ScopedLock lock(gLock);
    auto it = lowerBound(mName.c_str());
    if (it != gTextures.end() && *it == this) gTextures.erase(it);
}

void Texture::initSubsystem(Factory factory, Destroyer destroyer, MaxSizeQuery maxSize) {
    if (!gLock) gLock = task::createCriticalSection();
    gFactory = factory;
    gDestroyer = destroyer;
    gMaxSize = maxSize;
}

bool Texture::isInitialized() { return gFactory != nullptr; }
task::CriticalSection* Texture::getLock() { return gLock; }

void Texture::shutdown() {
    {
        task::ScopedLock lock(gLock);
        if (!gTextures.empty()) {
            QUV_LOG_ERROR("Not all textures released while shutdown: %d\n", static_cast<int>(gTextures.size()));
            while (!gTextures.empty()) removeTexture(gTextures.front());
        }
        gFactory = nullptr;
        gDestroyer = nullptr;
        gMaxSize = nullptr;
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

int Texture::getNumTextures() {
    task::ScopedLock lock(gLock);
    return static_cast<int>(gTextures.size());
}

void Texture::forEachTexture(void (*visit)(const Texture* texture, void* context), void* context) {
    task::ScopedLock lock(gLock);
    for (const Texture* t : gTextures) visit(t, context);
}

uint32_t Texture::getFormatPixelSize(uint32_t format) {
    if (!QUV_CHECK(format < numFormats)) return 0;
    return kFormats[format].bitsPerPixel;
}

bool Texture::isFormatCompressed(uint32_t format) {
    if (!QUV_CHECK(format < numFormats)) return false;
    return kFormats[format].compressed;
}

const char* Texture::getErrorText(int32_t status) {
    if (status < 0 || status >= ARR_SZ(kStatusTexts)) return "Unknown error!";
    return kStatusTexts[status];
}

int Texture::getMaxTextureSize() { return gMaxSize ? gMaxSize() : 0; }

Texture* Texture::createTexture(const char* name) {
    task::ScopedLock lock(gLock);
    if (!gFactory) {
        QUV_LOG_ERROR("Fail to create texture! Texture subsystem not initialized!\n");
        return nullptr;
    }
    if (!name || !*name || std::strlen(name) > 127) {
        QUV_LOG_ERROR("Fail to create texture! Texture name is invalid!\n");
        return nullptr;
    }
    if (findTexture(name)) {
        QUV_LOG_ERROR("Fail to create texture! Texture with name '%s' already exist!\n", name);
        return nullptr;
    }
    Texture* t = gFactory(name);
    if (!t) QUV_LOG_ERROR("Fail to create texture with name '%s'!\n", name);
    return t;
}

Texture* Texture::create(TextureFormat format, uint32_t width, uint32_t height, uint32_t fillColor,
                         const char* name) {
    simple_string<64> texName = creationName(name);
    Texture* t = createTexture(texName.c_str());
    if (!t) return nullptr;
    if (format >= numFormats || isFormatCompressed(format)) {
        t->mStatus = tsInvalidFormat;
        return addTexture(t);
    }
    const uint64_t bytes64 = static_cast<uint64_t>(width) * height * getFormatPixelSize(format) / 8;
    uint8_t* buf = bytes64 > 0 && bytes64 < 0x7fffffff ? static_cast<uint8_t*>(quv_malloc(static_cast<int>(bytes64)))
                                                      : nullptr;
    const uint32_t bytes = static_cast<uint32_t>(bytes64);
    if (!buf) {
        t->mStatus = bytes64 == 0 ? tsInvalidParam : tsNotEnoughMemory;
    } else if (fillColor == 0) {
        std::memset(buf, 0, bytes);
    } else {
        const uint8_t r = fillColor & 0xff, g = (fillColor >> 8) & 0xff, b = (fillColor >> 16) & 0xff,
                      a = (fillColor >> 24) & 0xff;
        const uint32_t n = width * height;
        switch (format) {
            case tfRGBA8888:
                for (uint32_t i = 0; i < n; ++i) std::memcpy(buf + i * 4, &fillColor, 4);
                break;
            case tfRGB888:
                for (uint32_t i = 0; i < n; ++i) {
                    buf[i * 3] = r;
                    buf[i * 3 + 1] = g;
                    buf[i * 3 + 2] = b;
                }
                break;
            case tfRGBA4444: {
                const uint16_t v = static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
                for (uint32_t i = 0; i < n; ++i) std::memcpy(buf + i * 2, &v, 2);
                break;
            }
            case tfRGB565: {
                const uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                for (uint32_t i = 0; i < n; ++i) std::memcpy(buf + i * 2, &v, 2);
                break;
            }
            default:
                QUV_LOG_WARNING("Wrong format for fill color: %d\n", static_cast<int>(format));
                t->mStatus = tsInvalidFormat;
                break;
        }
    }
    if (t->mStatus == tsOK) t->createImpl(format, width, height, buf, bytes);
    std::free(buf);
    return addTexture(t);
}

Texture* Texture::create(TextureFormat format, uint32_t width, uint32_t height, const void* pixels,
                         uint32_t byteSize, const char* name) {
    simple_string<64> texName = creationName(name);
    Texture* t = createTexture(texName.c_str());
    if (!t) return nullptr;
    if (format >= numFormats || isFormatCompressed(format)) {
        t->mStatus = tsInvalidFormat;
    } else if (!pixels ||
               static_cast<uint64_t>(byteSize) != static_cast<uint64_t>(width) * height * getFormatPixelSize(format) / 8) {
        QUV_LOG_WARNING("Invalid texels size while creating texture\n");
        t->mStatus = tsInvalidParam;
    } else {
        t->createImpl(format, width, height, pixels, byteSize);
    }
    return addTexture(t);
}

Texture* Texture::createFromImage(const TextureImage* image, const char* name) {
    simple_string<64> texName = creationName(name);
    Texture* t = createTexture(texName.c_str());
    if (!t) return nullptr;
    if (!image) {
        t->mStatus = tsInvalidParam;
        return addTexture(t);
    }
    if (image->status != 0) {
        t->mStatus = tsInvalidParam;
    } else {
        t->createImpl(image->format, image->width, image->height, image->pixels, image->byteSize);
        if (image->is2x) {
            t->mWidth >>= 1;
            t->mHeight >>= 1;
        } else if (image->is05x) {
            t->mWidth <<= 1;
            t->mHeight <<= 1;
        }
    }
    return addTexture(t);
}

Texture* Texture::createRenderTarget(const char* name) {
    simple_string<64> texName = creationName(name);
    Texture* t = createTexture(texName.c_str());
    if (!t) return nullptr;
    t->mIsRT = true;
    t->mFormat = tfRGBA8888;
    return addTexture(t);
}

Texture* Texture::addTexture(Texture* texture) {
    if (!texture) return nullptr;
    task::ScopedLock lock(gLock);
    auto it = lowerBound(texture->getName());
    if (it != gTextures.end() && std::strcmp((*it)->getName(), texture->getName()) == 0) {
        QUV_LOG_WARNING("Attempt to add texture with duplicated name: '%s'\n", texture->getName());
        QUV_ASSERT(!"Duplicate texture! Wtf?");
        texture->release();
        return nullptr;
    }
    gTextures.insert(it, texture);
    return texture;
}

void Texture::removeTexture(Texture* texture) {
    if (!texture) return;
    task::ScopedLock lock(gLock);
    auto it = lowerBound(texture->getName());
    if (it == gTextures.end() || *it != texture)
        QUV_LOG_ERROR("Fail to remove texture from list! Texture with name '%s' not found!\n", texture->getName());
    else
        gTextures.erase(it);
    if (!gDestroyer) {
        QUV_LOG_ERROR("Fail to remove texture with name '%s'! Texture subsystem not initialized!\n", texture->getName());
        return;
    }
    gDestroyer(texture);
}

Texture* Texture::findTexture(const char* name) {
    if (!name || !*name) return nullptr;
    task::ScopedLock lock(gLock);
    auto it = lowerBound(name);
    if (it != gTextures.end() && std::strcmp((*it)->getName(), name) == 0) return *it;
    return nullptr;
}

bool Texture::setRTSize(Texture* texture, uint32_t width, uint32_t height) {
    if (!texture || width == 0 || height == 0) return false;
    task::ScopedLock lock(gLock);
    texture->mRTSizePolicy = rtFixed;
    texture->mRTWidth = width;
    texture->mRTHeight = height;
    return true;
}

bool Texture::setRTSizePercent(Texture* texture, uint32_t widthPercent, uint32_t heightPercent) {
    if (!texture || widthPercent == 0 || heightPercent == 0) return false;
    task::ScopedLock lock(gLock);
    texture->mRTSizePolicy = rtPercent;
    texture->mRTWidthPercent = widthPercent;
    texture->mRTHeightPercent = heightPercent;
    return true;
}

void Texture::_debugPrintAllTextures() {
    task::ScopedLock lock(gLock);
    uint64_t total = 0;
    for (const Texture* t : gTextures) {
        const uint64_t mem = static_cast<uint64_t>(t->mWidth) * t->mHeight *
                             (t->mFormat < numFormats ? kFormats[t->mFormat].bitsPerPixel : 0) / 8;
        QUV_LOG_INFO("texture name: '%s', size: %dx%d, texture mem size: %d \n", t->getName(),
                     static_cast<int>(t->mWidth), static_cast<int>(t->mHeight), static_cast<int>(mem));
        total += mem;
    }
    QUV_LOG_INFO("total texture mem size: %d\n", static_cast<int>(total));
}
