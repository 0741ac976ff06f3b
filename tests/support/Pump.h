#pragma once
// Drives the engine from a test until a condition holds: each step runs one frame (the
// default update manager, which also hands finished tasks back as event 50), then asks
// the condition. The bound is a number of steps, never a clock; the short pause after a
// step only lets worker threads and local servers run.
//
//   ASSERT_TRUE(test::pumpUntil([&] { return finished; }));
//   test::pumpUntil(done, {.maxSteps = 2000, .frameSeconds = 0.005f, .pauseMs = 5});
//   test::pumpUntil(done, {.frame = task::update});   // tasks only, no update manager

#include <cstdint>
#include <functional>

namespace test {

struct PumpSettings {
    int maxSteps = 30000;
    float frameSeconds = 0.01f;  // the frame time handed to the update manager
    uint32_t pauseMs = 1;        // 0: only yield to other threads
    // One step's work; empty: the default update manager's frame, or task::update()
    // while there is no manager. Waits on other processes pass a step that does nothing.
    std::function<void()> frame;
};

// True as soon as `done` holds after a step; false when it still does not after
// maxSteps steps.
bool pumpUntil(const std::function<bool()>& done, const PumpSettings& settings = {});

// A step that does nothing: for waits on other threads or processes only.
inline void noFrame() {}

}  // namespace test
