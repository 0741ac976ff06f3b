#pragma once
// Intrusive reference count of shared engine assets; the last release deletes.

#include <cstdint>

#include "core/prerequisites.h"

class RefCount {
public:
    RefCount() = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    void addRef() { ++mRefCount; }

    void release() {
        if (!QUV_CHECK(mRefCount > 0)) return;
        if (--mRefCount == 0) delete this;
    }

    int32_t getRefCount() const { return mRefCount; }

    template <typename T>
    static void safeRelease(T*& ptr) {
        if (!ptr) return;
        ptr->release();
        ptr = nullptr;
    }

protected:
    virtual ~RefCount() = default;

private:
    int32_t mRefCount = 1;
};
