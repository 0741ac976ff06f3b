#pragma once
// The hash of one battle step: 64-bit FNV-1a over the state's exact bits, so two battles
// agree only when every float, count and mark agrees. Values are fed in a fixed order,
// never one taken from an address or a hash map's iteration.

#include <bit>
#include <cstdint>

namespace battle {

namespace step_hash_detail {
inline constexpr uint64_t kPrime = 0x100000001b3ull;
constexpr uint64_t power(int n) { return n == 0 ? 1 : kPrime * power(n - 1); }
inline constexpr uint64_t kPrimePowers[9] = {power(0), power(1), power(2), power(3), power(4),
                                             power(5), power(6), power(7), power(8)};
}  // namespace step_hash_detail

class StepHash {
public:
    void add(uint64_t v) {
        // Bytes from the lowest; the zero bytes above the highest set one only multiply,
        // so they are taken in one step (most values are small or zero).
        const int used = (64 - std::countl_zero(v) + 7) / 8;
        for (int i = 0; i < used; ++i) {
            mValue ^= (v >> (8 * i)) & 0xffu;
            mValue *= kPrime;
        }
        mValue *= kPrimePowers[8 - used];
    }
    void add(int64_t v) { add(static_cast<uint64_t>(v)); }
    void add(uint32_t v) { add(static_cast<uint64_t>(v)); }
    void add(int32_t v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(bool v) { add(static_cast<uint64_t>(v)); }
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    uint64_t value() const { return mValue; }

private:
    static constexpr uint64_t kPrime = step_hash_detail::kPrime;
    static constexpr const uint64_t* kPrimePowers = step_hash_detail::kPrimePowers;
    uint64_t mValue = 0xcbf29ce484222325ull;
};

}  // namespace battle
