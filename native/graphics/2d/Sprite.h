#pragma once
// The drawable picture: a material quad on a layer, in one global list kept in layer order
// (list order is drawing order). Sprites that enable static batching carry a render node
// through which their changes reach their batch.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/containers/FlagSet.h"
#include "core/live_object.h"

class Entity;
class Material;
class SpriteShaderInfo;
class Texture;
class Sprite;
struct SpriteBatch;

struct BatchLayer;

// A batching-enabled sprite's place in the batching's node list (layer order). Part of the
// sprite itself: walks and setters then find it next to the fields they read.
struct BatchNode {
    Sprite* sprite = nullptr;
    SpriteBatch* batch = nullptr;
    int32_t quadIndex = -1;  // the node's record in its batch
    bool batchable = false;
    bool changed = false;  // listed for its record to be read again
    BatchNode* prev = nullptr;
    BatchNode* next = nullptr;
    // The batching's record of the node's layer, and the texture and flags the node was
    // indexed under there.
    BatchLayer* layer = nullptr;
    const Texture* keyTexture = nullptr;
    uint32_t keyFlags = 0;
};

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

// Scripts hold sprites by checked handles (LiveObject): a destroyed sprite is refused.
class Sprite : public FlagSet<uint32_t, uint32_t>, public LiveObject {
public:
    enum Type : int32_t { stSprite = 0, stMeshSprite = 1 };

    // A sprite of the material's whole-pixel size on the layer, appended to the global
    // list. A null material is refused with an assertion (use create to get null back).
    Sprite(Material* material, int32_t layer);
    static Sprite* create(Material* material, int32_t layer);
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Destroys the sprite (nothing for null).
    static void destroy(Sprite* sprite) {
        if (sprite) sprite->release();
    }
    void release() { delete this; }
    virtual void setSBatchingEnabled(bool on);
    // The kind is fixed by the constructor: a field, so list walks and batching need no call.
    int32_t getType() const { return mType; }

    static void init();
    static void shutdown();
    static Sprite* getRoot();
    static int getNumSprites();
    // Moves every sprite whose layer changed after the settled sprites of its layer.
    static void sortZLayers();

    Sprite* getNext() const { return mNext; }
    Sprite* getPrev() const { return mPrev; }
    Material* getMaterial() const { return mMaterial; }
    void setMaterial(Material* material, bool resize);
    bool setMaterialByName(const char* name, bool resize);
    glm::vec2 getMaterialOffset() const;
    int32_t getLayer() const { return mLayer; }
    void setLayer(int32_t layer);
    bool isVisible() const { return !hasFlag(SPRITE_FLAG_HIDDEN); }
    void setVisible(bool visible);

    const float* getPosition() const { return mPos; }
    void setPosition(float x, float y);
    void setPosition(const glm::vec2& p) { setPosition(p.x, p.y); }
    glm::vec2 getCenter() const { return {mPos[0] + mSize[0] * 0.5f, mPos[1] + mSize[1] * 0.5f}; }
    void setPosFromCenter(const glm::vec2& centre);
    const float* getSize() const { return mSize; }
    void setSize(float w, float h);
    void setSize(const glm::vec2& s) { setSize(s.x, s.y); }
    float getRotation() const { return mRotation; }
    void setRotation(float degrees);
    const float* getScale() const { return mScale; }
    void setScale(float x, float y);
    void setScale(const glm::vec2& s) { setScale(s.x, s.y); }

    const float* getColor() const { return mColor; }
    // Alpha changes only when a >= 0.
    void setColor(float r, float g, float b, float a);
    void setColorR(float v);
    void setColorG(float v);
    void setColorB(float v);
    void setAlpha(float a);
    uint32_t getColorARGB() const;
    void setColorARGB(uint32_t argb);

    void setFlags(uint32_t bits, bool on);
    void addFlags(uint32_t bits) { setFlags(bits, true); }
    void removeFlags(uint32_t bits) { setFlags(bits, false); }
    void assignFlags(uint32_t value);

    SpriteShaderInfo* getShaderInfo() const { return mShaderInfo; }
    void setShaderInfo(SpriteShaderInfo* info);
    Sprite* getMask() const { return mMask; }
    // The mask is not owned; its holder keeps it alive while it is set.
    void setMask(Sprite* mask);
    Entity* getEntities() const { return mEntities; }
    void setEntities(Entity* entities) { mEntities = entities; }
    BatchNode* getRenderNode() const { return mRenderNode; }
    bool isInStaticBatch() const { return mRenderNode != nullptr; }
    bool isValid() const { return mValid; }

    // Marks the sprite's batch (when it has one) and the batching as changed.
    void markBatchDirty();

protected:
    // For kinds without a material (mesh sprites).
    struct NoMaterial {};
    Sprite(NoMaterial, int32_t layer);
    virtual ~Sprite();
    void setSizeFromMaterial();
    // A field that batches bake is about to change on a batched sprite; `rebuild`: the
    // change is one that bakes the sprite's batch again.
    void batchedFieldChanging(bool rebuild);

    // What setters and the batching read every frame comes first, close together.
    BatchNode* mRenderNode = nullptr;  // &mNode while batching is enabled
    bool mValid = true;
    bool mResort = true;
    int32_t mType = stSprite;
    int32_t mLayer = 0;
    float mPos[2] = {0.f, 0.f};
    float mSize[2] = {0.f, 0.f};
    float mRotation = 0.f;
    float mScale[2] = {1.f, 1.f};
    float mColor[4] = {1.f, 1.f, 1.f, 1.f};
    Material* mMaterial = nullptr;
    SpriteShaderInfo* mShaderInfo = nullptr;
    BatchNode mNode;
    Entity* mEntities = nullptr;
    Sprite* mMask = nullptr;
    Sprite* mPrev = nullptr;
    Sprite* mNext = nullptr;

private:
    void construct(int32_t layer);
    friend struct SpriteListAccess;
};
