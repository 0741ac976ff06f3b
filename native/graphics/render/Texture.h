#pragma once
// Named, reference-counted GPU textures in one registry sorted by name, their 15 pixel
// formats, and render targets whose storage follows a logical size.

#include <atomic>
#include <cstdint>

#include "core/containers/RefCount.h"
#include "core/containers/simple_string.h"

namespace task {
struct CriticalSection;
}
class Material;

enum TextureFormat : uint32_t {
    tfRGBA8888 = 0,
    tfRGBA4444 = 1,
    tfRGB888 = 2,
    tfRGB565 = 3,
    tfPVRTC2 = 4,
    tfPVRTC4 = 5,
    tfETC1 = 6,
    tfETC2RGBA = 7,
    tfReserved8 = 8,
    tfReserved9 = 9,
    tfReserved10 = 10,
    tfDXT1 = 11,
    tfDXT1A = 12,
    tfDXT3 = 13,
    tfDXT5 = 14,
    tfNone = 15,
    numFormats = 15,
};

// A decoded picture as the texture loaders hand it over.
struct TextureImage {
    TextureFormat format = tfNone;
    uint32_t width = 0;
    uint32_t height = 0;
    bool is2x = false;
    bool is05x = false;
    uint8_t* pixels = nullptr;
    uint32_t byteSize = 0;
    int32_t status = 0;
};

// Shared process-wide counter of automatic texture and material names (first value 1).
int32_t nextAutoNameCounter();

class Texture : public RefCount {
public:
    enum Status : int32_t {
        tsOK = 0,
        tsInvalidParam = 1,
        tsInvalidFormat = 2,
        tsNotPowerOfTwo = 3,
        tsNotEnoughMemory = 4,
        tsAPIError = 5,
        tsInvalidState = 6,
        tsUnknown = 7,
    };
    enum RTSizePolicy : int32_t { rtFixed = 0, rtPercent = 1, rtNotSet = 2 };

    using Factory = Texture* (*)(const char* name);
    using Destroyer = void (*)(Texture* t);
    using MaxSizeQuery = int (*)();

    static Texture* create(TextureFormat format, uint32_t width, uint32_t height, uint32_t fillColor,
                           const char* name);
    static Texture* create(TextureFormat format, uint32_t width, uint32_t height, const void* pixels,
                           uint32_t byteSize, const char* name);
    static Texture* createFromImage(const TextureImage* image, const char* name);
    static Texture* createRenderTarget(const char* name);
    static Texture* createTexture(const char* name);
    static Texture* addTexture(Texture* texture);
    static void removeTexture(Texture* texture);
    static Texture* findTexture(const char* name);
    static int getNumTextures();
    // Visits the registry in its order under the texture lock (the developer center's report).
    static void forEachTexture(void (*visit)(const Texture* texture, void* context), void* context);

    static uint32_t getFormatPixelSize(uint32_t format);
    static bool isFormatCompressed(uint32_t format);
    static const char* getErrorText(int32_t status);
    static int getMaxTextureSize();

    static bool setRTSize(Texture* texture, uint32_t width, uint32_t height);
    static bool setRTSizePercent(Texture* texture, uint32_t widthPercent, uint32_t heightPercent);
    // Defined with the materials (korvessa_graphics).
    static bool updateRTSize(Texture* texture, uint32_t refWidth, uint32_t refHeight, Material* material);

    static void _debugPrintAllTextures();

    // Installed by the renderer's init; shutdown reports and removes what is left.
    static void initSubsystem(Factory factory, Destroyer destroyer, MaxSizeQuery maxSize);
    static bool isInitialized();
    static void shutdown();
    static task::CriticalSection* getLock();

    const char* getName() const { return mName.c_str(); }
    uint32_t getWidth() const { return mWidth; }
    uint32_t getHeight() const { return mHeight; }
    TextureFormat getFormat() const { return mFormat; }
    int32_t getStatus() const { return mStatus; }
    bool isRT() const { return mIsRT; }
    bool isRTFilled() const { return mIsRTFilled; }
    void setRTFilled(bool filled) { mIsRTFilled = filled; }
    uint32_t getRTWidth() const { return mRTWidth; }
    uint32_t getRTHeight() const { return mRTHeight; }

    virtual void bind(uint32_t unit) = 0;
    virtual void unbind(uint32_t unit) = 0;
    virtual bool updateSubImage(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* pixels) = 0;
    // The GL object, 0 without storage.
    virtual uint32_t getHandle() const = 0;

    ~Texture() override;

protected:
    explicit Texture(const char* name);
    virtual void createImpl(TextureFormat format, uint32_t width, uint32_t height, const void* pixels,
                            uint32_t byteSize) = 0;
    virtual void resizeImpl(uint32_t width, uint32_t height) = 0;

    simple_string<128> mName;
    TextureFormat mFormat = tfNone;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool mIsRT = false;
    int32_t mRTSizePolicy = rtNotSet;
    uint32_t mRTWidthPercent = 0;
    uint32_t mRTHeightPercent = 0;
    uint32_t mRTWidth = 0;
    uint32_t mRTHeight = 0;
    bool mIsRTFilled = false;
    int32_t mStatus = tsOK;
};
