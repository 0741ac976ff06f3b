#pragma once
// Affectors that change how the owner's sprite looks: alpha tweens, a sine pulse and a
// blink, brightness and hue through the colour-matrix shader (they share one matrix, so
// one resets the other), one-off colour, visibility and frame changes, and a layer that
// follows the sprite's screen height.

#include <cstdint>

#include "game/GameSprite/GameSpriteAffector.h"
#include "sources/affectors/affector_buffer.h"

// Alpha from one value to another (style R).
class AlphaAffector final : public PooledAffector<AlphaAffector, TimeRangeAffector> {
public:
    AlphaAffector(float start, float end, float from, float to) : PooledAffector(start, end), mFrom(from), mTo(to) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mFrom, mTo;
};

// Alpha (b - a) * (1 + sin((elapsed - start) * w)) (style R).
class AlphaAffectorSineStyle final : public PooledAffector<AlphaAffectorSineStyle, TimeRangeAffector> {
public:
    AlphaAffectorSineStyle(float start, float end, float a, float b, float w)
        : PooledAffector(start, end), mAmplitude(b - a), mW(w) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mAmplitude;
    float mW;
};

// Every interval the alpha switches, first to alphaA, then alphaB, ...; ends on alphaB.
class BlinkAffector final : public PooledAffector<BlinkAffector, TimeRangeAffector> {
public:
    BlinkAffector(float start, float end, float alphaA, float alphaB, float interval)
        : PooledAffector(start, end), mAlphaA(alphaA), mAlphaB(alphaB), mInterval(interval) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mAlphaA, mAlphaB, mInterval;
    bool mState = false;
    float mLastToggle = 0.f;
};

// Brightness of the sprite's colour matrix from one value to another (style R). Without
// a colour matrix it waits.
class BrightnessAffector final : public PooledAffector<BrightnessAffector, TimeRangeAffector> {
public:
    BrightnessAffector(float start, float end, float from, float to)
        : PooledAffector(start, end), mFrom(from), mTo(to) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mFrom, mTo;
};

// Sets the layer from the centre's screen height plus offset plus 1000 once when started
// and once more at half time (or at the end).
class UpdateLayerAffector final : public PooledAffector<UpdateLayerAffector, TimeRangeAffector> {
public:
    UpdateLayerAffector(float start, float end, int32_t offset) : PooledAffector(start, end), mOffset(offset) {}
    bool update(GameSprite* owner, float dt) override;

private:
    int32_t mOffset;
    bool mAppliedAtStart = false;
    bool mAppliedAtHalf = false;
};

// After the delay: the sprite's colour, 0xAARRGGBB.
class SetColorAffector final : public PooledAffector<SetColorAffector, SetValueAffector> {
public:
    SetColorAffector(float delay, uint32_t color) : PooledAffector(delay), mColor(color) {}
    void apply(GameSprite* owner) override;

private:
    uint32_t mColor;
};

// After the delay: the hue of the sprite's colour matrix (brightness back to 0).
class SetHueAffector final : public PooledAffector<SetHueAffector, SetValueAffector> {
public:
    SetHueAffector(float delay, float hue) : PooledAffector(delay), mHue(hue) {}
    void apply(GameSprite* owner) override;

private:
    float mHue;
};

// After the delay: shows or hides the sprite.
class SetVisibleAffector final : public PooledAffector<SetVisibleAffector, SetValueAffector> {
public:
    SetVisibleAffector(float delay, bool visible) : PooledAffector(delay), mVisible(visible) {}
    void apply(GameSprite* owner) override;

private:
    bool mVisible;
};

// After the delay: an animated sprite shows the frame when it has it; its frame time
// starts again in any case. Other sprites are left alone.
class SetFrameAffector final : public PooledAffector<SetFrameAffector, SetValueAffector> {
public:
    SetFrameAffector(float delay, int16_t frame) : PooledAffector(delay), mFrame(frame) {}
    void apply(GameSprite* owner) override;

private:
    int16_t mFrame;
};
