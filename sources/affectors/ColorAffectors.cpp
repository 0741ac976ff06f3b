#include "sources/affectors/ColorAffectors.h"

#include <cmath>

#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "sources/affectors/internal/affector_tools.h"

using namespace affectors;

bool AlphaAffector::update(GameSprite* owner, float dt) {
    float t;
    switch (advanceInRange(dt, t)) {
        case phBefore: return true;
        case phInRange:
            if (Sprite* s = spriteOf(owner)) s->setAlpha(lerp(mFrom, mTo, t));
            return true;
        case phAtEnd: break;
    }
    if (Sprite* s = spriteOf(owner)) s->setAlpha(mTo);
    return false;
}

bool AlphaAffectorSineStyle::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* s = spriteOf(owner);
    if (inRange()) {
        if (s) s->setAlpha(mAmplitude * (1.f + std::sin((mElapsed - mStart) * mW)));
    } else if (reachedEnd()) {
        if (s) s->setAlpha(mAmplitude * (1.f + std::sin((mEnd - mStart) * mW)));
        return false;
    }
    return true;
}

bool BlinkAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* s = spriteOf(owner);
    if (inRange()) {
        if (mElapsed - mLastToggle >= mInterval) {
            mLastToggle = mElapsed;
            if (s) s->setAlpha(mState ? mAlphaB : mAlphaA);
            mState = !mState;
        }
    } else if (reachedEnd()) {
        if (s) s->setAlpha(mAlphaB);
        return false;
    }
    return true;
}

bool BrightnessAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    SSISpriteColorMatrix* matrix = SSISpriteColorMatrix::obtain(spriteOf(owner));
    if (!matrix) return true;
    if (inRange()) {
        matrix->setHueSaturationBrightness(0.f, -1.f, lerp(mFrom, mTo, progress()));
    } else if (reachedEnd()) {
        matrix->setHueSaturationBrightness(0.f, -1.f, mTo);
        return false;
    }
    return true;
}

bool UpdateLayerAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (started()) {
        Sprite* s = spriteOf(owner);
        if (!mAppliedAtStart) {
            if (s) s->setLayer(layerAtHeight(s->getCenter().y, mOffset));
            mAppliedAtStart = true;
        }
        if (!mAppliedAtHalf && mElapsed >= mStart && (reachedEnd() || progress() >= 0.5f)) {
            if (s) s->setLayer(layerAtHeight(s->getCenter().y, mOffset));
            mAppliedAtHalf = true;
        }
    }
    return running();
}

void SetColorAffector::apply(GameSprite* owner) {
    if (Sprite* s = spriteOf(owner)) s->setColorARGB(mColor);
}

void SetHueAffector::apply(GameSprite* owner) {
    if (SSISpriteColorMatrix* matrix = SSISpriteColorMatrix::obtain(spriteOf(owner)))
        matrix->setHueSaturationBrightness(mHue, -1.f, 0.f);
}

void SetVisibleAffector::apply(GameSprite* owner) {
    if (Sprite* s = spriteOf(owner)) s->setVisible(mVisible);
}

void SetFrameAffector::apply(GameSprite* owner) {
    if (auto* anim = dynamic_cast<AnimSprite*>(spriteOf(owner))) anim->setFrame(mFrame);
}
