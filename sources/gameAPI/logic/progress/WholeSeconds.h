#pragma once
// The progress countdowns count whole seconds while the base is updated with frame
// times a little over a second; truncating each update would lose that fraction every
// time and run the countdowns up to twice as fast.

#include <cmath>
#include <cstdint>

namespace gameAPI {

class WholeSeconds {
public:
    // The whole seconds that `elapsed` completes, the fraction kept for the next call.
    int32_t take(float elapsed) {
        if (!(elapsed > 0.0f) || !std::isfinite(elapsed)) return 0;
        mCarry += static_cast<double>(elapsed);
        const double whole = std::floor(mCarry);
        mCarry -= whole;
        return whole >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(whole);
    }

private:
    double mCarry = 0.0;
};

}  // namespace gameAPI
