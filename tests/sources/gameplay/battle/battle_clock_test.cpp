#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/battle_random.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/tools/GameRandom.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(BattleClock, OneFrameGivesWholeStepsAtMostEightAndCarriesTheRest) {
    const struct {
        float speed;
        float dt;
        int32_t steps;
        uint64_t carried;
    } cases[] = {
        {1.f, 0.016f, 0, 0},      {1.f, 1.f / 30.f, 1, 0}, {1.f, 0.05f, 1, 0},   {1.f, 0.1f, 3, 0},
        {1.f, 0.5f, 8, 7},        {1.f, 10.f, 8, 292},     {2.f, 1.f / 30.f, 2, 0}, {0.5f, 1.f / 30.f, 0, 0},
        {0.f, 1.f, 0, 0},         {3.f, 0.5f, 8, 37},
    };
    for (const auto& c : cases) {
        battle::Clock clock;
        ASSERT_TRUE(clock.setSpeed(c.speed));
        EXPECT_EQ(clock.advance(c.dt), c.steps) << c.speed << " " << c.dt;
        EXPECT_EQ(clock.getCarriedSteps(), c.carried) << c.speed << " " << c.dt;
        EXPECT_EQ(clock.getStepCount(), uint64_t(c.steps));
    }
}

TEST(BattleClock, CarriedStepsRunInLaterFramesAndPartStepsAddUp) {
    battle::Clock clock;
    EXPECT_EQ(clock.advance(0.5f), 8);  // 15 due
    EXPECT_EQ(clock.advance(0.f), 7);
    EXPECT_EQ(clock.advance(0.f), 0);
    EXPECT_EQ(clock.getStepCount(), 15u);
    while (clock.beginStep()) {
    }
    EXPECT_DOUBLE_EQ(clock.getTime(), 0.5);
    // Two half steps make one.
    EXPECT_EQ(clock.advance(1.f / 60.f), 0);
    EXPECT_EQ(clock.advance(1.f / 60.f), 1);
}

TEST(BattleClock, BadFrameTimesAndSpeedsAreLoggedAndChangeNothing) {
    battle::Clock clock;
    test::LogCapture log;
    for (float dt : {std::nanf(""), -1.f, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(clock.advance(dt), 0) << dt;
        EXPECT_EQ(clock.advance(1.f / 30.f), 1) << dt;  // the clock still works
    }
    EXPECT_EQ(log.count("frame time"), 3);
    for (float speed : {std::nanf(""), -2.f, std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(clock.setSpeed(speed)) << speed;
    EXPECT_EQ(clock.getSpeed(), 1.f);
    // Huge but finite: the limit a frame, no overflow.
    ASSERT_TRUE(clock.setSpeed(std::numeric_limits<float>::max()));
    EXPECT_EQ(clock.advance(std::numeric_limits<float>::max()), battle::kMaxStepsPerFrame);
    EXPECT_EQ(clock.advance(std::numeric_limits<float>::max()), battle::kMaxStepsPerFrame);
}

TEST(BattleRandomSource, TheSequenceIsFixedByTheSeedAndInRange) {
    battle::Random a(42), b(42), c(43);
    std::vector<int32_t> first;
    int32_t lo = battle::Random::kMax, hi = 0;
    bool differs = false;
    for (int i = 0; i < (1 << 20); ++i) {
        const int32_t v = a.rand();
        ASSERT_EQ(v, b.rand());
        differs |= v != c.rand();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (i < 4) first.push_back(v);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
    // Pinned: a replay recorded today deals the same numbers on any later build.
    battle::Random pinned(1);
    std::vector<int32_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(pinned.rand());
    EXPECT_EQ(got, (std::vector<int32_t>{10778, 13665, 948, 15019}));
    battle::Random unit(7);
    for (int i = 0; i < 1000; ++i) {
        const float u = unit.unit();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
}

int gPartResets = 0;
uint64_t gPartValue = 0;

TEST(BattleStart, ResetsClockGeneratorUidsAndParts) {
    battle::addPart({"test part", [] { ++gPartResets, gPartValue = 0; }, [](battle::StepHash& h) { h.add(gPartValue); }});
    battle::Battle b;
    b.begin(5);
    EXPECT_EQ(battle::current(), &b);
    EXPECT_EQ(gPartResets, 1);
    battle::StepHash start;
    b.hash(start);
    const uint32_t first = b.nextUid();
    EXPECT_EQ(first, battle::kFirstUid);
    EXPECT_EQ(first, 10000u);
    const int32_t firstDraw = battle::rand();
    b.clock().setSpeed(2.f);
    b.clock().advance(1.f);
    b.nextUid();
    gPartValue = 9;

    b.begin(5);  // a new battle: everything as at the first start
    EXPECT_EQ(gPartResets, 2);
    EXPECT_EQ(b.peekUid(), 10000u);
    EXPECT_EQ(b.clock().getStepCount(), 0u);
    EXPECT_EQ(b.clock().getSpeed(), 1.f);
    battle::StepHash again;
    b.hash(again);
    EXPECT_EQ(again.value(), start.value());
    EXPECT_EQ(battle::rand(), firstDraw);

    // The part's state is in the hash.
    gPartValue = 1;
    battle::StepHash changed;
    b.hash(changed);
    EXPECT_NE(changed.value(), again.value());
    b.end();
    battle::removePart("test part");
    EXPECT_EQ(battle::current(), nullptr);
    test::LogCapture log;
    EXPECT_EQ(battle::rand(), 0);
    EXPECT_TRUE(log.contains("outside a battle"));
}

TEST(BattleStart, GameRandomDealsFromTheBattleSeedAndSpacesByBattleTime) {
    auto deal = [](uint64_t seed) {
        battle::Battle b;
        b.begin(seed);
        GameRandom r;
        r.init(5, 16, 0.0);
        std::vector<bool> out;
        for (int i = 0; i < 64; ++i) out.push_back(r.getRandomValue());
        return out;
    };
    EXPECT_EQ(deal(3), deal(3));
    EXPECT_NE(deal(3), deal(4));

    battle::Battle b;
    b.begin(1);
    GameRandom every;  // a success at every attempt, at least 1 s of battle time apart
    every.init(1, 1, 1.0);
    EXPECT_TRUE(every.getRandomValue());
    for (int i = 0; i < 29; ++i) {
        b.clock().advance(battle::kStep);
        b.clock().beginStep();
        EXPECT_FALSE(every.getRandomValue()) << i;
    }
    b.clock().advance(battle::kStep);
    b.clock().beginStep();
    EXPECT_TRUE(every.getRandomValue());
    b.end();
    // The battle's sources are gone with it.
    EXPECT_EQ(game_random::setSeedSource(nullptr), nullptr);
    EXPECT_EQ(game_random::setClockSource(nullptr), nullptr);
}

}  // namespace

// Any one value changed, its type's bits included, changes the step hash; so does the
// order of two values, near or far apart, small ones (flags, counts) included. Values added
// one by one and as one block alike.
TEST(StepHashValue, AnyOneValueChangedChangesTheHash) {
    const uint64_t values[] = {0, 1, 0xff, 0x100, 0x8000, 0xffffffffull, 0x100000000ull, 0x0100000000000000ull,
                               ~0ull, 0x00ff00ff00ff00ffull, 7};
    auto oneByOne = [](const std::vector<uint64_t>& list) {
        battle::StepHash h;
        for (uint64_t v : list) h.add(v);
        return h.value();
    };
    auto asBlock = [](const std::vector<uint64_t>& list) {
        battle::StepHash h;
        h.add(7u);  // the block's place in the state counts as well
        h.add(list.data(), list.size());
        return h.value();
    };
    for (auto hashOf : {+oneByOne, +asBlock}) {
        const std::vector<uint64_t> base(std::begin(values), std::end(values));
        const uint64_t reference = hashOf(base);
        for (size_t i = 0; i < base.size(); ++i) {
            for (uint64_t flip : {1ull, 0x80ull, 1ull << 31, 1ull << 32, 1ull << 63}) {
                std::vector<uint64_t> changed = base;
                changed[i] ^= flip;
                EXPECT_NE(hashOf(changed), reference) << i << " " << std::hex << flip;
            }
        }
        const std::vector<uint64_t> flags = {0, 1, 0, 1, 1, 0, 2, 0, 0, 1, 3, 0, 1, 0, 0, 0, 1, 2};
        const uint64_t flagsHash = hashOf(flags);
        for (size_t i = 0; i < flags.size(); ++i)
            for (size_t j = i + 1; j < flags.size(); ++j) {
                if (flags[i] == flags[j]) continue;
                std::vector<uint64_t> swapped = flags;
                std::swap(swapped[i], swapped[j]);
                EXPECT_NE(hashOf(swapped), flagsHash) << i << " " << j;
            }
        // One value more, even a zero, is another state.
        std::vector<uint64_t> longer = base;
        longer.push_back(0);
        EXPECT_NE(hashOf(longer), reference);
    }
    // Floats go in by their bits: 0 and -0 differ.
    battle::StepHash zero, negativeZero;
    zero.add(0.f);
    negativeZero.add(-0.f);
    EXPECT_NE(zero.value(), negativeZero.value());
}

TEST(StepHashValue, PointsReadInPlaceHashAsABlockOfTheirPairs) {
    struct Point {
        float x, y;
    };
    const std::vector<Point> points = {{1.5f, -2.f}, {0.f, -0.f}, {3e7f, 1e-30f}, {-7.25f, 8.f}, {2.f, 1.5f}};
    battle::StepHash inPlace, asWords, none, empty, swapped;
    std::vector<uint64_t> words;
    for (const Point& p : points) words.push_back(battle::StepHash::pair(p.x, p.y));
    inPlace.addPairs(points.data(), points.size());
    asWords.add(static_cast<const uint64_t*>(words.data()), words.size());
    EXPECT_EQ(inPlace.value(), asWords.value());
    EXPECT_NE(inPlace.value(), none.value());
    // A point's x and y in each other's place is another state.
    std::vector<Point> turned = points;
    std::swap(turned[3].x, turned[3].y);
    swapped.addPairs(turned.data(), turned.size());
    EXPECT_NE(swapped.value(), inPlace.value());
    empty.addPairs(points.data(), 0);
    EXPECT_EQ(empty.value(), none.value());
}

// A block fed word by word, kept and carried on, is the block of the same words at once.
TEST(StepHashValue, ABlockCarriedOnEqualsTheSameWordsAtOnce) {
    const uint64_t words[] = {3, 0x8000000000000001ull, 0, 42, ~0ull, 9};
    for (size_t count = 1; count <= std::size(words); ++count) {
        SCOPED_TRACE(count);
        battle::StepHash atOnce, carried;
        atOnce.add(words, count);
        battle::StepHash::Block head(count);
        for (size_t i = 0; i + 1 < count; ++i) head.push(words[i]);
        battle::StepHash::Block block = head;  // as kept from the step before
        block.push(words[count - 1]);
        carried.add(block);
        EXPECT_EQ(carried.value(), atOnce.value());
    }
}
