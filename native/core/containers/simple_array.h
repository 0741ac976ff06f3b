#pragma once
// Fixed-capacity array held inline. Elements are trivially copyable values that the
// array moves bitwise; an addition past the capacity asserts and adds nothing.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/prerequisites.h"

template <typename T, unsigned SIZE>
class simple_array {
    static_assert(std::is_trivially_copyable_v<T>, "simple_array moves its elements bitwise");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    static constexpr unsigned capacity = SIZE;

    bool canAdd() const { return mNumElems < SIZE; }
    bool empty() const { return mNumElems == 0; }
    unsigned size() const { return mNumElems; }

    bool add(const T& value) {
        if (!QUV_CHECK(canAdd())) return false;
        mElems[mNumElems++] = value;
        return true;
    }

    // A new last slot; when full, asserts and hands back a scratch slot that is not
    // part of the array, so the caller never writes past the capacity.
    T& add() {
        if (!QUV_CHECK(canAdd())) {
            mScratch = T{};
            return mScratch;
        }
        mElems[mNumElems] = T{};
        return mElems[mNumElems++];
    }

    bool insert(T* where, const T& value) {
        if (!QUV_CHECK(canAdd() && where >= begin() && where <= end())) return false;
        T copy = value;  // value may live inside the array
        memmove(static_cast<void*>(where + 1), where, static_cast<size_t>(end() - where) * sizeof(T));
        *where = copy;
        ++mNumElems;
        return true;
    }

    T& operator[](unsigned index) {
        if (!QUV_CHECK(index < mNumElems)) return scratch();
        return mElems[index];
    }
    const T& operator[](unsigned index) const {
        if (!QUV_CHECK(index < mNumElems)) return const_cast<simple_array*>(this)->scratch();
        return mElems[index];
    }

    void removeAt(unsigned index) {
        if (!QUV_CHECK(index < mNumElems)) return;
        memmove(static_cast<void*>(mElems + index), mElems + index + 1, (mNumElems - index - 1) * sizeof(T));
        --mNumElems;
    }

    // Removes by moving the last element into the hole (order not kept).
    void removeAtSwap(unsigned index) {
        if (!QUV_CHECK(index < mNumElems)) return;
        mElems[index] = mElems[mNumElems - 1];
        --mNumElems;
    }

    T& front() {
        if (!QUV_CHECK(!empty())) return scratch();
        return mElems[0];
    }
    T& back() {
        if (!QUV_CHECK(!empty())) return scratch();
        return mElems[mNumElems - 1];
    }

    void pop() {
        if (!QUV_CHECK(!empty())) return;
        --mNumElems;
    }

    T popValue() {
        if (!QUV_CHECK(mNumElems > 0)) return T{};
        return mElems[--mNumElems];
    }

    void resize(unsigned size) {
        if (!QUV_CHECK(size <= SIZE)) size = SIZE;
        mNumElems = size;
    }

    void clear() { mNumElems = 0; }

    int indexOf(const T& value) const {
        for (unsigned i = 0; i < mNumElems; ++i)
            if (mElems[i] == value) return static_cast<int>(i);
        return -1;
    }

    T* begin() { return mElems; }
    T* end() { return mElems + mNumElems; }
    const T* begin() const { return mElems; }
    const T* end() const { return mElems + mNumElems; }

private:
    T& scratch() {
        mScratch = T{};
        return mScratch;
    }

    T mElems[SIZE];
    uint32_t mNumElems = 0;
    T mScratch{};
};
