#pragma once
// Random numbers with explicit state: a small seedable generator (PCG32) that can be
// copied, so a copy goes on with the same sequence, and whose results are the same on
// every machine. Code that needs its own sequence (a battle, a replay) owns a
// Generator; the rest draws from the default one, which a test or a battle may replace.
// Main thread only.

#include <cstdint>

namespace quv_random {

class Generator {
public:
    static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bull;

    explicit Generator(uint64_t seed = kDefaultSeed) { reseed(seed); }

    void reseed(uint64_t seed);
    // 32 uniform bits.
    uint32_t next();
    // Uniform in [0, n), without the bias of a plain modulo; 0 (logged) when n is 0.
    uint32_t below(uint32_t n);
    // Uniform in [lo, hi], both included; lo (logged) when hi < lo.
    int32_t between(int32_t lo, int32_t hi);

    uint64_t getState() const { return mState; }
    bool operator==(const Generator& other) const = default;

private:
    uint64_t mState = 0;
};

// The generator of code that has none of its own.
Generator& defaultGenerator();
// Makes `generator` the default until replaced again; null goes back to the built-in
// one. Returns the previous default. The caller keeps `generator` alive while it is set.
Generator* setDefaultGenerator(Generator* generator);

}  // namespace quv_random
