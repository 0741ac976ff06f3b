#pragma once
// Fixed-capacity pools of equal blocks, and a chain of such pools that grows by pages.
// Both construct without allocating (constant initialisation), so a global pool can be
// used from any start-up code; the blocks exist from create() to destroy().

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/prerequisites.h"

namespace memory_pool_detail {

// One line at level 1 naming the pool and the failed check, then the assertion.
inline void fail(const char* kind, unsigned size, const char* op, const char* poolName, const char* what) {
    if (poolName) {
        char function[64];
        snprintf(function, sizeof function, "%s<%u>::%s", kind, size, op);
        quv_log(elError, __FILE__, function, __LINE__, "MemoryPool '%s' failed with '%s'\n", poolName, what);
    }
    QUV_ASSERT_AT(__FILE__, __LINE__, what);
}

}  // namespace memory_pool_detail

template <unsigned N>
class MemoryPool {
public:
    static constexpr unsigned ELEM_SIZE = N;
    static constexpr unsigned kMaxNameLength = 31;

    constexpr MemoryPool() = default;
    // A named pool logs its failed checks; the empty text is a name too.
    constexpr explicit MemoryPool(const char* name) { setName(name); }
    ~MemoryPool() {
        freeStorage();
        delete mNext;
    }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    constexpr void setName(const char* name) {
        unsigned i = 0;
        for (; name && name[i] && i < kMaxNameLength; ++i) mName[i] = name[i];
        mName[i] = 0;
        mNamed = true;
    }
    const char* getName() const { return mNamed ? mName : nullptr; }

    bool create(unsigned capacity) {
        if (mPool || mFreeStack) {
            fail("create", "!mPool && !mFreeStack");
            return false;
        }
        mPool = static_cast<unsigned char*>(malloc(size_t(capacity ? capacity : 1) * N));
        mFreeStack = static_cast<void**>(malloc(sizeof(void*) * (capacity ? capacity : 1)));
        if (!mPool || !mFreeStack) {
            fail("create", "mPool && mFreeStack");
            freeStorage();
            return false;
        }
        mCapacity = capacity;
        // Blocks leave in address order.
        for (unsigned i = 0; i < capacity; ++i) mFreeStack[i] = mPool + size_t(capacity - 1 - i) * N;
        mStackTop = capacity;
        return true;
    }

    // Frees this pool and the pages chained to it. Blocks still out are reported and
    // nothing is freed: they may still be in use.
    void destroy() {
        for (MemoryPool* p = this; p; p = p->mNext)
            if (p->mPool && !p->empty()) {
                p->fail("destroy", "empty()");
                return;
            }
        freeStorage();
        delete mNext;
        mNext = nullptr;
    }

    void* obtain() {
        if (!canObtain()) {
            fail("obtain", "canObtain()");
            return nullptr;
        }
        return mFreeStack[--mStackTop];
    }

    void remove(void* ptr) {
        if (!own(ptr)) {
            fail("remove", "own(ptr)");
            return;
        }
        if (((intptr_t)ptr - (intptr_t)mPool) % ELEM_SIZE != 0) {
            fail("remove", "((intptr_t)ptr - (intptr_t)mPool) % ELEM_SIZE == 0");
            return;
        }
        if (!(mStackTop < mCapacity)) {
            fail("remove", "mStackTop <= mCapacity");
            return;
        }
        mFreeStack[mStackTop++] = ptr;
    }

    bool own(const void* ptr) const {
        const auto* p = static_cast<const unsigned char*>(ptr);
        return mPool && p >= mPool && p < mPool + size_t(mCapacity) * N;
    }
    // Whether `ptr` is the start of one of this pool's blocks.
    bool isBlock(const void* ptr) const { return own(ptr) && ((intptr_t)ptr - (intptr_t)mPool) % ELEM_SIZE == 0; }
    // Whether `ptr` is one of this pool's blocks that is out (a linear walk of the free stack).
    bool isObtained(const void* ptr) const {
        if (!isBlock(ptr)) return false;
        for (unsigned i = 0; i < mStackTop; ++i)
            if (mFreeStack[i] == ptr) return false;
        return true;
    }
    bool canObtain() const { return mStackTop > 0; }
    bool empty() const { return mStackTop == mCapacity; }
    bool isCreated() const { return mPool != nullptr; }
    unsigned getCapacity() const { return mCapacity; }
    unsigned getNumFree() const { return mStackTop; }
    MemoryPool* getNext() const { return mNext; }
    void setNext(MemoryPool* next) { mNext = next; }

private:
    void fail(const char* op, const char* what) const {
        memory_pool_detail::fail("MemoryPool", N, op, getName(), what);
    }
    void freeStorage() {
        free(mPool);
        free(mFreeStack);
        mPool = nullptr;
        mFreeStack = nullptr;
        mCapacity = 0;
        mStackTop = 0;
    }

    unsigned char* mPool = nullptr;
    void** mFreeStack = nullptr;
    unsigned mCapacity = 0;
    unsigned mStackTop = 0;  // free blocks
    MemoryPool* mNext = nullptr;
    char mName[kMaxNameLength + 1] = {};
    bool mNamed = false;
};

// Pages of one capacity chained from the root page; a block comes from the current page
// when it can, else from the first page with room, else from a new page at the end.
template <unsigned N>
class PagedMemoryPool {
public:
    using Page = MemoryPool<N>;

    constexpr PagedMemoryPool() = default;
    constexpr explicit PagedMemoryPool(const char* name) { setName(name); }
    ~PagedMemoryPool() { delete mRootPage; }
    PagedMemoryPool(const PagedMemoryPool&) = delete;
    PagedMemoryPool& operator=(const PagedMemoryPool&) = delete;

    constexpr void setName(const char* name) {
        unsigned i = 0;
        for (; name && name[i] && i < Page::kMaxNameLength; ++i) mName[i] = name[i];
        mName[i] = 0;
        mNamed = true;
    }
    const char* getName() const { return mNamed ? mName : nullptr; }

    bool create(unsigned pageCapacity) {
        if (mRootPage || mCurrentPage) {
            fail("create", "!mRootPage && !mCurrentPage");
            return false;
        }
        mPageCapacity = pageCapacity;
        mRootPage = newPage();
        mCurrentPage = mRootPage;
        return mRootPage != nullptr;
    }

    // Refused (reported by the page) while blocks are out.
    void destroy() {
        if (!mRootPage) return;
        mRootPage->destroy();  // the chain goes with it
        if (mRootPage->isCreated()) return;
        delete mRootPage;
        mRootPage = mCurrentPage = nullptr;
    }

    void* obtain() {
        if (!mCurrentPage) {
            fail("obtain", "mCurrentPage");
            return nullptr;
        }
        if (!mCurrentPage->canObtain()) {
            Page* last = nullptr;
            Page* found = nullptr;
            for (Page* p = mRootPage; p && !found; p = p->getNext()) {
                if (p->canObtain()) found = p;
                last = p;
            }
            if (!found) {
                found = newPage();
                if (!found) return nullptr;
                last->setNext(found);
            }
            mCurrentPage = found;
        }
        return mCurrentPage->obtain();
    }

    void remove(void* ptr) {
        Page* pageToRemoveFrom = mCurrentPage && mCurrentPage->own(ptr) ? mCurrentPage : nullptr;
        for (Page* p = mRootPage; p && !pageToRemoveFrom; p = p->getNext())
            if (p->own(ptr)) pageToRemoveFrom = p;
        if (!pageToRemoveFrom) {
            fail("remove", "pageToRemoveFrom");
            return;
        }
        pageToRemoveFrom->remove(ptr);
        mCurrentPage = pageToRemoveFrom;
    }

    bool isCreated() const { return mRootPage != nullptr; }
    bool empty() const {
        for (const Page* p = mRootPage; p; p = p->getNext())
            if (!p->empty()) return false;
        return true;
    }
    int getNumPages() const {
        int n = 0;
        for (const Page* p = mRootPage; p; p = p->getNext()) ++n;
        return n;
    }

private:
    Page* newPage() {
        Page* page = new Page();
        if (mNamed) page->setName(mName);
        if (!page->create(mPageCapacity)) {
            delete page;
            return nullptr;
        }
        return page;
    }
    void fail(const char* op, const char* what) const {
        memory_pool_detail::fail("PagedMemoryPool", N, op, getName(), what);
    }

    Page* mRootPage = nullptr;
    Page* mCurrentPage = nullptr;
    unsigned mPageCapacity = 0;
    char mName[Page::kMaxNameLength + 1] = {};
    bool mNamed = false;
};
