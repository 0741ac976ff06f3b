#pragma once
// The hash of one battle step: 64-bit FNV-1a over the state's exact bits, so two battles
// agree only when every float, count and mark agrees. Values are fed in a fixed order,
// never one taken from an address or a hash map's iteration.

#include <bit>
#include <cstdint>

namespace battle {

class StepHash {
public:
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            mValue ^= (v >> (8 * i)) & 0xffu;
            mValue *= 0x100000001b3ull;
        }
    }
    void add(int64_t v) { add(static_cast<uint64_t>(v)); }
    void add(uint32_t v) { add(static_cast<uint64_t>(v)); }
    void add(int32_t v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(bool v) { add(static_cast<uint64_t>(v)); }
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    uint64_t value() const { return mValue; }

private:
    uint64_t mValue = 0xcbf29ce484222325ull;
};

}  // namespace battle
