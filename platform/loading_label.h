#pragma once
// The "Loading" label of the splash: dots that cycle every 0.3 s until a download
// progress arrives, then the percentage.

#include <cstdint>

#include "core/containers/simple_string.h"

class LoadingLabel {
public:
    static constexpr float kDotPeriod = 0.3f;

    void reset();
    // Value of the content-progress hook, 0 to 10,000.
    void setProgressValue(int32_t value);
    void update(float dt);
    const char* text() const { return mText.c_str(); }
    int32_t progress() const { return mProgress; }

private:
    void rewrite();

    int32_t mProgress = -1;
    int32_t mDots = 0;
    float mTimer = kDotPeriod;
    simple_string<32> mText = "Loading";
};
