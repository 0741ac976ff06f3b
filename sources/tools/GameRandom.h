#pragma once
// Chance without long streaks: instead of an independent draw each time, a shuffled deck
// of attempts that holds exactly the wanted number of successes, with an optional
// minimum game time between two successes and a probability shift in whole percent
// points that keeps the deck small. Main thread; one value is not shared.
//
// Every deck is shuffled from a fresh seed of one seed source: the system's random
// device by default; a battle and its replay install the same seeded source, so that
// they deal the same decks on any machine. The spacing of successes reads one clock
// source the same way: the game-tools clock by default, the battle's own clock when it
// installs one.

#include <cstdint>

#include "core/random.h"

// Gives the seed of each new deck.
class GameRandomSeeds {
public:
    virtual ~GameRandomSeeds() = default;
    virtual uint32_t nextSeed() = 0;
};

// Seeds drawn from a seeded generator with explicit state.
class GeneratorSeeds : public GameRandomSeeds {
public:
    explicit GeneratorSeeds(quv_random::Generator& generator) : mGenerator(generator) {}
    uint32_t nextSeed() override { return mGenerator.next(); }

private:
    quv_random::Generator& mGenerator;
};

// Gives the game time, in seconds, that successes are spaced by.
class GameRandomClock {
public:
    virtual ~GameRandomClock() = default;
    virtual double now() = 0;
};

namespace game_random {
// Makes `seeds` the source of every later deck until replaced; null goes back to the
// system's random device. Gives the previous source (null for the device). The caller
// keeps `seeds` alive while it is set.
GameRandomSeeds* setSeedSource(GameRandomSeeds* seeds);
// Makes `clock` the time of every later spacing check until replaced; null goes back to
// the game clock. Gives the previous source (null for the game clock). The caller keeps
// `clock` alive while it is set.
GameRandomClock* setClockSource(GameRandomClock* clock);
// The game clock read without a source of the caller's (the game tools install theirs
// when their clock starts); none reads 0.
void setGameClock(double (*now)());
}  // namespace game_random

class GameRandom {
public:
    GameRandom() = default;
    ~GameRandom();
    // Scripts hold values: a copy deals on from its own copy of the deck.
    GameRandom(const GameRandom& other);
    GameRandom& operator=(const GameRandom& other);

    // numActions successes in every numAttempts draws, successes at least `interval`
    // seconds of game-tools time apart (none for 0 or less). False for 0 attempts.
    bool init(uint32_t numActions, uint32_t numAttempts, double interval);
    bool getRandomValue();
    // Shifts the success rate of the counts given to init by whole percent points.
    void shiftProbability(int32_t percent);

    uint32_t getNumActions() const { return mNumActions; }
    uint32_t getNumAttempts() const { return mNumAttempts; }
    int32_t getShift() const { return mShift; }

private:
    void rebuildDeck();
    void freeDeck();

    uint8_t* mAttempts = nullptr;  // 1 success, 0 failure; null until first needed
    uint32_t mNumAttempts = 0;
    uint32_t mNumActions = 0;
    uint32_t mPos = 0;  // the last attempt dealt; at or past mNumAttempts: a new deck next
    double mInterval = 0.0;
    double mLastSuccess = 0.0;
    int32_t mShift = 0;
    uint32_t mNumAttemptsOrig = 0;
    uint32_t mNumActionsOrig = 0;
};
