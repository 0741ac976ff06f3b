#pragma once
// Affectors that tie the owner's sprite to something else while they run: an offset
// from another sprite or a battle map object, the layer of one, or a span between two
// points (beams, ropes, lasers). They act in every update from their start on (style S).
// Their targets are checked in every update: once one is destroyed they no longer move
// the sprite, and an endless one finishes at once.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/live_ref.h"
#include "game/GameSprite/GameSpriteAffector.h"
#include "graphics/2d/Sprite.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/gameplay/map/GameLuaObject.h"

// Keeps the centre at the target's centre plus offset; with rotate the offset turns with
// the target and the sprite takes its rotation.
class FollowSpriteAffector final : public PooledAffector<FollowSpriteAffector, TimeRangeAffector> {
public:
    FollowSpriteAffector(float start, float end, Sprite* target, glm::vec2 offset, bool rotate)
        : PooledAffector(start, end), mOffset(offset), mTarget(target), mRotate(rotate) {}
    bool update(GameSprite* owner, float dt) override;

private:
    glm::vec2 mOffset;
    LiveRef<Sprite> mTarget;
    bool mRotate;
};

// Keeps the centre at the map object's screen place plus offset; with a layer offset of
// 0 or more also its layer.
class FollowPositionAffector final : public PooledAffector<FollowPositionAffector, TimeRangeAffector> {
public:
    FollowPositionAffector(float start, float end, GameLuaObject* target, glm::vec2 offset, int32_t layerOffset)
        : PooledAffector(start, end), mTarget(target), mOffset(offset), mLayerOffset(layerOffset) {}
    bool update(GameSprite* owner, float dt) override;

private:
    LiveRef<GameLuaObject> mTarget;
    glm::vec2 mOffset;
    int32_t mLayerOffset;
};

// Keeps the layer at the target sprite's layer (or the map object's) plus offset.
class FollowLayerAffector final : public PooledAffector<FollowLayerAffector, TimeRangeAffector> {
public:
    FollowLayerAffector(float start, float end, Sprite* target, int32_t offset)
        : PooledAffector(start, end), mOffset(offset), mSprite(target) {}
    FollowLayerAffector(float start, float end, GameLuaObject* target, int32_t offset)
        : PooledAffector(start, end), mOffset(offset), mObject(target) {}
    bool update(GameSprite* owner, float dt) override;

private:
    int32_t mOffset;
    LiveRef<Sprite> mSprite;
    LiveRef<GameLuaObject> mObject;
};

// Stretches and turns the sprite to span from one end (a sprite's centre, else a map
// object's screen place, plus offset) to the other (a sprite's centre plus offset). An
// end without a sprite or object is its offset alone.
class StretchSpriteBetweenSpritesAffector final
    : public PooledAffector<StretchSpriteBetweenSpritesAffector, TimeRangeAffector> {
public:
    StretchSpriteBetweenSpritesAffector(float start, float end, Sprite* from, glm::vec2 fromOffset, Sprite* to,
                                        glm::vec2 toOffset)
        : PooledAffector(start, end), mFromSprite(from), mFromOffset(fromOffset), mToSprite(to), mToOffset(toOffset) {}
    StretchSpriteBetweenSpritesAffector(float start, float end, GameLuaObject* from, glm::vec2 fromOffset, Sprite* to,
                                        glm::vec2 toOffset)
        : PooledAffector(start, end), mFromObject(from), mFromOffset(fromOffset), mToSprite(to), mToOffset(toOffset) {}
    bool update(GameSprite* owner, float dt) override;

private:
    LiveRef<Sprite> mFromSprite;
    LiveRef<GameLuaObject> mFromObject;
    glm::vec2 mFromOffset;
    LiveRef<Sprite> mToSprite;
    glm::vec2 mToOffset;
};

// Stretches the sprite between two map objects' screen places plus offsets, each end
// pushed outward along the line by its overlap.
class StretchSpriteBetweenPointsWithOverlapAffector final
    : public PooledAffector<StretchSpriteBetweenPointsWithOverlapAffector, TimeRangeAffector> {
public:
    StretchSpriteBetweenPointsWithOverlapAffector(float start, float end, GameLuaObject* from, glm::vec2 fromOffset,
                                                  glm::vec2 fromOverlap, GameLuaObject* to, glm::vec2 toOffset,
                                                  glm::vec2 toOverlap)
        : PooledAffector(start, end),
          mFrom(from),
          mTo(to),
          mFromOffset(fromOffset),
          mFromOverlap(fromOverlap),
          mToOffset(toOffset),
          mToOverlap(toOverlap) {}
    bool update(GameSprite* owner, float dt) override;

private:
    LiveRef<GameLuaObject> mFrom, mTo;
    glm::vec2 mFromOffset, mFromOverlap, mToOffset, mToOverlap;
};

namespace affectors {
// Scales the sprite's width to span a..b (its height scale kept), turns it along b -> a
// and centres it between them.
void stretchBetween(Sprite* sprite, glm::vec2 a, glm::vec2 b);
}  // namespace affectors
