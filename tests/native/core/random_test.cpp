// The random source: the same seed gives the same numbers on every machine, copies go
// on identically, the helpers stay in their ranges, and the default can be replaced.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "tests/support/LogCapture.h"

namespace {

using quv_random::Generator;

std::vector<uint32_t> draw(Generator& g, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(g.next());
    return out;
}

// Battles and replays keep their seeds: a change of the sequence breaks every replay.
TEST(Random, SeedFixesTheSequenceOnEveryMachine) {
    Generator g(42);
    EXPECT_EQ(draw(g, 4), (std::vector<uint32_t>{0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u}));
}

TEST(Random, SameSeedSameSequenceAndCopiesGoOnIdentically) {
    Generator a(7), b(7), other(8);
    EXPECT_EQ(draw(a, 100), draw(b, 100));
    EXPECT_NE(draw(a, 8), draw(other, 8));

    Generator copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(draw(copy, 50), draw(a, 50));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(copy.between(-5, 5), a.between(-5, 5));

    // Reseeding starts the sequence of that seed again, whatever came before.
    a.reseed(7);
    Generator fresh(7);
    EXPECT_EQ(a.getState(), fresh.getState());
    EXPECT_EQ(draw(a, 10), draw(fresh, 10));
}

TEST(Random, BelowStaysInRangeAndReachesEveryValue) {
    Generator g(1);
    for (uint32_t n : {1u, 2u, 3u, 7u, 100u, 10001u, 32768u, 0x80000001u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 2000; ++i) ASSERT_LT(g.below(n), n) << n;
    }
    // A small range: every value comes up, none far more often than the others.
    std::array<int, 10> counts{};
    for (int i = 0; i < 100000; ++i) ++counts[g.below(10)];
    for (int c : counts) {
        EXPECT_GT(c, 9500);
        EXPECT_LT(c, 10500);
    }
}

TEST(Random, BetweenIncludesBothEnds) {
    Generator g(3);
    struct Case {
        int32_t lo, hi;
    };
    const Case cases[] = {{1, 100}, {-3, 3}, {5, 5}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const Case& c : cases) {
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 5000; ++i) {
            const int32_t v = g.between(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            sawLo |= v == c.lo;
            sawHi |= v == c.hi;
        }
        EXPECT_TRUE(sawLo && sawHi) << c.lo << ".." << c.hi;
    }
    // The whole 32-bit range has a span that does not fit: it still draws.
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t v = g.between(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, EmptyRangesAreLoggedAndGiveTheirLowEnd) {
    Generator g(5);
    const Generator before = g;
    test::LogCapture cap;
    EXPECT_EQ(g.below(0), 0u);
    EXPECT_EQ(g.between(10, 9), 10);
    EXPECT_TRUE(cap.contains("Random number below 0 asked, 0 returned!"));
    EXPECT_TRUE(cap.contains("Random number between 10 and 9 asked, 10 returned!"));
    EXPECT_EQ(g, before) << "a refused draw takes nothing from the sequence";
}

TEST(Random, DefaultGeneratorCanBeReplacedAndRestored) {
    Generator& builtIn = quv_random::defaultGenerator();
    Generator mine(99);
    Generator expected(99);
    Generator* previous = quv_random::setDefaultGenerator(&mine);
    EXPECT_EQ(previous, &builtIn);
    EXPECT_EQ(&quv_random::defaultGenerator(), &mine);
    EXPECT_EQ(quv_random::defaultGenerator().below(10001), expected.below(10001));
    EXPECT_EQ(mine, expected) << "draws from the default advance the installed generator";

    EXPECT_EQ(quv_random::setDefaultGenerator(nullptr), &mine);
    EXPECT_EQ(&quv_random::defaultGenerator(), &builtIn);
}

}  // namespace
