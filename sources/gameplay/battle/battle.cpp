#include "sources/gameplay/battle/battle.h"

#include <cstring>
#include <vector>

#include "core/quv_log.h"
#include "sources/gameplay/logic/battle_parts.h"

namespace battle {
namespace {

std::vector<Part>& parts() {
    static std::vector<Part> gParts;
    return gParts;
}

Battle* gCurrent = nullptr;

// Sets the input stream's seed apart from the battle generator's.
constexpr uint64_t kInputStream = 0x6a09e667f3bcc909ull;

}  // namespace

void addPart(const Part& part) {
    for (Part& p : parts()) {
        if (std::strcmp(p.name, part.name) == 0) {
            p = part;
            return;
        }
    }
    parts().push_back(part);
}

void removePart(const char* name) {
    auto& list = parts();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (std::strcmp(it->name, name) == 0) {
            list.erase(it);
            return;
        }
    }
}

Battle::~Battle() { end(); }

void Battle::begin(uint64_t seed) {
    if (gCurrent && gCurrent != this) gCurrent->end();
    // Every kind's part is in place before the first step, in the same order in every process.
    battle_logic::addBattleParts();
    if (!mRunning) {
        mPreviousSeeds = game_random::setSeedSource(&mSeeds);
        mPreviousClock = game_random::setClockSource(this);
    }
    mRunning = true;
    gCurrent = this;
    mClock.reset();
    mRandom.reseed(seed);
    mInputRandom.reseed(seed ^ kInputStream);
    mNextUid = kFirstUid;
    mObjectsPending = false;
    for (const Part& p : parts())
        if (p.reset) p.reset();
}

void Battle::end() {
    if (!mRunning) return;
    game_random::setSeedSource(mPreviousSeeds);
    game_random::setClockSource(mPreviousClock);
    mRunning = false;
    if (gCurrent == this) gCurrent = nullptr;
}

void Battle::hash(StepHash& h) const {
    mClock.hash(h);
    mRandom.hash(h);
    h.add(mNextUid);
    for (const Part& p : parts())
        if (p.hash) p.hash(h);
}

void stepParts() {
    for (const Part& p : parts())
        if (p.step) p.step();
}

Battle* current() { return gCurrent; }

int32_t rand() {
    if (!gCurrent) {
        QUV_LOG_ERROR("battle rand() outside a battle\n");
        return 0;
    }
    return gCurrent->random().rand();
}

int32_t inputRand() {
    if (!gCurrent) {
        QUV_LOG_ERROR("battle input draw outside a battle\n");
        return 0;
    }
    return gCurrent->inputRandom().rand();
}

void advanceFrame(float dt) {
    if (!gCurrent) return;
    // Every step of the frame at once: the map objects catch up on their own.
    gCurrent->clock().advance(dt);
    while (gCurrent->clock().beginStep()) {
    }
}

int64_t stepCount() { return gCurrent ? static_cast<int64_t>(gCurrent->clock().getCurrentStep()) : -1; }

int64_t objectStepCount() {
    const int64_t steps = stepCount();
    return steps > 0 && gCurrent->objectsPending() ? steps - 1 : steps;
}

}  // namespace battle
