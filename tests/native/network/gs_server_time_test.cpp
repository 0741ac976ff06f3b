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
    // Readings count from init but never go back for the whole process, so the answers
    // below start above anything read so far.
    const int64_t first = GSProtocol::getServerTimeCurrent();
    EXPECT_GE(first, 0);
    const int32_t t0 = static_cast<int32_t>(first + 1000000);

    GSProtocol::adoptServerTime(t0, 0.9);
    EXPECT_EQ(GSProtocol::getServerTime(), t0);
    GSProtocol::adoptServerTime(t0, 1.2);
    EXPECT_EQ(GSProtocol::getServerTime(), t0 + 1);
    GSProtocol::adoptServerTime(t0, 1.0);            // equal candidate
    GSProtocol::adoptServerTime(t0 - 100000, 0.0);  // lower candidate
    EXPECT_EQ(GSProtocol::getServerTime(), t0 + 1);

    int64_t jumped = GSProtocol::getServerTimeCurrent();
    EXPECT_GE(jumped, t0 + 1);
    EXPECT_LT(jumped, t0 + 10);

    // A higher answer moves the clock forward; readings never go back.
    GSProtocol::adoptServerTime(t0 + 100000000, 0.0);
    int64_t previous = GSProtocol::getServerTimeCurrent();
    EXPECT_GE(previous, t0 + 100000000);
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
