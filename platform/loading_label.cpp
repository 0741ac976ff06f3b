#include "platform/loading_label.h"

void LoadingLabel::reset() { *this = LoadingLabel(); }

void LoadingLabel::setProgressValue(int32_t value) {
    mProgress = value / 100;
    rewrite();
}

void LoadingLabel::update(float dt) {
    if (mProgress >= 0) return;
    mTimer -= dt;
    if (mTimer > 0.0f) return;
    mTimer = kDotPeriod;
    mDots = (mDots + 1) % 4;
    rewrite();
}

void LoadingLabel::rewrite() {
    mText = "Loading";
    if (mProgress >= 0) {
        mText.appendFormat(" %d%%", mProgress);
        return;
    }
    for (int32_t i = 0; i < mDots; ++i) mText.append('.');
}
