#pragma once
// Particle emitters: game sprites obtained from a template at random intervals, along
// the way the emitter moved or in a rectangle around it (or a battle map object), and
// two one-off random placements of the owner. A long frame makes every particle due in
// it in one pass, up to a bound per update; a template that makes nothing (empty, a full
// queue, removed) skips that particle and keeps the timing.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/live_ref.h"
#include "game/GameSprite/GameSpriteAffector.h"
#include "game/GameSprite/GameSpriteTemplate.h"
#include "sources/affectors/affector_buffer.h"

class GameLuaObject;

namespace affectors {
// Most particles one emitter makes in one update: a tiny or zero interval would loop
// without end, and more could not join the effect queues anyway.
constexpr int kMaxEmissionsPerUpdate = 1024;
}  // namespace affectors

// Emits along the way from the last emission point to the current centre, each particle
// on the layer of its screen height plus the layer offset plus 1000.
class EmitterAffector final : public PooledAffector<EmitterAffector, TimeRangeAffector> {
public:
    EmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin, float intervalSpread,
                    int16_t layerOffset)
        : PooledAffector(start, end),
          mTemplate(tmpl),
          mIntervalMin(intervalMin),
          mIntervalSpread(intervalSpread),
          mNext(intervalMin),
          mLayerOffset(layerOffset) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float drawInterval() const;

    LiveRef<GameSpriteTemplate> mTemplate;
    float mIntervalMin, mIntervalSpread;
    float mNext;
    float mAccumulator = 0.f;
    glm::vec2 mLast{0.f, 0.f};
    bool mFirst = true;
    int16_t mLayerOffset;
};

// Emits at random points of a rectangle around the centre (or a map object's screen
// place) plus offset. Plain: each particle gets a random layer and rotation. Followed:
// each particle follows the map object (or the emitter's sprite and its layer) over
// [followStart, followEnd]; once that object is gone the emitter stops emitting.
class RectEmitterAffector final : public PooledAffector<RectEmitterAffector, TimeRangeAffector> {
public:
    // The plain emitter.
    RectEmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin, float intervalSpread,
                        glm::vec2 offset, glm::vec2 rect, int32_t layerBase, int16_t layerRange, float rotationMin,
                        float rotationSpread);
    // Particles follow the map object.
    RectEmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin, float intervalSpread,
                        glm::vec2 offset, glm::vec2 rect, int32_t layerOffset, GameLuaObject* object,
                        float followStart, float followEnd);
    // Particles follow the emitter's own sprite.
    RectEmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin, float intervalSpread,
                        int32_t layerOffset, float followStart, float followEnd);
    bool update(GameSprite* owner, float dt) override;

private:
    float drawInterval() const;
    void emit(Sprite* sprite, GameSpriteTemplate* tmpl, GameLuaObject* object);

    LiveRef<GameSpriteTemplate> mTemplate;
    float mIntervalMin, mIntervalSpread;
    float mNext;
    float mAccumulator = 0.f;
    glm::vec2 mOffset{0.f, 0.f}, mRect{0.f, 0.f};
    int32_t mLayer;
    int16_t mLayerRange = 0;
    float mRotationMin = 0.f, mRotationSpread = 0.f;
    LiveRef<GameLuaObject> mObject;
    float mFollowStart = 0.f, mFollowEnd = 0.f;
    bool mFollow = false;
};

// After the delay: the owner goes to its game-sprite position plus offset plus a random
// part of range per axis. Clones count the whole delay again.
class RandomPositionAffector final : public PooledAffector<RandomPositionAffector, SetValueAffector> {
public:
    RandomPositionAffector(float delay, glm::vec2 offset, glm::vec2 range)
        : PooledAffector(delay), mOffset(offset), mRange(range) {}
    void apply(GameSprite* owner) override;
    GameSprite::Affector* clone() const override;

private:
    glm::vec2 mOffset, mRange;
};

// After the delay: the centre moves by offset plus a random amount within +-spread/2.
// Clones count the whole delay again.
class RandomPositionOffsetAffector final : public PooledAffector<RandomPositionOffsetAffector, SetValueAffector> {
public:
    RandomPositionOffsetAffector(float delay, glm::vec2 offset, glm::vec2 spread)
        : PooledAffector(delay), mOffset(offset), mSpread(spread) {}
    void apply(GameSprite* owner) override;
    GameSprite::Affector* clone() const override;

private:
    glm::vec2 mOffset, mSpread;
};
