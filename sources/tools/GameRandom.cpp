#include "sources/tools/GameRandom.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/prerequisites.h"

namespace game_random {
namespace {

GameRandomSeeds* gSeeds = nullptr;
GameRandomClock* gClock = nullptr;
double (*gGameClock)() = nullptr;

uint32_t nextSeed() {
    if (gSeeds) return gSeeds->nextSeed();
    static std::random_device device;
    return device();
}

// Uniform in 0..bound-1 by rejection, the same on every standard library (the standard
// fixes the engine's numbers but not its distributions').
uint32_t below(std::mt19937& engine, uint32_t bound) {
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound + 1) % bound;
    uint32_t v;
    do v = static_cast<uint32_t>(engine());
    while (v > limit);
    return v % bound;
}

double now() {
    if (gClock) return gClock->now();
    return gGameClock ? gGameClock() : 0.0;
}

int32_t roundHalfAway(float v) { return static_cast<int32_t>(v > 0 ? v + 0.5f : v - 0.5f); }

}  // namespace

GameRandomSeeds* setSeedSource(GameRandomSeeds* seeds) {
    GameRandomSeeds* previous = gSeeds;
    gSeeds = seeds;
    return previous;
}

GameRandomClock* setClockSource(GameRandomClock* clock) {
    GameRandomClock* previous = gClock;
    gClock = clock;
    return previous;
}

void setGameClock(double (*now)()) { gGameClock = now; }

}  // namespace game_random

GameRandom::~GameRandom() { freeDeck(); }

GameRandom::GameRandom(const GameRandom& other) { *this = other; }

GameRandom& GameRandom::operator=(const GameRandom& other) {
    if (this == &other) return *this;
    freeDeck();
    if (other.mAttempts && other.mNumAttempts) {
        mAttempts = static_cast<uint8_t*>(quv_malloc(static_cast<int>(other.mNumAttempts)));
        if (mAttempts) memcpy(mAttempts, other.mAttempts, other.mNumAttempts);
    }
    mNumAttempts = other.mNumAttempts;
    mNumActions = other.mNumActions;
    // Without a copied deck the copy starts a new one.
    mPos = mAttempts ? other.mPos : other.mNumAttempts;
    mInterval = other.mInterval;
    mLastSuccess = other.mLastSuccess;
    mShift = other.mShift;
    mNumAttemptsOrig = other.mNumAttemptsOrig;
    mNumActionsOrig = other.mNumActionsOrig;
    return *this;
}

void GameRandom::freeDeck() {
    free(mAttempts);
    mAttempts = nullptr;
}

bool GameRandom::init(uint32_t numActions, uint32_t numAttempts, double interval) {
    if (!QUV_CHECK_AS(numAttempts != 0, "numAttempts > 0")) return false;
    QUV_ASSERT_AS(numActions <= numAttempts, "numActions <= numAttempts");
    mInterval = interval;
    mLastSuccess = -interval;
    mShift = 0;
    mNumActionsOrig = mNumActions = numActions;
    mNumAttemptsOrig = mNumAttempts = numAttempts;
    if (numActions > numAttempts) mNumActions = numAttempts;
    mPos = numAttempts;
    freeDeck();
    return true;
}

void GameRandom::rebuildDeck() {
    if (!QUV_CHECK_AS(mNumAttemptsOrig != 0, "mNumAttemptsOrig > 0")) return;
    if (!mAttempts) mAttempts = static_cast<uint8_t*>(quv_malloc(static_cast<int>(mNumAttempts)));
    if (!QUV_CHECK_AS(mAttempts, "mAttempts")) return;
    memset(mAttempts, 0, mNumAttempts);
    memset(mAttempts, 1, mNumActions < mNumAttempts ? mNumActions : mNumAttempts);
    std::mt19937 engine(game_random::nextSeed());
    for (uint32_t i = 1; i < mNumAttempts; ++i) {
        const uint32_t j = game_random::below(engine, i + 1);
        const uint8_t t = mAttempts[i];
        mAttempts[i] = mAttempts[j];
        mAttempts[j] = t;
    }
}

bool GameRandom::getRandomValue() {
    mPos += 1;
    if (mPos >= mNumAttempts) {
        rebuildDeck();
        mPos = 0;
    }
    if (!QUV_CHECK_AS(mAttempts, "mAttempts")) return false;
    if (!mAttempts[mPos]) return false;
    if (mInterval > 0) {
        const double now = game_random::now();
        if (mInterval <= now - mLastSuccess) {
            mLastSuccess = now;
            return true;
        }
        // Too soon: the success moves to the next failure of this deck (or is lost).
        for (uint32_t i = mPos + 1; i < mNumAttempts; ++i) {
            if (!mAttempts[i]) {
                mAttempts[i] = 1;
                break;
            }
        }
        mAttempts[mPos] = 0;
        return false;
    }
    return true;
}

void GameRandom::shiftProbability(int32_t percent) {
    if (percent == mShift) return;
    mNumActions = mNumActionsOrig;
    mNumAttempts = mNumAttemptsOrig;
    mShift = percent;
    if (mNumActions > mNumAttempts) mNumActions = mNumAttempts;
    if (percent != 0 && mNumAttemptsOrig > 0) {
        float p = static_cast<float>(mNumActionsOrig) * 100.0f / static_cast<float>(mNumAttemptsOrig) +
                  static_cast<float>(percent);
        if (p < 0.0f) p = 0.0f;
        if (p > 100.0f) p = 100.0f;
        if (p <= 0.001f) {
            mNumAttempts = 1;
            mNumActions = 0;
        } else {
            const float v = 100.0f / p;
            uint32_t bestK = 1;
            int32_t bestN = game_random::roundHalfAway(v);
            float bestError = std::fabs(p - 100.0f / static_cast<float>(bestN));
            if (!(bestError < 100.0f)) bestError = 100.0f;
            if (!(bestError < 0.3f)) {
                for (uint32_t k = 2; k <= 10; ++k) {
                    const int32_t n = game_random::roundHalfAway(static_cast<float>(k) * v);
                    const float error = std::fabs(p - 100.0f * static_cast<float>(k) / static_cast<float>(n));
                    if (error < bestError) {
                        bestK = k;
                        bestN = n;
                        bestError = error;
                        if (error < 0.3f) break;
                    }
                }
            }
            mNumActions = bestK;
            mNumAttempts = static_cast<uint32_t>(bestN);
        }
    }
    mPos = mNumAttempts;
    freeDeck();
}
