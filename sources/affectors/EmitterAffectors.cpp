#include "sources/affectors/EmitterAffectors.h"

#include "game/GameSprite/effect_random.h"
#include "graphics/2d/Sprite.h"
#include "sources/affectors/FollowAffectors.h"
#include "sources/affectors/internal/affector_tools.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"

using namespace affectors;

float EmitterAffector::drawInterval() const { return mIntervalMin + mIntervalSpread * effect_random::unit(); }

bool EmitterAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* sprite = spriteOf(owner);
    if (!started() || !sprite) return running();
    const glm::vec2 c = sprite->getCenter();
    if (mFirst) {
        mLast = c;
        mFirst = false;
        mNext = drawInterval();
    }
    mAccumulator += dt;
    for (int n = 0; mNext <= mAccumulator; ++n) {
        if (n == kMaxEmissionsPerUpdate) {
            mAccumulator = 0.f;
            mLast = c;
            break;
        }
        const glm::vec2 p = mLast + (c - mLast) * (mNext / mAccumulator);
        if (GameSpriteTemplate* t = mTemplate.get())
            if (GameSprite* g = t->obtain())
                if (Sprite* gs = g->getSprite()) {
                    gs->setPosFromCenter(p);
                    gs->setLayer(layerAtHeight(p.y, mLayerOffset));
                }
        mAccumulator -= mNext;
        mNext = drawInterval();
        if (mNext > mAccumulator) mLast = p;
    }
    return running();
}

RectEmitterAffector::RectEmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin,
                                         float intervalSpread, glm::vec2 offset, glm::vec2 rect, int32_t layerBase,
                                         int16_t layerRange, float rotationMin, float rotationSpread)
    : PooledAffector(start, end),
      mTemplate(tmpl),
      mIntervalMin(intervalMin),
      mIntervalSpread(intervalSpread),
      mNext(drawInterval()),
      mOffset(offset),
      mRect(rect),
      mLayer(layerBase),
      mLayerRange(layerRange),
      mRotationMin(rotationMin),
      mRotationSpread(rotationSpread) {
    QUV_ASSERT_MSG(layerRange >= 0, "max >= min");
    if (mLayerRange < 0) mLayerRange = 0;
}

RectEmitterAffector::RectEmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin,
                                         float intervalSpread, glm::vec2 offset, glm::vec2 rect, int32_t layerOffset,
                                         GameLuaObject* object, float followStart, float followEnd)
    : PooledAffector(start, end),
      mTemplate(tmpl),
      mIntervalMin(intervalMin),
      mIntervalSpread(intervalSpread),
      mNext(drawInterval()),
      mOffset(offset),
      mRect(rect),
      mLayer(layerOffset),
      mObject(object),
      mFollowStart(followStart),
      mFollowEnd(followEnd),
      mFollow(true) {}

RectEmitterAffector::RectEmitterAffector(float start, float end, GameSpriteTemplate* tmpl, float intervalMin,
                                         float intervalSpread, int32_t layerOffset, float followStart, float followEnd)
    : PooledAffector(start, end),
      mTemplate(tmpl),
      mIntervalMin(intervalMin),
      mIntervalSpread(intervalSpread),
      mNext(drawInterval()),
      mLayer(layerOffset),
      mFollowStart(followStart),
      mFollowEnd(followEnd),
      mFollow(true) {}

float RectEmitterAffector::drawInterval() const { return mIntervalMin + effect_random::step() * mIntervalSpread; }

void RectEmitterAffector::emit(Sprite* sprite, GameSpriteTemplate* tmpl, GameLuaObject* object) {
    GameSprite* g = tmpl ? tmpl->obtain() : nullptr;
    Sprite* gs = g ? g->getSprite() : nullptr;
    if (!gs) return;
    const glm::vec2 c = object ? map::toScreen(object->getGamePosition()) : sprite->getCenter();
    const float u1 = effect_random::step();
    const float u2 = effect_random::step();
    const glm::vec2 p = c + mOffset + glm::vec2(u1 * mRect.x - mRect.x / 2, u2 * mRect.y - mRect.y / 2);
    gs->setPosFromCenter(p);
    if (mFollow) {
        const glm::vec2 v = p - c;
        if (object) {
            g->addAffector(affector_buffer::make<FollowPositionAffector>(mFollowStart, mFollowEnd, object, v, mLayer));
        } else {
            g->addAffector(affector_buffer::make<FollowSpriteAffector>(mFollowStart, mFollowEnd, sprite, v, false));
            g->addAffector(affector_buffer::make<FollowLayerAffector>(mFollowStart, mFollowEnd, sprite, mLayer));
        }
        return;
    }
    float rotation = mRotationMin;
    if (mRotationSpread != 0.f) rotation += effect_random::step() * mRotationSpread;
    gs->setLayer(mLayer + effect_random::next() % (int32_t(mLayerRange) + 1));
    gs->setRotation(rotation);
}

bool RectEmitterAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* sprite = spriteOf(owner);
    GameLuaObject* object = mObject.get();
    // The followed object is gone: nothing more to emit around.
    if (mObject.isSet() && !object) return endless() ? false : running();
    if (!started() || !sprite) return running();
    mAccumulator += dt;
    for (int n = 0; mNext <= mAccumulator; ++n) {
        if (n == kMaxEmissionsPerUpdate) {
            mAccumulator = 0.f;
            break;
        }
        emit(sprite, mTemplate.get(), object);
        mAccumulator -= mNext;
        mNext = drawInterval();
    }
    return running();
}

void RandomPositionAffector::apply(GameSprite* owner) {
    Sprite* s = spriteOf(owner);
    if (!s) return;
    const float x = mRange.x * effect_random::unit();
    const float y = mRange.y * effect_random::unit();
    s->setPosFromCenter(owner->getPosition() + mOffset + glm::vec2(x, y));
}

GameSprite::Affector* RandomPositionAffector::clone() const {
    return affector_buffer::make<RandomPositionAffector>(mDelay, mOffset, mRange);
}

void RandomPositionOffsetAffector::apply(GameSprite* owner) {
    Sprite* s = spriteOf(owner);
    if (!s) return;
    const float u = effect_random::unit();
    const float v = effect_random::unit();
    s->setPosFromCenter(s->getCenter() + mOffset +
                        glm::vec2(u * mSpread.x - mSpread.x / 2, v * mSpread.y - mSpread.y / 2));
}

GameSprite::Affector* RandomPositionOffsetAffector::clone() const {
    return affector_buffer::make<RandomPositionOffsetAffector>(mDelay, mOffset, mSpread);
}
