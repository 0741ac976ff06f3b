#pragma once
// The two families of game-sprite affectors: time-range affectors act between a start
// and an end time of their own clock; set-value affectors act once after a delay.

#include <algorithm>
#include <limits>

#include "game/GameSprite/GameSprite.h"

// Progress rules shared by every time-range kind. Each update first adds dt to the
// elapsed time. Style S kinds act in every update once started (the update that reaches
// the end acts with t = 1); style R kinds act while in range and set their final value in
// the update that reaches the end. Either finishes in the update that reaches the end.
class TimeRangeAffector : public GameSprite::Affector {
public:
    float getElapsed() const { return mElapsed; }
    float getStart() const { return mStart; }
    float getEnd() const { return mEnd; }
    // Finishes t seconds from now, or t seconds after the start when not started yet.
    void setTimeToFinish(float t) { mEnd = std::max(mStart, mElapsed) + t; }

protected:
    TimeRangeAffector(float start, float end) : mStart(start), mEnd(end) {}

    void advance(float dt) { mElapsed += dt; }
    // Style S in one step: adds dt; true once started, with the progress in t.
    bool advanceStarted(float dt, float& t) {
        const float e = (mElapsed += dt);
        if (e >= mEnd) {
            t = e < mStart ? 0.f : 1.f;
            return true;
        }
        if (!(e >= mStart)) return false;
        t = (e - mStart) / (mEnd - mStart);
        return true;
    }
    // Style R in one step: adds dt; where the affector stands, with the progress in t while
    // in range.
    enum Phase { phBefore, phInRange, phAtEnd };
    Phase advanceInRange(float dt, float& t) {
        const float e = (mElapsed += dt);
        if (e >= mEnd) return phAtEnd;
        if (!(mStart <= e)) return phBefore;
        t = (e - mStart) / (mEnd - mStart);
        return phInRange;
    }
    bool reachedEnd() const { return mElapsed >= mEnd; }
    // The usual result of an update: true until the end is reached.
    bool running() const { return mElapsed < mEnd; }
    bool started() const { return (mElapsed >= mStart && mElapsed < mEnd) || mElapsed >= mEnd; }
    bool inRange() const { return mStart <= mElapsed && mElapsed < mEnd; }
    // 0 before the start, 1 from the end on, linear between.
    float progress() const {
        if (mElapsed < mStart) return 0.f;
        if (mElapsed >= mEnd) return 1.f;
        return (mElapsed - mStart) / (mEnd - mStart);
    }
    bool endless() const { return mEnd == std::numeric_limits<float>::infinity(); }

    float mElapsed = 0.f;
    float mStart;
    float mEnd;
};

// Counts its delay down and applies its value once, in the update that reaches 0; the
// start pass of GameSprite::addAffector (a step of 0) therefore applies a delay <= 0.
class SetValueAffector : public GameSprite::Affector {
public:
    bool update(GameSprite* owner, float dt) override {
        mRemaining -= dt;
        if (mRemaining <= 0.f) {
            apply(owner);
            return false;
        }
        return true;
    }
    virtual void apply(GameSprite* owner) = 0;

    float getDelay() const { return mDelay; }
    float getRemaining() const { return mRemaining; }

protected:
    explicit SetValueAffector(float delay) : mDelay(delay), mRemaining(delay) {}

    float mDelay;
    float mRemaining;
};

// Makes a time-range affector finish `t` seconds from now; false (with an assertion)
// for null or another kind.
bool setTimeToFinishAffector(GameSprite::Affector* affector, float t);
