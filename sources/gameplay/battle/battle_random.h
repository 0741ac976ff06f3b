#pragma once
// The battle's one random source: a seeded generator with explicit state whose draws
// are 0..32767 (the range the logics' rand() / 32767 assumes), the same on every machine.
// Everything random in a battle draws from it, GameRandom's deck seeds included.

#include <cstdint>

#include "core/random.h"
#include "sources/gameplay/battle/step_hash.h"

namespace battle {

class Random {
public:
    static constexpr int32_t kMax = 32767;

    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) { mGenerator.reseed(seed); }

    // Uniform in 0..kMax.
    int32_t rand() { return static_cast<int32_t>(mGenerator.next() >> 17); }
    // rand() / kMax: in [0, 1], both included.
    float unit() { return static_cast<float>(rand()) / static_cast<float>(kMax); }

    uint64_t getState() const { return mGenerator.getState(); }
    quv_random::Generator& generator() { return mGenerator; }
    void hash(StepHash& h) const { h.add(mGenerator.getState()); }

private:
    quv_random::Generator mGenerator;
};

}  // namespace battle
