#pragma once
// One battle's deterministic frame: its clock, its random source, its uid counter and the
// registries the logics keep, all reset when the battle begins. While a battle runs it is
// the current one, and GameRandom deals its decks from the battle's seeds and spaces its
// successes by battle time.
//
// Logics that keep state across objects (registries of units, technology uids, the heal
// clock) add a part once at start-up, in a fixed order: its reset runs at every battle
// start, its hash joins the step hash, and its step (a logic that is no map object, as the
// defenders' hero spawner) runs at the start of every battle step, before the map objects.

#include <cstdint>

#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/battle_random.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/tools/GameRandom.h"

namespace battle {

// The first uid a battle gives.
constexpr uint32_t kFirstUid = 10000;

struct Part {
    const char* name = "";
    void (*reset)() = nullptr;
    void (*hash)(StepHash& h) = nullptr;
    void (*step)() = nullptr;
};
// Adds a part (the same name again replaces it in place); parts run in the order added.
void addPart(const Part& part);
void removePart(const char* name);

class Battle : private GameRandomClock {
public:
    Battle() = default;
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;
    ~Battle() override;

    // Starts the battle: clock at 0 and speed 1, generator seeded with `seed`, uids from
    // kFirstUid, every part reset; it becomes the current battle. Ends the previous one.
    void begin(uint64_t seed);
    // Gives GameRandom its own sources back; no battle is current.
    void end();
    bool isRunning() const { return mRunning; }

    Clock& clock() { return mClock; }
    const Clock& clock() const { return mClock; }
    Random& random() { return mRandom; }
    // The input side's own stream: the player's gestures (hold-to-spawn jitter, the
    // mercenaries' spread) and the defense waves' choices draw here, seeded from the battle's
    // seed. A replay plays what these draws chose from its record and draws nothing, so they
    // stay out of the battle's generator, which a battle and its replay then draw alike;
    // and out of the step hash, which a replay must reproduce.
    Random& inputRandom() { return mInputRandom; }
    // The next object uid.
    uint32_t nextUid() { return mNextUid++; }
    uint32_t peekUid() const { return mNextUid; }

    // Clock, generator, uid counter and every part, in that order.
    void hash(StepHash& h) const;

    // Whether the step entered last still waits for its map objects' pass (see
    // objectStepCount()).
    void setObjectsPending(bool pending) { mObjectsPending = pending; }
    bool objectsPending() const { return mObjectsPending; }

private:
    double now() override { return mClock.getTime(); }

    Clock mClock;
    Random mRandom;
    Random mInputRandom;
    GeneratorSeeds mSeeds{mRandom.generator()};
    uint32_t mNextUid = kFirstUid;
    bool mObjectsPending = false;
    bool mRunning = false;
    GameRandomSeeds* mPreviousSeeds = nullptr;
    GameRandomClock* mPreviousClock = nullptr;
};

// Every part's step, in the order added: whoever steps a battle calls it once a step,
// after the step has begun and before the map objects take it.
void stepParts();

// The running battle; null outside one.
Battle* current();
// rand() of the running battle (0..32767); outside a battle 0, logged.
int32_t rand();
// The same from the running battle's input stream.
int32_t inputRand();
// The per-frame handler of the battle clock, for update queue 9 (before the map objects'
// queue 11): advances the running battle's clock by dt and enters all the frame's steps;
// nothing outside a battle.
void advanceFrame(float dt);
// The steps the running battle has entered; -1 outside a battle. Map objects run up to
// it, so one that missed a pass catches up and a second pass runs nothing.
int64_t stepCount();
// The steps the map objects have taken or are taking: stepCount(), less the step entered
// while its log entries, timer and parts run before its objects (setObjectsPending). A map
// object made there takes that step, as one made between frames does and as the log's
// replayed spawns must to keep up with the live ones; -1 outside a battle.
int64_t objectStepCount();

}  // namespace battle
