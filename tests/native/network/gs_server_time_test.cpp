#include <gtest/gtest.h>

#include "core/quv_time.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/GSProtocol/private/GSProtocolInternal.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::NetworkTest;

TEST_F(NetworkTest, ServerTimeAdoptionAndMonotonicReadings) {
    ASSERT_TRUE(startClient());
    EXPECT_EQ(GSProtocol::getServerTime(), 0);
    EXPECT_LT(GSProtocol::getServerTimeCurrent(), 5);  // counts from init

    GSProtocol::adoptServerTime(1700000000, 0.9);
    EXPECT_EQ(GSProtocol::getServerTime(), 1700000000);
    GSProtocol::adoptServerTime(1700000000, 1.2);
    EXPECT_EQ(GSProtocol::getServerTime(), 1700000001);
    GSProtocol::adoptServerTime(1700000000, 1.0);  // equal candidate
    GSProtocol::adoptServerTime(1600000000, 0.0);  // lower candidate
    EXPECT_EQ(GSProtocol::getServerTime(), 1700000001);

    int64_t jumped = GSProtocol::getServerTimeCurrent();
    EXPECT_GE(jumped, 1700000001);
    EXPECT_LT(jumped, 1700000010);

    // A higher answer moves the clock forward; readings never go back.
    GSProtocol::adoptServerTime(1800000000, 0.0);
    int64_t previous = GSProtocol::getServerTimeCurrent();
    EXPECT_GE(previous, 1800000000);
    for (int i = 0; i < 1000; ++i) {
        int64_t now = GSProtocol::getServerTimeCurrent();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST_F(NetworkTest, ServerTimeSurvivesALongGapBetweenReadings) {
    ASSERT_TRUE(startClient());
    // Readings never go back for the whole process, so start above anything seen so far.
    const int64_t base = GSProtocol::getServerTimeCurrent() + 1000000;
    GSProtocol::adoptServerTime(static_cast<int32_t>(base), 0.0);
    GSProtocol::getServerTimeCurrent();
    // Three hours of counter ticks between two readings: the tick arithmetic must not overflow.
    const int64_t threeHours = quv_time::getFrequency() * 3 * 3600;
    GSProtocol::detail::shiftLastSample(threeHours);
    int64_t now = GSProtocol::getServerTimeCurrent();
    EXPECT_GE(now, base + 3 * 3600);
    EXPECT_LT(now, base + 3 * 3600 + 10);
}

}  // namespace
