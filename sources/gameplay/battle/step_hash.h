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
// of one value does not wait for the one before. value() spreads the sum and the count over
// all 64 bits.
//
// A block of words (an object's fields, a list of points) is one value: the words run
// through two chains (even and odd words) of an xor, a multiplication and a rotation, each
// step one-to-one in the word and in the chain, so one word changed always changes its
// chain, and the order counts within a chain by itself. The chains and the block's length
// then go in as one value. A word costs about half the full mixing.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace battle {

class StepHash {
public:
    // The whole battle (the determinism checks and the golden step hashes), or only what a
    // replay reproduces: that leaves out what a live battle alone keeps, the technologies'
    // effects that run outside replays and the counts of their loop sounds, the heroes'
    // running abilities and their shields, and how far an EMP block or a hacking has run.
    enum class Scope : uint8_t { wholeBattle, replayed };
    StepHash() = default;
    explicit StepHash(Scope scope) : mScope(scope) {}
    bool withLiveOnly() const { return mScope == Scope::wholeBattle; }

    void add(uint64_t v) {
        mPosition += kPositionStep;
        mSum += mix(v, mPosition);
    }
    // Words in a row, as one value (see above); none add nothing. Gather a state's values
    // first and hand them over at once, so the compiler keeps them in registers.
    void add(const uint64_t* words, size_t count) {
        addWords(count, [words](size_t i) { return words[i]; });
    }
    // Pairs of 32-bit values stored side by side (a point's x and y, say) as one block of
    // their pair() words: on a little-endian machine such a pair's 8 bytes are already its
    // word.
    template <class P>
    void addPairs(const P* pairs, size_t count) {
        static_assert(sizeof(P) == 8 && std::is_trivially_copyable_v<P>);
        static_assert(std::endian::native == std::endian::little);
        addWords(count, [pairs](size_t i) { return load(&pairs[i]); });
    }
    // The words word(0) ... word(count - 1) as one block (see above): words made on the way
    // (from a list of objects, say) without an array of them first.
    template <class Word>
    void addWords(size_t count, Word word) {
        if (count == 0) return;
        uint64_t even = kEvenChain ^ count, odd = kOddChain;
        size_t i = 0;
        for (; i + 1 < count; i += 2) {
            even = chain(even, word(i));
            odd = chain(odd, word(i + 1));
        }
        if (i < count) even = chain(even, word(i));
        // The odd chain turned by half a word, so that the same change in both chains does
        // not cancel out.
        add(even + std::rotl(odd, 32));
    }
    // A block fed a word at a time, whose state can be kept between steps and carried on
    // (a leading run of words that seldom changes, say): added, it gives the same value as
    // add(words, count) with the same words. `count` is the block's full length.
    class Block {
    public:
        explicit Block(size_t count) : mEven(kEvenChain ^ count), mOdd(kOddChain) {}
        void push(uint64_t word) {
            if (mNext++ & 1u)
                mOdd = chain(mOdd, word);
            else
                mEven = chain(mEven, word);
        }
        uint64_t value() const { return mEven + std::rotl(mOdd, 32); }

    private:
        uint64_t mEven, mOdd;
        size_t mNext = 0;
    };
    void add(const Block& block) { add(block.value()); }
    void add(int64_t v) { add(static_cast<uint64_t>(v)); }
    void add(uint32_t v) { add(static_cast<uint64_t>(v)); }
    void add(int32_t v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(bool v) { add(static_cast<uint64_t>(v)); }
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    // Two 32-bit values as one word: as strong as adding them apart, at half the work.
    // Never a word array with a count of another type: that must reach add(words, count).
    template <class A, class B>
        requires(!std::is_pointer_v<A> && !std::is_array_v<A>)
    void add(A a, B b) {
        add(pair(a, b));
    }
    template <class A, class B>
    static uint64_t pair(A a, B b) {
        return static_cast<uint64_t>(word(a)) | static_cast<uint64_t>(word(b)) << 32;
    }
    // Up to 32 flags as one 32-bit value, the first in the lowest bit. Arguments rather than
    // a list, so that no array of them is stored and read back.
    template <class... Bits>
    requires(std::is_same_v<Bits, bool>&&...) static uint32_t flags(Bits... bits) {
        static_assert(sizeof...(Bits) <= 32);
        uint32_t out = 0, shift = 0;
        ((out |= static_cast<uint32_t>(bits) << shift++), ...);
        return out;
    }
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
    static uint64_t chain(uint64_t state, uint64_t word) { return std::rotl((state ^ word) * kMultiplier, 29); }
    template <class P>
    static uint64_t load(const P* pair) {
        uint64_t word;
        std::memcpy(&word, pair, sizeof word);
        return word;
    }
    static uint64_t mix(uint64_t v, uint64_t position) {
        const uint64_t mixed = (v ^ position) * kMultiplier;
        return mixed ^ (mixed >> 31);
    }
    static uint32_t word(uint32_t v) { return v; }
    static uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }
    static uint32_t word(bool v) { return v ? 1u : 0u; }
    static uint32_t word(float v) { return std::bit_cast<uint32_t>(v); }
    template <class T>
    static uint32_t word(T*) = delete;  // a pointer would pass as a bool

    static constexpr uint64_t kPositionStep = 0x9e3779b97f4a7c15ull;
    static constexpr uint64_t kMultiplier = 0xd6e8feb86659fd93ull;
    static constexpr uint64_t kEvenChain = 0x13198a2e03707344ull;
    static constexpr uint64_t kOddChain = 0xa4093822299f31d0ull;
    uint64_t mPosition = 0;
    uint64_t mSum = 0x243f6a8885a308d3ull;
    Scope mScope = Scope::wholeBattle;
};

}  // namespace battle
