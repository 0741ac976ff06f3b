#include "core/random.h"

#include "core/quv_log.h"

namespace quv_random {

namespace {

// The stream constant of the reference PCG32; any odd number gives a full period.
constexpr uint64_t kIncrement = 1442695040888963407ull;
constexpr uint64_t kMultiplier = 6364136223846793005ull;

Generator* gReplacement = nullptr;  // null: the built-in default

Generator& builtIn() {
    static Generator generator;
    return generator;
}

}  // namespace

void Generator::reseed(uint64_t seed) {
    mState = 0;
    next();
    mState += seed;
    next();
}

uint32_t Generator::next() {
    const uint64_t old = mState;
    mState = old * kMultiplier + kIncrement;
    const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

uint32_t Generator::below(uint32_t n) {
    if (n == 0) {
        QUV_LOG_ERROR("Random number below 0 asked, 0 returned!\n");
        return 0;
    }
    // Draws under `threshold` would make the low results more likely: draw again.
    const uint32_t threshold = (0u - n) % n;
    for (;;) {
        const uint32_t r = next();
        if (r >= threshold) return r % n;
    }
}

int32_t Generator::between(int32_t lo, int32_t hi) {
    if (hi < lo) {
        QUV_LOG_ERROR("Random number between %d and %d asked, %d returned!\n", lo, hi, lo);
        return lo;
    }
    const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    const uint32_t offset = span == 0 ? next() : below(span);  // span 0: the whole 32-bit range
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + offset);
}

Generator& defaultGenerator() { return gReplacement ? *gReplacement : builtIn(); }

Generator* setDefaultGenerator(Generator* generator) {
    Generator* previous = &defaultGenerator();
    gReplacement = generator;
    return previous;
}

}  // namespace quv_random
