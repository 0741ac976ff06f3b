#pragma once
// The drawable picture and the global sprite list in layer order. This holds what the
// renderer walks each frame; sprite behaviour beyond that grows here.

#include <cstdint>

#include "FlagSet.h"

class Material;
class SpriteShaderInfo;
class Texture;

enum SpriteFlag : uint32_t {
    SPRITE_FLAG_HIDDEN = 0x1,
    SPRITE_FLAG_NEAREST = 0x2,
    SPRITE_FLAG_SCREEN_FIXED = 0x4,
    SPRITE_FLAG_ANIM_LOOP = 0x8,
    SPRITE_FLAG_ANIM_HOLD = 0x10,
    SPRITE_FLAG_ANIM_KEEP_SIZE = 0x20,
    SPRITE_FLAG_FLIP_X = 0x40,
    SPRITE_FLAG_FLIP_Y = 0x80,
    SPRITE_FLAG_ADDITIVE = 0x100,
    SPRITE_FLAG_NEAREST_MAG = 0x200,
    SPRITE_FLAG_IS_MASK = 0x400,
    SPRITE_FLAG_REPEAT_X = 0x800,
    SPRITE_FLAG_REPEAT_Y = 0x1000,
    SPRITE_FLAG_MIRROR_X = 0x2000,
    SPRITE_FLAG_MIRROR_Y = 0x4000,
};

class Sprite : public FlagSet<uint32_t, uint32_t> {
public:
    enum Type : int32_t { stSprite = 0, stMeshSprite = 1 };

    // A sprite of the material's size on the layer, appended to the global list.
    Sprite(Material* material, int32_t layer);
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual int32_t getType() const { return stSprite; }
    virtual void release() { delete this; }

    static void init();
    static void shutdown();
    static Sprite* getRoot();
    static int getNumSprites();
    // Moves every sprite whose layer changed to its place (stable within a layer).
    static void sortZLayers();

    Sprite* getNext() const { return mNext; }
    Material* getMaterial() const { return mMaterial; }
    void setMaterial(Material* material, bool resize);
    int32_t getLayer() const { return mLayer; }
    void setLayer(int32_t layer);
    const float* getPosition() const { return mPos; }
    void setPosition(float x, float y) { mPos[0] = x; mPos[1] = y; }
    const float* getSize() const { return mSize; }
    void setSize(float w, float h) { mSize[0] = w; mSize[1] = h; }
    float getRotation() const { return mRotation; }
    void setRotation(float degrees) { mRotation = degrees; }
    const float* getScale() const { return mScale; }
    void setScale(float x, float y) { mScale[0] = x; mScale[1] = y; }
    const float* getColor() const { return mColor; }
    void setColor(float r, float g, float b, float a);
    void setAlpha(float a) { mColor[3] = a; }
    void addFlags(uint32_t bits) { mFlags |= bits; }
    void removeFlags(uint32_t bits) { mFlags &= ~bits; }
    SpriteShaderInfo* getShaderInfo() const { return mShaderInfo; }
    void setShaderInfo(SpriteShaderInfo* info);
    Sprite* getMask() const { return mMask; }
    // The mask is not owned; its holder keeps it alive while it is set.
    void setMask(Sprite* mask) { mMask = mask; }
    void* getEntities() const { return mEntities; }
    bool isInStaticBatch() const { return false; }
    bool isValid() const { return mValid; }

protected:
    void* mEntities = nullptr;
    Material* mMaterial = nullptr;
    int32_t mLayer = 0;
    float mPos[2] = {0.f, 0.f};
    float mSize[2] = {0.f, 0.f};
    float mRotation = 0.f;
    float mScale[2] = {1.f, 1.f};
    float mColor[4] = {1.f, 1.f, 1.f, 1.f};
    SpriteShaderInfo* mShaderInfo = nullptr;
    Sprite* mMask = nullptr;
    Sprite* mPrev = nullptr;
    Sprite* mNext = nullptr;
    bool mResort = true;
    bool mValid = true;
};
