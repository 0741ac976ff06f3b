#pragma once
// The one battle clock. Frame time times the battle speed accumulates, and the battle
// advances in whole steps of kStep only, at most kMaxStepsPerFrame a frame; what is left
// (a part of a step, or steps beyond the frame's limit) is carried to the next frame. The
// count of steps is fixed by the total time alone, so a battle steps the same at any
// frame rate.

#include <cstdint>

#include "sources/gameplay/battle/step_hash.h"

namespace battle {

// The step every logic is handed: 1/30 s in single precision (0.033333335f).
constexpr float kStep = 1.f / 30.f;
constexpr int32_t kStepsPerSecond = 30;
constexpr int32_t kMaxStepsPerFrame = 8;

class Clock {
public:
    // Back to battle time 0 at speed 1, nothing carried.
    void reset();
    // 0 pauses; a negative or non-finite speed is refused (logged) and the old one kept.
    bool setSpeed(float speed);
    float getSpeed() const { return mSpeed; }

    // Adds a frame of dt seconds at the battle speed and gives the steps to run in it.
    // A negative or non-finite dt is logged and adds nothing.
    int32_t advance(float dt);
    // Enters the next step of the frame: battle time moves on by kStep. False when the
    // frame's steps are all run.
    bool beginStep();
    // The steps given by the last advance.
    int32_t getFrameSteps() const { return mFrameSteps; }
    // Steps handed out since the reset (those of the frame included, run or not).
    uint64_t getStepCount() const { return mSteps; }
    // Steps entered so far: the step being run, counted from 1.
    uint64_t getCurrentStep() const { return mCurrent; }
    // Whole steps due but not handed out yet (beyond a frame's limit).
    uint64_t getCarriedSteps() const;
    // Battle time in seconds at the end of the step being run.
    double getTime() const { return static_cast<double>(mCurrent) / kStepsPerSecond; }

    void hash(StepHash& h) const;

private:
    uint64_t dueSteps() const;

    double mTotal = 0.0;  // battle seconds accumulated since the reset
    uint64_t mSteps = 0;
    uint64_t mCurrent = 0;
    int32_t mFrameSteps = 0;
    float mSpeed = 1.f;
};

}  // namespace battle
