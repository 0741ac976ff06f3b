// Frame pacing on a fake clock: sleeps, catch-up after a pause, and the minimised wait.
#include <gtest/gtest.h>

#include <vector>

#include "frame_loop.h"

namespace {

constexpr int64_t kFrameNs = 25000000 / 3;  // 8,333,333 ns

class FakeClock : public frame_loop::Clock {
public:
    int64_t nowNs() override { return now; }
    void sleepMs(uint32_t ms) override {
        sleeps.push_back(ms);
        now += int64_t(ms) * 1000000;
    }
    int64_t now = 1000000000;
    std::vector<uint32_t> sleeps;
};

TEST(FramePacing, SleepIsRoundedUpToWholeMilliseconds) {
    EXPECT_EQ(frame_loop::sleepMsForGap(5000001.0), 2u);
    EXPECT_EQ(frame_loop::sleepMsForGap(6000000.0), 2u);
    EXPECT_EQ(frame_loop::sleepMsForGap(3000000.0), 1u);
    EXPECT_EQ(frame_loop::sleepMsForGap(1.0), 1u);
    EXPECT_EQ(frame_loop::sleepMsForGap(frame_loop::kDayUnits + 1.0), frame_loop::kDayMs);
}

TEST(FramePacing, EachFrameWaitsForItsDeadline) {
    FakeClock clock;
    frame_loop::Pacer pacer(clock);
    pacer.start();
    const int64_t start = clock.now;
    const double startIndex = double(start) * 3.0 / frame_loop::kFrameUnits;
    for (int i = 1; i <= 120; ++i) {
        pacer.waitForNextFrame();
        const double deadline = (startIndex + i) * frame_loop::kFrameUnits;
        const double now = double(clock.now) * 3.0;
        EXPECT_GE(now, deadline) << "woke early in frame " << i;
        EXPECT_LT(now - deadline, 3000000.0) << "overslept in frame " << i;
        clock.now += 1000000;  // the frame itself takes 1 ms
    }
    const double seconds = double(clock.now - start) / 1e9;
    EXPECT_NEAR(seconds, 1.0, 0.02);
}

TEST(FramePacing, SlowFrameIsCaughtUpWithoutSleeping) {
    FakeClock clock;
    frame_loop::Pacer pacer(clock);
    pacer.start();
    pacer.waitForNextFrame();
    clock.now += kFrameNs + kFrameNs / 2;  // one frame took 1.5 frames
    clock.sleeps.clear();
    pacer.waitForNextFrame();
    EXPECT_TRUE(clock.sleeps.empty());
    pacer.waitForNextFrame();
    EXPECT_FALSE(clock.sleeps.empty()) << "back on schedule";
}

TEST(FramePacing, LongPauseRestartsTheScheduleInsteadOfBurstingFrames) {
    FakeClock clock;
    frame_loop::Pacer pacer(clock);
    pacer.start();
    pacer.waitForNextFrame();
    clock.now += 2000000000;  // two seconds away (minimised, debugger, slow disk)
    pacer.waitForNextFrame();  // runs at once
    clock.sleeps.clear();
    int backToBack = 0;
    for (int i = 0; i < 10; ++i) {
        const size_t before = clock.sleeps.size();
        pacer.waitForNextFrame();
        if (clock.sleeps.size() == before) ++backToBack;
    }
    EXPECT_EQ(backToBack, 0) << "missed frames must not run back to back";
}

class FakeHost : public frame_loop::Host {
public:
    explicit FakeHost(FakeClock& c) : clock(c) {}
    bool pumpEvents() override {
        ++pumps;
        if (pumps > 1000) return false;  // a spinning loop ends here
        return !(quitAfterFrames && frames >= quitAfterFrames) && !(quitAfterWaits && waits >= quitAfterWaits);
    }
    bool waitEvents() override {
        ++waits;
        clock.now += 500000000;  // the next window event comes half a second later
        if (waits == restoreAfterWaits) minimised = false;
        return true;
    }
    bool isMinimised() override { return minimised; }
    void runFrame() override { ++frames; }

    FakeClock& clock;
    bool minimised = false;
    int pumps = 0, waits = 0, frames = 0;
    int quitAfterFrames = 0, quitAfterWaits = 0, restoreAfterWaits = 0;
};

TEST(FrameLoop, MinimisedWindowWaitsForEventsInsteadOfSpinning) {
    FakeClock clock;
    frame_loop::Pacer pacer(clock);
    FakeHost host(clock);
    host.minimised = true;
    host.quitAfterWaits = 3;
    frame_loop::run(host, pacer);
    EXPECT_EQ(host.frames, 0);
    EXPECT_EQ(host.waits, 3);
    EXPECT_LE(host.pumps, 4);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FrameLoop, RestoredWindowResumesOnSchedule) {
    FakeClock clock;
    frame_loop::Pacer pacer(clock);
    FakeHost host(clock);
    host.minimised = true;
    host.restoreAfterWaits = 4;  // two seconds minimised
    host.quitAfterFrames = 6;
    frame_loop::run(host, pacer);
    EXPECT_EQ(host.frames, 6);
    // The first frame after the restore runs at once, every later one is paced.
    EXPECT_EQ(clock.sleeps.size(), 5u);
}

}  // namespace
