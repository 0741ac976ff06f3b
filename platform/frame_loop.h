#pragma once
// The paced frame loop: frames at the display's refresh rate on a schedule counted in
// thirds of a nanosecond, with the clock, the sleep and the window behind interfaces so
// that the pacing runs without real time in tests.

#include <cstdint>

namespace frame_loop {

constexpr double kSecondUnits = 3000000000.0;       // one second, in thirds of a nanosecond
constexpr double kDayUnits = 259200000000000.0;     // 24 hours
constexpr uint32_t kDayMs = 86400000;
// Where the display reports no refresh rate (a virtual X server, for one).
constexpr int kDefaultFramesPerSecond = 60;

// The loop's rate for a display's refresh rate in Hz (0 or less: unknown).
int framesPerSecondFor(int refreshHz);

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowNs() = 0;  // monotonic
    virtual void sleepMs(uint32_t ms) = 0;
};

// The steady clock and a real sleep.
Clock& systemClock();

// Whole milliseconds to sleep for a gap (rounded up; a day at most).
uint32_t sleepMsForGap(double gapUnits);

class Pacer {
public:
    explicit Pacer(Clock& clock, int framesPerSecond = kDefaultFramesPerSecond)
        : mClock(clock), mFrameUnits(kSecondUnits / double(framesPerSecondFor(framesPerSecond))) {}
    void start();
    // Advances the schedule by one frame and sleeps until its deadline. A schedule more
    // than one frame behind (a long pause, a restore from minimised) starts again from
    // now instead of running the missed frames back to back.
    void waitForNextFrame();
    double frameIndex() const { return mIndex; }
    double frameUnits() const { return mFrameUnits; }

private:
    Clock& mClock;
    double mFrameUnits;
    double mIndex = 0.0;
};

// Whether a frame must be drawn, given what it would draw as a digest (0: unknown): when
// the digest is unknown or has changed, when a draw is forced, and at least every
// kRedrawSeconds, so that a change the digest does not see still shows within that time.
// Otherwise the picture on screen is the frame's picture already.
class StillScreen {
public:
    static constexpr double kRedrawSeconds = 0.5;
    bool mustDraw(uint64_t digest, bool forced, int64_t nowNs);

private:
    bool mDrawn = false;
    uint64_t mDigest = 0;
    int64_t mDrawnAtNs = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // Dispatches every pending window event; false once the quit arrived.
    virtual bool pumpEvents() = 0;
    // Blocks until a window event arrives and dispatches it; false on quit.
    virtual bool waitEvents() = 0;
    virtual bool isMinimised() = 0;
    // The frame's work up to and including the swap of the buffers.
    virtual void runFrame() = 0;
    // What follows the profiler's frame end.
    virtual void afterFrame() {}
};

// One frame: the profiler's frame start, the host's frame, the profiler's frame end (after
// the swap, so its frame time spans the whole frame), then the host's after-frame step.
void runFrame(Host& host);

// Runs until the host reports the quit. While minimised it waits for window events
// instead of spinning.
void run(Host& host, Pacer& pacer);

}  // namespace frame_loop
