// Frame pacing on a fake clock: sleeps, catch-up after a pause, and the minimised wait;
// which frames of a still screen are drawn; the profiler's place in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "tools/profiler/profiler.h"

namespace {

constexpr int64_t kFrameNs = 1000000000 / frame_loop::kDefaultFramesPerSecond;  // 16,666,666 ns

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

TEST(FramePacing, TheRateIsTheDisplaysRefreshOrSixtyWithoutOne) {
    EXPECT_EQ(frame_loop::framesPerSecondFor(0), 60);
    EXPECT_EQ(frame_loop::framesPerSecondFor(-1), 60);
    EXPECT_EQ(frame_loop::framesPerSecondFor(75), 75);
    EXPECT_EQ(frame_loop::framesPerSecondFor(144), 144);
}

TEST(FramePacing, EachFrameWaitsForItsDeadline) {
    for (int fps : {60, 75, 144}) {
        SCOPED_TRACE(fps);
        FakeClock clock;
        frame_loop::Pacer pacer(clock, fps);
        pacer.start();
        const int64_t start = clock.now;
        const double startIndex = double(start) * 3.0 / pacer.frameUnits();
        for (int i = 1; i <= fps; ++i) {
            pacer.waitForNextFrame();
            const double deadline = (startIndex + i) * pacer.frameUnits();
            const double now = double(clock.now) * 3.0;
            EXPECT_GE(now, deadline) << "woke early in frame " << i;
            EXPECT_LT(now - deadline, 3000000.0) << "overslept in frame " << i;
            clock.now += 1000000;  // the frame itself takes 1 ms
        }
        // A second's worth of frames takes a second, however fast the frames themselves are.
        const double seconds = double(clock.now - start) / 1e9;
        EXPECT_NEAR(seconds, 1.0, 0.02);
    }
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

TEST(StillScreen, AFrameIsDrawnOnlyWhenItsPictureMayDiffer) {
    constexpr int64_t kMs = 1000000;
    frame_loop::StillScreen still;
    struct Step {
        uint64_t digest;
        bool forced;
        int64_t atMs;
        bool drawn;
        const char* why;
    };
    const Step steps[] = {
        {7, false, 0, true, "the first frame"},
        {7, false, 16, false, "the same picture"},
        {7, false, 33, false, "the same picture again"},
        {8, false, 50, true, "a change"},
        {8, false, 66, false, "the changed picture kept"},
        {8, true, 83, true, "a forced draw (the window was exposed, a screenshot)"},
        {0, false, 100, true, "an unknown picture"},
        {0, false, 116, true, "an unknown picture, every frame"},
        {9, false, 133, true, "known again"},
        {9, false, 632, false, "still, short of the longest pause"},
        {9, false, 633, true, "still, but the last draw is half a second old"},
    };
    for (const Step& s : steps) EXPECT_EQ(still.mustDraw(s.digest, s.forced, s.atMs * kMs), s.drawn) << s.why;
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

// The profiler's clock, moved by the frames themselves: 1 tick = 1 microsecond.
int64_t gProfilerNow = 1;
int64_t profilerTicks() { return gProfilerNow; }
int64_t profilerFrequency() { return 1000000; }
std::vector<std::string> gOrder;
profiler::Node gFrameRoot("frame_loop_root");
profiler::Node gFrameChild("frame_loop_child");

// A frame of 10 ms: 5 ms in the root scope (2 ms of it in the child), 5 ms after the
// profiler's frame end. Lines appended outside the frame must not reach the overlay.
class ProfiledHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    void runFrame() override {
        FakeHost::runFrame();
        gOrder.push_back("frame");
        profiler::ScopeTimer root(gFrameRoot);
        {
            profiler::ScopeTimer child(gFrameChild);
            gProfilerNow += 2000;
        }
        gProfilerNow += 3000;
        profiler::appendStat("frame %d\n", frames);
    }
    void afterFrame() override {
        gOrder.push_back("after");
        profiler::appendStat("late\n");
        gProfilerNow += 5000;
    }
};

TEST(FrameLoop, TheProfilerMeasuresEachFrameAndReportsAfterTheSwap) {
    profiler::shutdown();
    profiler::setClock(profilerTicks, profilerFrequency);
    profiler::setDisplay(true, 50, 3);
    ASSERT_TRUE(profiler::setRoot("frame_loop_root"));
    profiler::OverlayHooks hooks;
    hooks.createText = [](const char* text, float, float, float* height) -> void* {
        gOrder.push_back(height ? "report" : std::string("stat:") + text);
        if (height) *height = 20;
        return nullptr;
    };
    profiler::setOverlayHooks(hooks);
    gOrder.clear();

    FakeClock clock;
    frame_loop::Pacer pacer(clock, 120);  // faster than the 10 ms frames: they run back to back
    ProfiledHost host(clock);
    host.quitAfterFrames = 60;  // 0.6 s: one report
    frame_loop::run(host, pacer);

    // The counters start again every frame: one call of each scope, not sixty.
    ASSERT_EQ(profiler::getNumRows(), 2);
    EXPECT_EQ(profiler::getRow(0).calls, 1);
    EXPECT_NEAR(profiler::getRow(0).percent, 50.f, 0.01);
    EXPECT_EQ(profiler::getRow(1).calls, 1);
    EXPECT_NEAR(profiler::getRow(1).percent, 40.f, 0.01);
    EXPECT_EQ(std::string(profiler::getLastReport()).rfind("FPS 100.0\n", 0), 0u);
    size_t report = 0;
    for (size_t i = 0; i < gOrder.size(); ++i)
        if (gOrder[i] == "report") report = i;
    ASSERT_GT(report, 0u);
    const std::vector<std::string> frame(gOrder.begin() + long(report) - 1, gOrder.begin() + long(report) + 3);
    const int n = int(std::count(gOrder.begin(), gOrder.begin() + long(report), "frame"));
    EXPECT_EQ(frame, (std::vector<std::string>{"frame", "report", "stat:frame " + std::to_string(n) + "\n", "after"}));

    profiler::setOverlayHooks(profiler::OverlayHooks());
    profiler::setRoot("");
    profiler::shutdown();
    profiler::setClock(nullptr, nullptr);
}

}  // namespace
