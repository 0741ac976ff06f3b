#include "sources/gameplay/battle/battle_clock.h"

#include <cmath>

#include "core/quv_log.h"
#include "sources/gameplay/map/pathfinder.h"

namespace battle {
namespace {
// Frame times arrive as floats (1/144 s is not exact): a sum within this part of a step
// below a whole step counts as that step, so 144 frames of 1/144 s make 30 steps.
constexpr double kStepTolerance = 1e-6;
}  // namespace

void Clock::reset() { *this = Clock(); }

bool Clock::setSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.f) {
        QUV_LOG_ERROR("battle clock: speed %f refused\n", double(speed));
        return false;
    }
    mSpeed = speed;
    return true;
}

uint64_t Clock::dueSteps() const {
    // Capped where doubles stop counting whole steps (a frame of years, a huge speed).
    constexpr double kMaxDue = 9007199254740992.0;  // 2^53
    const double due = std::floor(mTotal * kStepsPerSecond + kStepTolerance);
    return static_cast<uint64_t>(due < kMaxDue ? due : kMaxDue);
}

uint64_t Clock::getCarriedSteps() const {
    const uint64_t due = dueSteps();
    return due > mSteps ? due - mSteps : 0;
}

int32_t Clock::advance(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) {
        QUV_LOG_ERROR("battle clock: frame time %f ignored\n", double(dt));
        dt = 0.f;
    }
    mTotal += static_cast<double>(dt) * static_cast<double>(mSpeed);
    const uint64_t carried = getCarriedSteps();
    mFrameSteps = carried > uint64_t(kMaxStepsPerFrame) ? kMaxStepsPerFrame : static_cast<int32_t>(carried);
    // Steps of the last frame nobody entered count as run.
    mCurrent = mSteps;
    mSteps += static_cast<uint64_t>(mFrameSteps);
    return mFrameSteps;
}

bool Clock::beginStep() {
    if (mCurrent >= mSteps) return false;
    ++mCurrent;
    // Each step may expand the path finder's budget of cells afresh.
    pathfinder::beginBattleStep();
    return true;
}

void Clock::hash(StepHash& h) const {
    h.add(mCurrent);
    h.add(mSpeed);
}

}  // namespace battle
