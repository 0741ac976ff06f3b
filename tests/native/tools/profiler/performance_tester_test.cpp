#include <gtest/gtest.h>

#include <memory>

#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "tools/performance_tester/performance_tester.h"

namespace pt = performance_tester;

namespace {

std::unique_ptr<plist::Element> settings(int freqMin, int freqMax, int low, int high) {
    const char* fmt =
        "<plist><dict><key>performance_test</key><dict><key>win32</key><dict><key>cpu</key><dict>"
        "<key>freqMin</key><integer>%d</integer><key>freqMax</key><integer>%d</integer></dict>"
        "<key>memory</key><dict><key>.dds</key><dict><key>limitLow</key><integer>%d</integer>"
        "<key>limitHigh</key><integer>%d</integer></dict></dict></dict></dict></dict></plist>";
    char doc[1024];
    const int n = snprintf(doc, sizeof doc, fmt, freqMin, freqMax, low, high);
    return std::unique_ptr<plist::Element>(plist::load(doc, uint32_t(n), nullptr));
}

int32_t gMhz = 0;
uint32_t gKb = 0;

class PerformanceTesterTest : public ::testing::Test {
protected:
    void SetUp() override {
        pt::reset();
        gPlatformCallbacks.getCpuFrequency = [](int32_t* mhz) {
            *mhz = gMhz;
            return gMhz > 0;
        };
        gPlatformCallbacks.getTotalMemoryKB = [] { return gKb; };
    }
    void TearDown() override {
        gPlatformCallbacks.getCpuFrequency = nullptr;
        gPlatformCallbacks.getTotalMemoryKB = nullptr;
        pt::reset();
    }
};

TEST_F(PerformanceTesterTest, ProcessorScoreFromTheClock) {
    auto doc = settings(1000, 3000, 0, 0);
    ASSERT_NE(doc, nullptr);
    pt::loadSettingsFrom(plist::Elem(doc.get()));
    EXPECT_EQ(pt::getSettings().freqMax, 3000);
    for (auto [mhz, score] : {std::pair{2500, 0.75f}, std::pair{3500, 1.25f}}) {
        gMhz = mhz;
        pt::testCpu();
        EXPECT_FLOAT_EQ(pt::getCpuScore(), score);
    }
}

TEST_F(PerformanceTesterTest, WithoutSettingsOrClockNothingRuns) {
    gMhz = 0;
    pt::loadSettingsFrom(plist::Elem());
    pt::testCpu();
    EXPECT_EQ(pt::getCpuScore(), 0.f);
    EXPECT_EQ(pt::getSettings().vectorsCount, 0);
}

TEST_F(PerformanceTesterTest, MemoryScoreBetweenTheBounds) {
    auto doc = settings(0, 0, 1024, 3072);
    pt::loadSettingsFrom(plist::Elem(doc.get()));
    EXPECT_EQ(pt::getSettings().memoryLimitLow, 1024);
    EXPECT_EQ(pt::getSettings().memoryLimitHigh, 3072);
    gKb = 8388608;
    pt::testMemory();
    EXPECT_FLOAT_EQ(pt::getMemoryScore(), 3.5f);
    auto zero = settings(0, 0, 0, 0);
    pt::loadSettingsFrom(plist::Elem(zero.get()));
    pt::testMemory();
    EXPECT_EQ(pt::getMemoryScore(), 0.f);
}

}  // namespace
