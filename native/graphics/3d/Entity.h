#pragma once
// One placed instance of a model: its own transform, colour and visibility, an optional
// attachment to a bone of another entity, and two animation channels whose result is
// written into the entity's joint buffer.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/live_object.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/math3d.h"

class Material;
class Model;

// Scripts hold entities by checked handles: a released entity (its pool slot reused) is refused.
class Entity : public LiveObject {
public:
    static constexpr int kPoolSize = 256;
    static constexpr int kNumChannels = 2;
    enum Flag : uint8_t { efHidden = 0x1 };

    struct Slot {
        Anim* anim = nullptr;  // kept alive by the model's animation table
        float time = 0.f;
        bool loop = false;
        float speed = 0.f;
    };
    struct Channel {
        Slot current, next;
        float blendElapsed = 0.f;
        float blendDuration = 0.f;
    };

    // A slot of the pool of 256 (null when empty), holding a model reference.
    static Entity* create(Model* model, const char* name);
    static void release(Entity* entity);
    static int getNumLive();
    // Called when the renderer goes: frees the pool ("entity_3d"), which the first create
    // makes; every entity must have been released by then (else reported, pool kept).
    static void checkPoolEmpty();
    // Where the renderer's camera is flipped (parent-bone offsets then point down).
    static void setCameraFlippedQuery(bool (*query)());

    void update(float dt);
    void playAnim(int animation, int channel, float blendTime);
    void stopAnim(int animation, int channel);
    void setAnimLoop(int animation, bool loop);
    void setAnimSpeedCoef(int animation, float speed);
    void setColor(float r, float g, float b, float a);
    void setHidden(bool hidden);
    bool isHidden() const { return (mFlags & efHidden) != 0; }
    void setParent(Entity* parent, int bone);
    Entity* getEntityByName(const char* name);

    Model* getModel() const { return mModel; }
    Material* getMaterial() const { return mMaterial; }
    void setMaterial(Material* material);
    const JointPose* getJoints() const { return mJoints; }
    const Channel& getChannel(int i) const { return mChannels[i]; }
    Entity* getNext() const { return mNext; }
    Entity* getParent() const { return mParent; }
    const char* getName() const { return mName.c_str(); }
    const float* getColor() const { return mColor; }
    int32_t getShaderMaterialIndex() const { return mShaderMaterial; }
    // Which renderer entity list holds the entity (0 or 1; 2 for none); kept by the renderer.
    int32_t getRenderListIndex() const { return mRenderList; }
    void setRenderListIndex(int32_t list) { mRenderList = list; }

    math3d::Vec3 position;
    math3d::Quat rotation;
    math3d::Vec3 scale{1.f, 1.f, 1.f};
    uint8_t cullFace = 1;
    uint8_t depthWrite = 1;

private:
    Entity() = default;
    ~Entity();
    void unlink();
    void linkAfter(Entity* other);

    Entity* mNext = nullptr;
    Entity* mPrev = nullptr;
    uint8_t mFlags = 0;
    Model* mModel = nullptr;
    Material* mMaterial = nullptr;
    JointPose* mJoints = nullptr;
    Channel mChannels[kNumChannels];
    Entity* mParent = nullptr;
    int32_t mParentBone = -1;
    int32_t mRenderList = 2;
    simple_string<32> mName;
    int32_t mShaderMaterial = 1;
    float mColor[4] = {1.f, 1.f, 1.f, 1.f};
};
