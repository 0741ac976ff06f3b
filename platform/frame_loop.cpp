#include "platform/frame_loop.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "tools/profiler/profiler.h"

namespace frame_loop {
namespace {

class SystemClock : public Clock {
public:
    int64_t nowNs() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

int framesPerSecondFor(int refreshHz) { return refreshHz > 0 ? refreshHz : kDefaultFramesPerSecond; }

uint32_t sleepMsForGap(double gapUnits) {
    if (gapUnits <= 0.0) return 0;
    if (gapUnits > kDayUnits) return kDayMs;
    return uint32_t(std::ceil(gapUnits / 3000000.0));
}

void Pacer::start() { mIndex = double(mClock.nowNs()) * 3.0 / mFrameUnits; }

void Pacer::waitForNextFrame() {
    mIndex += 1.0;
    double deadline = mIndex * mFrameUnits;
    double now = double(mClock.nowNs()) * 3.0;
    if (now - deadline > mFrameUnits) {
        mIndex = now / mFrameUnits;
        return;
    }
    while (deadline > now) {
        mClock.sleepMs(sleepMsForGap(deadline - now));
        now = double(mClock.nowNs()) * 3.0;
    }
}

bool StillScreen::mustDraw(uint64_t digest, bool forced, int64_t nowNs) {
    const bool still = mDrawn && !forced && digest != 0 && digest == mDigest &&
                       double(nowNs - mDrawnAtNs) < kRedrawSeconds * 1e9;
    if (still) return false;
    mDrawn = true;
    mDigest = digest;
    mDrawnAtNs = nowNs;
    return true;
}

void runFrame(Host& host) {
    profiler::frameStart();
    host.runFrame();
    profiler::update();
    host.afterFrame();
}

void run(Host& host, Pacer& pacer) {
    pacer.start();
    for (;;) {
        if (!host.pumpEvents()) return;
        if (host.isMinimised()) {
            if (!host.waitEvents()) return;
            continue;
        }
        pacer.waitForNextFrame();
        runFrame(host);
    }
}

}  // namespace frame_loop
