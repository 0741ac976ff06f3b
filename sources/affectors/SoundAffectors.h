#pragma once
// Game-sound affectors: tweens of a sound's volume factor or playback speed over a time
// range of their own clock. Reference counted (the sound holds one reference each); they
// come from the general allocator.

#include "game/GameSound/GameSound.h"

class SoundTweenAffector : public GameSound::Affector {
public:
    // Before the start nothing; in range the tweened value; in the update that reaches
    // the end the final value, and false.
    bool update(GameSound* sound, float dt) override;

    float getElapsed() const { return mElapsed; }

protected:
    SoundTweenAffector(float start, float end, float from, float to) : mStart(start), mEnd(end), mFrom(from), mTo(to) {}
    SoundTweenAffector(const SoundTweenAffector& other)
        : GameSound::Affector(), mElapsed(other.mElapsed), mStart(other.mStart), mEnd(other.mEnd),
          mFrom(other.mFrom), mTo(other.mTo) {}
    virtual void set(GameSound* sound, float value) = 0;

    float mElapsed = 0.f;
    float mStart, mEnd;
    float mFrom, mTo;
};

class VolumeAffector final : public SoundTweenAffector {
public:
    VolumeAffector(float start, float end, float from, float to) : SoundTweenAffector(start, end, from, to) {}
    GameSound::Affector* clone() const override { return new VolumeAffector(*this); }

private:
    void set(GameSound* sound, float value) override { sound->setVolume(value); }
};

class SpeedAffector final : public SoundTweenAffector {
public:
    SpeedAffector(float start, float end, float from, float to) : SoundTweenAffector(start, end, from, to) {}
    GameSound::Affector* clone() const override { return new SpeedAffector(*this); }

private:
    void set(GameSound* sound, float value) override { sound->setSpeed(value); }
};
