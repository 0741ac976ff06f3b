#pragma once
// Affectors that move, scale and rotate the owner's sprite: tweens, random variations
// drawn once, periodic motion, and velocity with acceleration. Vectors are sprite
// centres or scales; rotations are degrees unless named otherwise.

#include <glm/vec2.hpp>

#include "game/GameSprite/GameSpriteAffector.h"
#include "sources/affectors/affector_buffer.h"

// Places the centre between from and to (style S).
class PositionAffector final : public PooledAffector<PositionAffector, TimeRangeAffector> {
public:
    PositionAffector(float start, float end, glm::vec2 from, glm::vec2 to)
        : PooledAffector(start, end), mFrom(from), mTo(to) {}
    bool update(GameSprite* owner, float dt) override;

private:
    glm::vec2 mFrom, mTo;
};

// Scales between from and to, per axis (style S).
class ScaleAffector : public PooledAffector<ScaleAffector, TimeRangeAffector> {
public:
    ScaleAffector(float start, float end, glm::vec2 from, glm::vec2 to)
        : PooledAffector(start, end), mFrom(from), mTo(to) {}
    bool update(GameSprite* owner, float dt) override;

protected:
    glm::vec2 mFrom, mTo;
};

// A scale tween from a random start scale r (between min and max) to r times factor. The
// proportional variant draws one factor for both axes. Clones draw anew.
class RandomScaleAffector final : public PooledAffector<RandomScaleAffector, ScaleAffector> {
public:
    RandomScaleAffector(float start, float end, glm::vec2 min, glm::vec2 max, glm::vec2 factor, bool proportional);
    GameSprite::Affector* clone() const override;

private:
    glm::vec2 mMin, mMax, mFactor;
    bool mProportional;
};

// Pulses the scale between b (phase 0) and 2a - b (half a period) while in range.
class ScalePulseAffector final : public PooledAffector<ScalePulseAffector, TimeRangeAffector> {
public:
    ScalePulseAffector(float start, float end, glm::vec2 a, glm::vec2 b, float period)
        : PooledAffector(start, end), mA(a), mB(b), mPeriod(period) {}
    bool update(GameSprite* owner, float dt) override;

private:
    glm::vec2 mA, mB;
    float mPeriod;
    float mPhase = 0.f;
};

// Rotates from one angle to another (style R).
class RotateAffector final : public PooledAffector<RotateAffector, TimeRangeAffector> {
public:
    RotateAffector(float start, float end, float from, float to) : PooledAffector(start, end), mFrom(from), mTo(to) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mFrom, mTo;
};

// Rotates from 0 to an angle drawn once (min plus a random part of spread, radians); the
// rotation is set in every update, also before the start. Clones keep the angle.
class RandomRotateAffector final : public PooledAffector<RandomRotateAffector, TimeRangeAffector> {
public:
    RandomRotateAffector(float start, float end, float min, float spread);
    bool update(GameSprite* owner, float dt) override;
    float getAngle() const { return mAngle; }

private:
    float mAngle;
};

// Adds offset plus a cosine swing of the amplitude to the centre's y in every update
// (style S): on top of a placing affector earlier in the list it floats around that place.
class FloatAffector final : public PooledAffector<FloatAffector, TimeRangeAffector> {
public:
    FloatAffector(float start, float end, float period, float offset, float amplitude)
        : PooledAffector(start, end), mPeriod(period), mOffset(offset), mAmplitude(amplitude) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mPeriod, mOffset, mAmplitude;
};

// The float affector on both axes.
class FloatVecAffector final : public PooledAffector<FloatVecAffector, TimeRangeAffector> {
public:
    FloatVecAffector(float start, float end, float period, float offsetX, float amplitudeX, float offsetY,
                     float amplitudeY)
        : PooledAffector(start, end),
          mPeriod(period),
          mOffset(offsetX, offsetY),
          mAmplitude(amplitudeX, amplitudeY) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mPeriod;
    glm::vec2 mOffset, mAmplitude;
};

// Moves the centre with a velocity (pixels per second) that an acceleration changes once
// the acceleration window has begun. With accumulate the whole offset since the start is
// added to the centre in every update; without, each update moves by dt * velocity. The
// random variant adds random parts of the spreads on its first active update.
class VelocityAffector final : public PooledAffector<VelocityAffector, TimeRangeAffector> {
public:
    VelocityAffector(float start, float end, glm::vec2 velocity, glm::vec2 acceleration, float accelStart,
                     float accelEnd, bool accumulate)
        : PooledAffector(start, end),
          mAccelStart(accelStart),
          mAccelEnd(accelEnd),
          mVelocity(velocity),
          mAcceleration(acceleration),
          mAccumulate(accumulate) {}
    VelocityAffector(float start, float end, glm::vec2 velocity, glm::vec2 velocitySpread, glm::vec2 acceleration,
                     glm::vec2 accelerationSpread, float accelStart, float accelEnd)
        : PooledAffector(start, end),
          mAccelStart(accelStart),
          mAccelEnd(accelEnd),
          mVelocity(velocity),
          mAcceleration(acceleration),
          mVelocitySpread(velocitySpread),
          mAccelerationSpread(accelerationSpread),
          mRandom(true) {}
    bool update(GameSprite* owner, float dt) override;
    glm::vec2 getVelocity() const { return mVelocity; }

private:
    float mAccelElapsed = 0.f;
    float mAccelStart, mAccelEnd;
    glm::vec2 mVelocity, mAcceleration;
    glm::vec2 mVelocitySpread{0.f, 0.f}, mAccelerationSpread{0.f, 0.f};
    glm::vec2 mOffset{0.f, 0.f};
    bool mRandom = false;
    bool mFirst = true;
    bool mAccumulate = false;
};
