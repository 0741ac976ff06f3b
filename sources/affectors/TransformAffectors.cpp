#include "sources/affectors/TransformAffectors.h"

#include <cmath>

#include "game/GameSprite/effect_random.h"
#include "graphics/2d/Sprite.h"
#include "sources/affectors/internal/affector_tools.h"

using namespace affectors;

bool PositionAffector::update(GameSprite* owner, float dt) {
    float t;
    const bool acting = advanceStarted(dt, t);
    const bool more = running();
    if (acting)
        if (Sprite* s = spriteOf(owner)) s->setPosFromCenter(lerp(mFrom, mTo, t));
    return more;
}

bool ScaleAffector::update(GameSprite* owner, float dt) {
    float t;
    const bool acting = advanceStarted(dt, t);
    const bool more = running();
    if (acting)
        if (Sprite* s = spriteOf(owner)) s->setScale(lerp(mFrom, mTo, t));
    return more;
}

namespace {
// The start scale: y drawn first, then x.
glm::vec2 drawScale(glm::vec2 min, glm::vec2 max) {
    const float y = min.y + (max.y - min.y) * effect_random::unit();
    const float x = min.x + (max.x - min.x) * effect_random::unit();
    return {x, y};
}
}  // namespace

RandomScaleAffector::RandomScaleAffector(float start, float end, glm::vec2 min, glm::vec2 max, glm::vec2 factor,
                                         bool proportional)
    : PooledAffector(start, end, glm::vec2(0.f), glm::vec2(0.f)),
      mMin(min),
      mMax(max),
      mFactor(factor),
      mProportional(proportional) {
    const glm::vec2 r = drawScale(min, max);
    if (proportional) {
        mFrom = glm::vec2(r.x, r.x);
        mTo = glm::vec2(factor.x * r.x, factor.x * r.x);
    } else {
        mFrom = r;
        mTo = glm::vec2(factor.x * r.x, factor.y * r.y);
    }
}

GameSprite::Affector* RandomScaleAffector::clone() const {
    return affector_buffer::make<RandomScaleAffector>(mStart, mEnd, mMin, mMax, mFactor, mProportional);
}

bool ScalePulseAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (reachedEnd()) return false;
    if (mElapsed < mStart) return true;
    mPhase += dt;
    if (mPhase >= mPeriod) mPhase -= mPeriod;
    const float k = std::cos(mPhase / mPeriod * 2.f * kPi);
    if (Sprite* s = spriteOf(owner)) s->setScale(mA + (mB - mA) * k);
    return true;
}

bool RotateAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* s = spriteOf(owner);
    if (inRange()) {
        if (s) s->setRotation(lerp(mFrom, mTo, progress()));
    } else if (reachedEnd()) {
        if (s) s->setRotation(mTo);
        return false;
    }
    return true;
}

RandomRotateAffector::RandomRotateAffector(float start, float end, float min, float spread)
    : PooledAffector(start, end), mAngle(effect_random::step() * spread + min) {}

bool RandomRotateAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (Sprite* s = spriteOf(owner)) s->setRotation(progress() * mAngle * kRadToDeg);
    return running();
}

bool FloatAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (started())
        if (Sprite* s = spriteOf(owner)) {
            const float k = std::cos((mElapsed - mStart) / mPeriod * 6.28318f);
            const glm::vec2 c = s->getCenter();
            s->setPosFromCenter({c.x, c.y + mOffset + 0.5f * mAmplitude * k});
        }
    return running();
}

bool FloatVecAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (started())
        if (Sprite* s = spriteOf(owner)) {
            const float k = std::cos((mElapsed - mStart) / mPeriod * 6.28318f);
            s->setPosFromCenter(s->getCenter() + mOffset + 0.5f * mAmplitude * k);
        }
    return running();
}

bool VelocityAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    mAccelElapsed += dt;
    if (!started()) return running();
    if (mFirst) {
        mFirst = false;
        if (mRandom) {
            mVelocity += effect_random::step() * mVelocitySpread;
            mAcceleration += effect_random::step() * mAccelerationSpread;
        }
    }
    // Acceleration stays on after the window's end.
    if ((mAccelElapsed >= mAccelStart && mAccelElapsed < mAccelEnd) || mAccelElapsed >= mAccelEnd)
        mVelocity += dt * mAcceleration;
    if (Sprite* s = spriteOf(owner)) {
        if (mAccumulate) {
            mOffset += dt * mVelocity;
            s->setPosFromCenter(s->getCenter() + mOffset);
        } else {
            s->setPosFromCenter(s->getCenter() + dt * mVelocity);
        }
    }
    return running();
}
