#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogCapture.h"
#include "tools/profiler/profiler.h"

namespace {

// A clock the test moves by hand: 1 tick = 1 microsecond.
int64_t gNow = 1;
int64_t ticks() { return gNow; }
int64_t frequency() { return 1000000; }
void advanceMs(double ms) { gNow += int64_t(ms * 1000.0); }

profiler::Node gRootNode("test_root");
profiler::Node gChild("test_child");
profiler::Node gOther("test_other");

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiler::shutdown();
        profiler::setClock(ticks, frequency);
        profiler::setDisplay(true, 50, 3);
    }
    void TearDown() override {
        profiler::setRoot("");
        profiler::shutdown();
        profiler::setClock(nullptr, nullptr);
    }
    // One frame of `frameMs` with the root open for `rootMs` and the child inside it twice.
    void runFrames(int count, double frameMs, double rootMs, double childMs) {
        for (int i = 0; i < count; ++i) {
            profiler::frameStart();
            {
                profiler::ScopeTimer root(gRootNode);
                for (int k = 0; k < 2; ++k) {
                    profiler::ScopeTimer child(gChild);
                    advanceMs(childMs / 2);
                }
                advanceMs(rootMs - childMs);
            }
            advanceMs(frameMs - rootMs);
            profiler::update();
        }
    }
};

TEST_F(ProfilerTest, WithoutARootTheReportHoldsOnlyTheFrameRate) {
    runFrames(30, 20, 10, 2.5);
    EXPECT_EQ(profiler::getNumRows(), 0);
    EXPECT_EQ(std::string(profiler::getLastReport()), "FPS 50.0\n");
}

TEST_F(ProfilerTest, RootAndChildrenShowCallsTimePerCallAndShare) {
    EXPECT_TRUE(profiler::setRoot("test_root"));
    runFrames(30, 20, 10, 2.5);
    ASSERT_EQ(profiler::getNumRows(), 2);
    EXPECT_STREQ(profiler::getRow(0).name.c_str(), "test_root");
    EXPECT_NEAR(profiler::getRow(0).percent, 50.f, 0.01);
    EXPECT_EQ(profiler::getRow(1).calls, 2);
    EXPECT_NEAR(profiler::getRow(1).msecPerCall, 1.25f, 0.001);
    EXPECT_NEAR(profiler::getRow(1).percent, 25.f, 0.01);
    const std::string report = profiler::getLastReport();
    EXPECT_NE(report.find(">>           test_root (root)       1     10.000       50"), std::string::npos) << report;
    EXPECT_NE(report.find("          test_child              2     1.250       25"), std::string::npos) << report;
}

TEST_F(ProfilerTest, AChildMissingFromTheFrameKeepsAZeroRow) {
    EXPECT_TRUE(profiler::setRoot("test_root"));
    profiler::frameStart();
    {
        profiler::ScopeTimer root(gRootNode);
        profiler::ScopeTimer other(gOther);
        advanceMs(1);
    }
    advanceMs(19);
    profiler::update();
    runFrames(30, 20, 10, 2.5);
    ASSERT_EQ(profiler::getNumRows(), 3);
    const std::string report = profiler::getLastReport();
    gOther.parent = nullptr;
    EXPECT_EQ(report.find("nan"), std::string::npos) << report;
    const size_t line = report.find("test_other");
    ASSERT_NE(line, std::string::npos) << report;
    EXPECT_EQ(report.substr(line, report.find('\n', line) - line), "test_other              0     0.000        0");
}

TEST_F(ProfilerTest, APendingRootIsPickedUpOnceItsNodeExists) {
    EXPECT_FALSE(profiler::setRoot("late_root"));
    static profiler::Node late("late_root");
    profiler::frameStart();
    EXPECT_EQ(profiler::getNode("late_root"), &late);
    profiler::update();
    test::LogCapture cap;
    static profiler::Node duplicate("late_root");
    EXPECT_TRUE(cap.asserted("getNode(n) == nullptr"));
}

TEST_F(ProfilerTest, AppendingStopsAtTheBufferEnd) {
    char text[2048] = {};
    int len = 0;
    test::LogCapture cap;
    const std::string line(100, 'x');
    for (int i = 0; i < 30; ++i) profiler::_appendf(text, &len, "%s\n", line.c_str());
    EXPECT_LT(len, 2046);
    EXPECT_TRUE(cap.asserted("res >= 0 && bufLen + res < ARR_SZ(gProfilerStr) - 2"));
}

TEST_F(ProfilerTest, StatisticsGroupsAreUnique) {
    profiler::StatId a("group_a");
    EXPECT_EQ(profiler::getStatId("group_a"), a.id());
    test::LogCapture cap;
    profiler::StatId again("group_a");
    EXPECT_EQ(again.id(), -1);
    EXPECT_EQ(cap.assertions().size(), 1u);
}

}  // namespace
