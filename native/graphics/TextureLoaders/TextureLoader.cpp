#include "graphics/TextureLoaders/TextureLoader.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/containers/simple_array.h"
#include "core/file/file.h"
#include "core/task.h"
#include "graphics/TextureLoaders/TextureLoaders.h"
#include "graphics/TextureLoaders/texture_cache.h"

namespace {

const char* const kStatusTexts[] = {"OK",
                                    "File not found",
                                    "Error while opening file",
                                    "File has invalid format",
                                    "Invalid file data",
                                    "Not enough memory",
                                    "Size not power of two",
                                    "Size not square",
                                    "Unsupported for current configuration",
                                    "Unknown"};

task::CriticalSection* gLock = nullptr;
simple_string<8> gDeviceExtension;
bool gNeed2x = false;
bool gCanUse05x = false;
bool gConvert16 = false;
TextureLoader::PathFilter gConvertFilter = nullptr;
bool gInitialLoadingComplete = false;
std::atomic<int> gAlive{0};

// Ordered dither tables of the 16-bit conversion.
const uint8_t kD0[8][8] = {{1, 7, 3, 5, 0, 8, 2, 6}, {7, 1, 5, 3, 8, 0, 6, 2}, {3, 5, 0, 8, 2, 6, 1, 7},
                           {5, 3, 8, 0, 6, 2, 7, 1}, {0, 8, 2, 6, 1, 7, 3, 5}, {8, 0, 6, 2, 7, 1, 5, 3},
                           {2, 6, 1, 7, 3, 5, 0, 8}, {6, 2, 7, 1, 5, 3, 8, 0}};
const uint8_t kD1[8][8] = {{1, 3, 2, 2, 3, 1, 2, 2}, {2, 2, 0, 4, 2, 2, 4, 0}, {3, 1, 2, 2, 1, 3, 2, 2},
                           {2, 2, 4, 0, 2, 2, 0, 4}, {1, 3, 2, 2, 3, 1, 2, 2}, {2, 2, 0, 4, 2, 2, 4, 0},
                           {3, 1, 2, 2, 1, 3, 2, 2}, {2, 2, 4, 0, 2, 2, 0, 4}};
const uint8_t kD2[8][8] = {{5, 3, 8, 0, 6, 2, 7, 1}, {3, 5, 0, 8, 2, 6, 1, 7}, {8, 0, 6, 2, 7, 1, 5, 3},
                           {0, 8, 2, 6, 1, 7, 3, 5}, {6, 2, 7, 1, 5, 3, 8, 0}, {2, 6, 1, 7, 3, 5, 0, 8},
                           {7, 1, 5, 3, 8, 0, 6, 2}, {1, 7, 3, 5, 0, 8, 2, 6}};

inline uint32_t dither(uint8_t v, uint8_t d) { return v + d > 255 ? 255u : static_cast<uint32_t>(v + d); }

}  // namespace

struct LoaderPool {
    static simple_array<TextureLoader*, TextureLoader::kPoolSize>& entries() {
        static simple_array<TextureLoader*, TextureLoader::kPoolSize> pool;
        return pool;
    }
};

TextureLoader::TextureLoader() { ++gAlive; }

TextureLoader::~TextureLoader() {
    reset();
    --gAlive;
}

int TextureLoader::getNumAlive() { return gAlive; }

void TextureLoader::init() {
    if (!gLock) gLock = task::createCriticalSection();
}

void TextureLoader::shutdown() {
    {
        task::ScopedLock lock(gLock);
        auto& pool = LoaderPool::entries();
        for (unsigned i = 0; i < pool.size(); ++i) delete pool[i];
        pool.clear();
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

void TextureLoader::setDeviceTextureExtension(const char* extension) {
    task::ScopedLock lock(gLock);
    gDeviceExtension.assign(extension ? extension : "");
    QUV_LOG_INFO("Device specific texture extension is '%s'\n", gDeviceExtension.c_str());
}

const char* TextureLoader::getDeviceTextureExtension() {
    task::ScopedLock lock(gLock);
    return gDeviceExtension.empty() ? nullptr : gDeviceExtension.c_str();
}

void TextureLoader::setNeed2x(bool need) {
    task::ScopedLock lock(gLock);
    gNeed2x = need;
}

bool TextureLoader::isNeed2x() {
    task::ScopedLock lock(gLock);
    return gNeed2x;
}

bool TextureLoader::canUse05x() {
    task::ScopedLock lock(gLock);
    return gCanUse05x;
}

void TextureLoader::set16BitConversion(bool enabled, PathFilter filter) {
    task::ScopedLock lock(gLock);
    gConvert16 = enabled;
    gConvertFilter = filter;
}

void TextureLoader::setInitialLoadingComplete(bool complete) {
    task::ScopedLock lock(gLock);
    gInitialLoadingComplete = complete;
}

int TextureLoader::getNumPooled() {
    task::ScopedLock lock(gLock);
    return static_cast<int>(LoaderPool::entries().size());
}

const char* TextureLoader::getStatusText(int32_t status) {
    if (status < 0 || status >= ARR_SZ(kStatusTexts)) return "Unknown error code!";
    return kStatusTexts[status];
}

int32_t TextureLoader::getTypeByExtension(const char* extension) {
    if (!extension) return ltNone;
    if (!std::strcmp(extension, ".png")) return ltPNG;
    if (!std::strcmp(extension, ".jpg") || !std::strcmp(extension, ".jpeg")) return ltJPG;
    if (!std::strcmp(extension, ".webp")) return ltWEBP;
    if (!std::strcmp(extension, ".dds")) return ltDDS;
    return ltNone;
}

TextureLoader* TextureLoader::createLoader(int32_t type) {
    task::ScopedLock lock(gLock);
    auto& pool = LoaderPool::entries();
    for (unsigned i = 0; i < pool.size(); ++i) {
        if (pool[i]->getType() != type) continue;
        TextureLoader* l = pool[i];
        pool.removeAtSwap(i);
        l->mRefCount = 1;
        return l;
    }
    switch (type) {
        case ltPNG: return new PNGTextureLoader();
        case ltJPG: return new JPGTextureLoader();
        case ltWEBP: return new WEBPTextureLoader();
        case ltDDS: return new DDSTextureLoader();
        default:
            QUV_LOG_ERROR("Couldn't create loader, unknown type ('%d')!\n", static_cast<int>(type));
            return nullptr;
    }
}

void TextureLoader::release() {
    if (!QUV_CHECK(mRefCount > 0)) return;
    if (--mRefCount > 0) return;
    reset();
    task::ScopedLock lock(gLock);
    auto& pool = LoaderPool::entries();
    if (!gInitialLoadingComplete) {
        delete this;
        return;
    }
    for (unsigned i = 0; i < pool.size(); ++i)
        if (pool[i] == this) return;
    if (!pool.canAdd()) {
        delete pool[0];
        pool.removeAt(0);
    }
    pool.add(this);
}

void TextureLoader::reset() {
    format = tfNone;
    status = lsOK;
    width = 0;
    height = 0;
    is2x = false;
    pixels = nullptr;
    byteSize = 0;
    if (mOwnership == boLoaderOwns || mOwnership == boCallerKeeps) std::free(mBuffer);
    mBuffer = nullptr;
    mOwnership = boNothing;
    mStorage = 7;
    mPath.clear();
}

void TextureLoader::dropInput(uint8_t* data) {
    if (mOwnership == boLoaderOwns) std::free(data);
}

void TextureLoader::adoptPixels(uint8_t* px, uint32_t size, TextureFormat fmt, uint32_t w, uint32_t h) {
    std::free(mBuffer);
    mBuffer = px;
    pixels = px;
    byteSize = size;
    format = fmt;
    width = w;
    height = h;
    if (mOwnership == boNothing) mOwnership = boLoaderOwns;
}

void TextureLoader::setSource(int storage, const char* path) {
    mStorage = storage;
    mPath.assign(path ? path : "");
}

void TextureLoader::convertTo16Bit() {
    if (!pixels || (format != tfRGB888 && format != tfRGBA8888)) return;
    const bool alpha = format == tfRGBA8888;
    const uint32_t bpp = alpha ? 4 : 3;
    if (static_cast<uint64_t>(width) * height * bpp > byteSize) return;
    uint8_t* px = pixels;
    uint16_t* out = reinterpret_cast<uint16_t*>(pixels);
    // In place: each 16-bit output lies at or before the input pixel it comes from.
    for (uint32_t r = 0; r < height; ++r)
        for (uint32_t c = 0; c < width; ++c) {
            const uint8_t* p = px + (static_cast<size_t>(r) * width + c) * bpp;
            const uint32_t red = dither(p[0], kD0[r % 8][c % 8]);
            const uint32_t green = dither(p[1], kD1[r % 8][c % 8]);
            const uint32_t blue = dither(p[2], kD2[r % 8][c % 8]);
            uint16_t v;
            if (alpha) {
                const uint32_t a = dither(p[3], kD0[r % 8][c % 8]);
                v = static_cast<uint16_t>(((red >> 4) << 12) | ((green >> 4) << 8) | ((blue >> 4) << 4) | (a >> 4));
            } else {
                v = static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
            }
            std::memcpy(out + static_cast<size_t>(r) * width + c, &v, 2);
        }
    format = alpha ? tfRGBA4444 : tfRGB565;
    byteSize = width * 2 * height;
}

TextureLoader* TextureLoader::load(const char* path, int storage) {
    // Names come from scripts, the server and downloads: they stay inside their storage.
    file::Path confined;
    if (!path || !file::getConfinedFullPath(storage, path, confined)) return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (dot == path) dot = nullptr;
    TextureLoader* loader = createLoader(dot ? getTypeByExtension(dot) : static_cast<int32_t>(ltNone));
    if (!loader) return nullptr;
    loader->mOwnership = boLoaderOwns;
    loader->is2x = false;
    simple_string<256> candidate(path);
    bool need2x;
    {
        task::ScopedLock lock(gLock);
        need2x = gNeed2x;
    }
    bool found2x = false;
    if (need2x) {
        const bool had2x = candidate.find("@2x.") >= 0;
        if (!had2x) {
            simple_string<16> with2x("@2x");
            with2x.append(dot);
            candidate.replace(dot, with2x.c_str());
        }
        if (file::exists(storage, candidate.c_str())) {
            found2x = true;
            loader->is2x = true;
        } else if (!had2x) {
            candidate.replace("@2x", "");
        }
    }
    if (!found2x && !file::exists(storage, candidate.c_str())) {
        loader->status = lsFileNotFound;
        return loader;
    }
    loader->setSource(storage, candidate.c_str());
    if (texture_cache::getSettings().enabled && loader->isCacheable()) {
        simple_string<512> cachePath;
        texture_cache::getCachePath(storage, candidate.c_str(), cachePath);
        if (file::exists(file::stPersistentStorage, cachePath.c_str())) {
            texture_cache::loadCached(loader);
            if (loader->status == lsOK) return loader;
            loader->status = lsOK;
        }
    }
    uint32_t size = 0;
    uint8_t* data = reinterpret_cast<uint8_t*>(file::readData(storage, candidate.c_str(), &size));
    if (!data || size == 0) {
        std::free(data);
        loader->status = lsOpenError;
        return loader;
    }
    loader->decode(data, size);
    bool convert;
    {
        task::ScopedLock lock(gLock);
        convert = gConvert16 && (!gConvertFilter || gConvertFilter(loader->getPath()));
    }
    if (loader->status == lsOK && convert) loader->convertTo16Bit();
    if (loader->status == lsOK && texture_cache::getSettings().enabled && loader->isCacheable())
        texture_cache::storeCached(loader);
    return loader;
}

TextureLoader* TextureLoader::loadByName(const char* name, const char* folder, int storage) {
    if (!name) return nullptr;
    const bool hasExplicit = name[0] == '.' || (name[0] && std::strchr(name + 1, '.'));
    simple_string<8> ext;
    if (!hasExplicit) {
        task::ScopedLock lock(gLock);
        ext = gDeviceExtension;
    }
    auto makePath = [&](const char* e, simple_string<512>& out) {
        out.format("%s%s%s%s", folder ? folder : "", folder && *folder ? "/" : "", name, e);
    };
    simple_string<512> path;
    makePath(ext.c_str(), path);
    TextureLoader* loader = load(path.c_str(), storage);
    if (hasExplicit) return loader;
    for (const char* fallback : {".webp", ".png"}) {
        if (loader && loader->status != lsFileNotFound) return loader;
        if (loader) loader->release();
        makePath(fallback, path);
        loader = load(path.c_str(), storage);
    }
    return loader;
}
