// The attempt-deck random generator: exact successes per deck, successes held apart in
// game-tools time, probability shifts that keep the deck small, decks that a seeded
// source deals alike, and the script class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/random.h"
#include "sources/tools/GameRandom.h"
#include "sources/tools/game_tools.h"
#include "sources/tools/script/game_random_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

std::vector<bool> draw(GameRandom& r, int n) {
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) out.push_back(r.getRandomValue());
    return out;
}

int successes(const std::vector<bool>& v, size_t from, size_t count) {
    int n = 0;
    for (size_t i = from; i < from + count; ++i) n += v[i];
    return n;
}

// The game-tools clock, stepped by frames of queue 16 as the game session runs it.
class GameToolsClock {
public:
    GameToolsClock() {
        vary::init();
        QueueParams q;
        q.capacity = 8;
        q.minTime = 0.0f;
        q.maxStep = 1.0f;
        q.name = "VARY_GAME_TOOLS_QUEUE";
        gDefaultManager->createQueue(VARY_GAME_TOOLS_QUEUE, &q);
        game_tools::startClock();
    }
    ~GameToolsClock() {
        game_tools::stopClock();
        vary::shutdown();
    }
    // In steps of one second, the queue's largest step.
    void advance(int seconds) {
        for (int i = 0; i < seconds; ++i) gDefaultManager->update(1.0f);
    }
};

TEST(GameRandom, EveryDeckHoldsExactlyTheWantedSuccesses) {
    GameRandom r;
    ASSERT_TRUE(r.init(1, 4, 0));
    for (int round = 0; round < 50; ++round) {
        const auto v = draw(r, 8);
        EXPECT_EQ(successes(v, 0, 4), 1);
        EXPECT_EQ(successes(v, 4, 4), 1);
    }
    ASSERT_TRUE(r.init(4, 4, 0));
    EXPECT_EQ(successes(draw(r, 12), 0, 12), 12);
    ASSERT_TRUE(r.init(0, 5, 0));
    EXPECT_EQ(successes(draw(r, 10), 0, 10), 0);

    test::LogCapture cap;
    ASSERT_TRUE(r.init(5, 3, 0));
    EXPECT_TRUE(cap.asserted("numActions <= numAttempts"));
    EXPECT_EQ(r.getNumActions(), 3u);
    EXPECT_EQ(successes(draw(r, 6), 0, 6), 6);
    EXPECT_FALSE(r.init(1, 0, 0));
    EXPECT_TRUE(cap.asserted("numAttempts > 0"));
    EXPECT_EQ(r.getNumAttempts(), 3u) << "a refused init changes nothing";
}

TEST(GameRandom, AValueNeverInitialisedDrawsNothing) {
    test::LogCapture cap;
    GameRandom r;
    EXPECT_FALSE(r.getRandomValue());
    EXPECT_TRUE(cap.asserted("mNumAttemptsOrig > 0"));
    EXPECT_TRUE(cap.asserted("mAttempts"));
}

TEST(GameRandom, SuccessesWithinTheIntervalMoveToTheNextFailure) {
    GameToolsClock clock;
    GameRandom r;
    ASSERT_TRUE(r.init(1, 2, 10));
    // The clock stands still: the first success of the run is given, every later one is
    // moved to the next failure of its deck, or lost when there is none.
    const auto v = draw(r, 40);
    EXPECT_EQ(successes(v, 0, 40), 1);
    EXPECT_TRUE(v[0] || v[1]);
    clock.advance(10);
    EXPECT_EQ(successes(draw(r, 2), 0, 2), 1) << "10 s later a success is due again";

    // A success that is too soon lands on the following draw of the same deck.
    clock.advance(10);
    GameRandom two;
    ASSERT_TRUE(two.init(2, 3, 5));
    const auto w = draw(two, 3);
    EXPECT_EQ(successes(w, 0, 3), 1);
}

TEST(GameRandom, ShiftsKeepTheDeckSmall) {
    struct Case {
        uint32_t actions, attempts;
        int32_t shift;
        uint32_t wantActions, wantAttempts;
    } cases[] = {
        {1, 4, 25, 1, 2},  {3, 10, 5, 6, 17}, {1, 3, 10, 10, 23}, {1, 4, -25, 0, 1},
        {1, 4, 15, 2, 5},  {1, 4, 100, 1, 1}, {1, 4, -90, 0, 1},  {3, 2, 0, 2, 2},
    };
    for (const Case& c : cases) {
        test::LogCapture quiet;
        GameRandom r;
        ASSERT_TRUE(r.init(c.actions, c.attempts, 0));
        r.shiftProbability(c.shift);
        EXPECT_EQ(r.getNumActions(), c.wantActions) << c.actions << "/" << c.attempts << " " << c.shift;
        EXPECT_EQ(r.getNumAttempts(), c.wantAttempts) << c.actions << "/" << c.attempts << " " << c.shift;
        const auto v = draw(r, int(c.wantAttempts) * 3);
        EXPECT_EQ(successes(v, 0, v.size()), int(c.wantActions) * 3);
        r.shiftProbability(0);
        EXPECT_EQ(r.getNumActions(), std::min(c.actions, c.attempts));
        EXPECT_EQ(r.getNumAttempts(), c.attempts);
    }
}

TEST(GameRandom, TheSameShiftTwiceDoesNotRestartTheDeck) {
    GameRandom r;
    ASSERT_TRUE(r.init(1, 4, 0));
    r.shiftProbability(25);  // 1 in 2
    const bool first = r.getRandomValue();
    r.shiftProbability(25);
    const bool second = r.getRandomValue();
    EXPECT_NE(first, second) << "the two draws are one deck";
}

TEST(GameRandom, ASeededSourceDealsTheSameDecksAsItsReplay) {
    const auto deal = [](uint64_t seed) {
        quv_random::Generator generator(seed);
        GeneratorSeeds seeds(generator);
        GameRandomSeeds* previous = game_random::setSeedSource(&seeds);
        GameRandom crits;
        crits.init(3, 10, 0);
        auto v = draw(crits, 200);
        game_random::setSeedSource(previous);
        return v;
    };
    const auto battle = deal(77);
    EXPECT_EQ(deal(77), battle);
    EXPECT_NE(deal(78), battle);
    // The decks of this seed, as every machine deals them.
    std::string first;
    for (size_t i = 0; i < 20; ++i) first += battle[i] ? '1' : '0';
    EXPECT_EQ(first, "10000001011001010000");
}

TEST(GameRandom, ScriptsOwnTheirGenerators) {
    registerGameRandomExports();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    ASSERT_TRUE(script.run(R"(
        r = createGameRandom()
        ok = r:init(1, 4, 0)
        hits = 0
        for i = 1, 8 do if r:getRandomValue() then hits = hits + 1 end end
        r:shiftProbability(25)
        half = 0
        for i = 1, 8 do if r:getRandomValue() then half = half + 1 end end
        fresh = createGameRandom():getRandomValue()
        zero = createGameRandom():init(1, 0, 0)
    )"));
    EXPECT_EQ(script.eval("ok"), "true");
    EXPECT_EQ(script.eval("hits"), "2");
    EXPECT_EQ(script.eval("half"), "4");
    EXPECT_EQ(script.eval("fresh"), "false");
    EXPECT_EQ(script.eval("zero"), "false");
    script.stop();  // the collector frees every deck
}

}  // namespace
