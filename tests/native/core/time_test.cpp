#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/quv_time.h"

namespace {

class UtcTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = getenv("TZ");
        mOld = tz ? tz : "";
        mHad = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (mHad) setenv("TZ", mOld.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string mOld;
    bool mHad = false;
};

TEST_F(UtcTime, TimeDateFields) {
    struct {
        int64_t t;
        quv_time::TimeDate expected;
    } cases[] = {
        // Sunday 2026-12-13 12:34:56
        {1797165296, {2026, 12, 347, 13, 1, 12, 34, 56}},
        // 31 December of a leap year
        {1735646399, {2024, 12, 366, 31, 3, 11, 59, 59}},
    };
    for (auto& c : cases) {
        quv_time::TimeDate d = quv_time::timeDateFromSeconds(c.t);
        EXPECT_EQ(d.year, c.expected.year);
        EXPECT_EQ(d.month, c.expected.month);
        EXPECT_EQ(d.yday, c.expected.yday);
        EXPECT_EQ(d.mday, c.expected.mday);
        EXPECT_EQ(d.wday, c.expected.wday);
        EXPECT_EQ(d.hour, c.expected.hour);
        EXPECT_EQ(d.minute, c.expected.minute);
        EXPECT_EQ(d.second, c.expected.second);
    }
}

TEST_F(UtcTime, SecondsSince1970MatchesCalendarTime) {
    int64_t before = time(nullptr);
    int64_t s = quv_time::getSecondsSince1970();
    int64_t after = time(nullptr);
    EXPECT_GE(s, before);
    EXPECT_LE(s, after);
}

TEST(Ticks, MonotonicAndOverflowSafeConversion) {
    quv_time::init();
    int64_t a = quv_time::getTicks();
    int64_t b = quv_time::getTicks();
    EXPECT_GE(b, a);
    quv_time::shutdown();
    EXPECT_EQ(quv_time::getFrequency(), 1000000000);
    EXPECT_EQ(quv_time::ticksToMicroseconds(1500), 1);
    EXPECT_EQ(quv_time::ticksToMicroseconds(2000000000), 2000000);
    // A day of ticks: a naive ticks * 1e6 would overflow int64.
    int64_t day = 86400LL * 1000000000LL;
    EXPECT_EQ(quv_time::ticksToMicroseconds(day), 86400LL * 1000000LL);
    EXPECT_EQ(quv_time::ticksToMicroseconds(-3000), -3);
}

}  // namespace
