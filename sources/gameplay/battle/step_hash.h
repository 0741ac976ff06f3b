#pragma once
// The hash of one battle step over the state's exact bits, so two battles agree only when
// every float, count and mark agrees. Values are fed in a fixed order, never one taken from
// an address or a hash map's iteration.
//
// The n-th value is mixed with its position (an xor with n times an odd constant, a
// multiplication by another and an xor of the high half into the low: each step one-to-one)
// and the results are summed. So with the rest fixed a different value always gives a
// different hash (not merely almost always), the order counts through the positions (the
// last mixing step keeps equal values in swapped places from cancelling out), and the mixing
// of one value does not wait for the one before: a value costs about a cycle of dependent
// work, however long the state. value() spreads the sum and the count over all 64 bits.

#include <bit>
#include <cstdint>

namespace battle {

class StepHash {
public:
    void add(uint64_t v) {
        mPosition += kPositionStep;
        const uint64_t mixed = (v ^ mPosition) * kMultiplier;
        mSum += mixed ^ (mixed >> 31);
    }
    void add(int64_t v) { add(static_cast<uint64_t>(v)); }
    void add(uint32_t v) { add(static_cast<uint64_t>(v)); }
    void add(int32_t v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(bool v) { add(static_cast<uint64_t>(v)); }
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    uint64_t value() const {
        uint64_t x = mSum ^ std::rotl(mPosition, 29);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ull;
        x ^= x >> 33;
        return x;
    }

private:
    static constexpr uint64_t kPositionStep = 0x9e3779b97f4a7c15ull;
    static constexpr uint64_t kMultiplier = 0xd6e8feb86659fd93ull;
    uint64_t mPosition = 0;
    uint64_t mSum = 0x243f6a8885a308d3ull;
};

}  // namespace battle
