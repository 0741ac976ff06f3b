#pragma once
// A hero's 3D model on screen: the entity the scene's hero builder made, drawn in place of
// the first sprite of the hero's sprite list, standing on the hero's screen point plus its
// offset, grown and shrunk with the camera's zoom, and playing the hero's idle, walk and fire
// animations. The model lives in the game effects queue, which advances it every frame; it
// is released once its hero is gone, when another model replaces it, or with the queue.
// The battle model links no graphics, so the hero logic holds none of this. Main thread only.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/Vary.h"

class Entity;
class HeroUpdateLogic;
class Sprite;

namespace hero_model {

// The animations a hero model plays, by their names in the model's animation table.
constexpr const char* kIdle = "idle";
constexpr const char* kWalk = "walk";
constexpr const char* kFire = "fire";
constexpr uint8_t kNoAnimation = 255;
// Speed coefficients are kept for the first 16 animations of a model.
constexpr int kNumSpeeds = 16;
// Seconds of blending into a main animation.
constexpr float kBlendTime = 1.5f;
// The queue the models live in.
constexpr int kQueue = VARY_GAME_EFFECTS_QUEUE;

// The source of heroes' entities, installed by the scene; without one no hero gets a model.
using Builder = Entity* (*)();
void setBuilder(Builder builder);

enum class Motion { idle, walk, fire };

class HeroModel final : public Vary {
public:
    // Builds the hero's model (replacing one it had) and links the first sprite of its list
    // to it (unlinked when there is none); logs the fire points the model lacks. Null without
    // a model.
    static Entity* attach(HeroUpdateLogic& hero, glm::vec2 offset, float scale);
    // The model of a live hero; null without one.
    static HeroModel* find(const HeroUpdateLogic& hero);
    static int32_t count();

    bool update(float dt) override;
    void onRemovedFromQueue() override { delete this; }

    // Plays the main animation on channel 0, blending and looping; the fire points show only
    // while firing.
    void start(Motion motion);
    // Coefficients of the idle, walk and fire animations, used when each next starts.
    void setSpeeds(float idle, float walk, float fire);
    // The model's own scale on every axis (the camera's zoom comes on top when drawn).
    void setScale(float scale) { mScale = scale; }
    float getScale() const { return mScale; }
    glm::vec2 getOffset() const { return mOffset; }
    Entity* getEntity() const { return mEntity; }
    uint8_t getAnimation(Motion motion) const;
    bool isFiring() const { return mFiring; }
    Entity* getFirePoint(int index) const;
    float getSpeed(int index) const { return index >= 0 && index < kNumSpeeds ? mSpeeds[index] : 0.f; }

private:
    HeroModel(HeroUpdateLogic& hero, Entity* entity, Sprite* carrier);
    ~HeroModel() override;

    HeroUpdateLogic* liveHero() const;
    bool entityLive() const;
    // Puts the entity where the carrier's view shows the hero's point, at the zoom's size.
    void place(const HeroUpdateLogic& hero);

    HeroUpdateLogic* mHero;
    uint32_t mHeroSlot, mHeroGeneration;
    Entity* mEntity;
    uint32_t mEntitySlot, mEntityGeneration;
    Sprite* mCarrier;
    uint32_t mCarrierSlot = 0, mCarrierGeneration = 0;
    glm::vec2 mOffset{0.f, 0.f};
    float mScale = 1.f;
    uint8_t mIdle = kNoAnimation, mWalk = kNoAnimation, mFire = kNoAnimation;
    bool mFiring = false;
    int32_t mCurrent = -1;
    float mSpeeds[kNumSpeeds];
    Entity* mFirePoints[4] = {};
};

}  // namespace hero_model
