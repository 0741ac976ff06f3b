#pragma once
// Picture files to pixels: name resolution (device extension, "@2x" variants, ".webp" and
// ".png" fallbacks), a decoder per extension, optional 16-bit conversion, the on-disk
// cache of decoded WEBP pictures, and a small pool of released loaders.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "graphics/render/Texture.h"

// Counted like RefCount, but the last release recycles the loader through the pool.
class TextureLoader : public TextureImage {
public:
    void addRef() { ++mRefCount; }
    void release();
    int32_t getRefCount() const { return mRefCount; }

    enum Type : int32_t {
        ltPNG = 0,
        ltJPG = 4,
        ltWEBP = 5,
        ltDDS = 6,
        ltNone = 7,
        numTypes = 8,
    };
    enum Status : int32_t {
        lsOK = 0,
        lsFileNotFound = 1,
        lsOpenError = 2,
        lsInvalidFormat = 3,
        lsInvalidData = 4,
        lsNotEnoughMemory = 5,
        lsNotPowerOfTwo = 6,
        lsNotSquare = 7,
        lsUnsupported = 8,
        lsUnknown = 9,
    };
    enum Ownership : int32_t { boLoaderOwns = 0, boCallerKeeps = 1, boNothing = 2 };
    static constexpr int kPoolSize = 8;

    static TextureLoader* loadByName(const char* name, const char* folder, int storage);
    static TextureLoader* load(const char* path, int storage);
    static int32_t getTypeByExtension(const char* extension);
    static TextureLoader* createLoader(int32_t type);
    static const char* getStatusText(int32_t status);

    static void init();
    static void shutdown();
    static void setDeviceTextureExtension(const char* extension);
    static const char* getDeviceTextureExtension();
    static void setNeed2x(bool need);
    static bool isNeed2x();
    static bool canUse05x();
    // Path filter of the 16-bit conversion: true lets the path be converted.
    using PathFilter = bool (*)(const char* path);
    static void set16BitConversion(bool enabled, PathFilter filter);
    // The pool keeps released loaders only once the initial loading is complete.
    static void setInitialLoadingComplete(bool complete);
    static int getNumPooled();
    // Loaders alive (pooled or in use); leak checks in tests.
    static int getNumAlive();

    virtual int32_t getType() const { return ltNone; }
    // Decodes a whole file; with boLoaderOwns the loader takes `data` (a malloc block).
    virtual void decode(uint8_t* data, uint32_t /*size*/) { dropInput(data); }
    virtual bool isCacheable() const { return false; }

    void reset();
    void setBufferOwnership(int32_t ownership) { mOwnership = ownership; }
    // Takes a malloc block of pixels as the loader's own.
    void adoptPixels(uint8_t* pixels, uint32_t byteSize, TextureFormat format, uint32_t width, uint32_t height);
    int32_t getStorage() const { return mStorage; }
    const char* getPath() const { return mPath.c_str(); }
    void setSource(int storage, const char* path);

    virtual ~TextureLoader();

protected:
    TextureLoader();
    // Frees the input when the loader owns it.
    void dropInput(uint8_t* data);
    void convertTo16Bit();

    int32_t mRefCount = 1;
    int32_t mOwnership = boNothing;
    uint8_t* mBuffer = nullptr;
    int32_t mStorage = 7;
    simple_string<512> mPath;

    friend struct LoaderPool;
};
