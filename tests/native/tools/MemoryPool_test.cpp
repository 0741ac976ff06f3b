// Fixed pools and paged pools: blocks in and out, every misuse reported with its check
// and refused, pages that grow and take returned blocks back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/containers/MemoryPool.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(MemoryPool, HandsOutEveryBlockOnceAndTakesThemBack) {
    MemoryPool<24> pool("blocks");
    ASSERT_TRUE(pool.create(4));
    std::set<uintptr_t> seen;
    std::vector<void*> out;
    while (pool.canObtain()) {
        void* p = pool.obtain();
        ASSERT_TRUE(pool.isObtained(p));
        out.push_back(p);
        seen.insert(reinterpret_cast<uintptr_t>(p));
    }
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(*seen.rbegin() - *seen.begin(), 3u * 24u) << "blocks are contiguous, 24 bytes apart";
    EXPECT_FALSE(pool.empty());
    for (void* p : out) pool.remove(p);
    EXPECT_TRUE(pool.empty());
    EXPECT_FALSE(pool.isObtained(out[0]));
    pool.destroy();
    EXPECT_FALSE(pool.isCreated());
    EXPECT_TRUE(pool.create(2)) << "a destroyed pool can be made again";
    pool.destroy();
}

TEST(MemoryPool, MisuseIsReportedWithItsCheckAndRefused) {
    MemoryPool<16> pool("misuse");
    ASSERT_TRUE(pool.create(2));
    void* a = pool.obtain();
    void* b = pool.obtain();
    alignas(16) unsigned char foreign[16];
    const struct {
        const char* check;
        void (*act)(MemoryPool<16>&, void* a, void* b, void* foreign);
    } cases[] = {
        {"canObtain()", [](MemoryPool<16>& p, void*, void*, void*) { EXPECT_EQ(p.obtain(), nullptr); }},
        {"own(ptr)", [](MemoryPool<16>& p, void*, void*, void* f) { p.remove(f); }},
        {"((intptr_t)ptr - (intptr_t)mPool) % ELEM_SIZE == 0",
         [](MemoryPool<16>& p, void* a, void*, void*) { p.remove(static_cast<char*>(a) + 4); }},
        {"!mPool && !mFreeStack", [](MemoryPool<16>& p, void*, void*, void*) { EXPECT_FALSE(p.create(8)); }},
        {"empty()", [](MemoryPool<16>& p, void*, void*, void*) { p.destroy(); }},
    };
    for (const auto& c : cases) {
        test::LogCapture cap;
        c.act(pool, a, b, foreign);
        EXPECT_TRUE(cap.asserted(c.check)) << c.check;
        EXPECT_TRUE(cap.contains(std::string("MemoryPool 'misuse' failed with '") + c.check + "'")) << cap.text();
    }
    // Refused destroy kept the storage: the blocks are still usable (ASan would object).
    ASSERT_TRUE(pool.isCreated());
    static_cast<unsigned char*>(a)[15] = 1;
    EXPECT_EQ(pool.getCapacity(), 2u);

    pool.remove(a);
    pool.remove(b);
    {
        test::LogCapture cap;
        pool.remove(a);  // one more than was ever taken
        EXPECT_TRUE(cap.asserted("mStackTop <= mCapacity"));
        EXPECT_EQ(pool.getNumFree(), 2u);
    }
    pool.destroy();
}

TEST(MemoryPool, OnlyANamedPoolLogsAndItsNameIsCut) {
    MemoryPool<8> unnamed;
    ASSERT_TRUE(unnamed.create(1));
    int other = 0;
    {
        test::LogCapture cap;
        unnamed.remove(&other);
        EXPECT_TRUE(cap.asserted("own(ptr)"));
        EXPECT_FALSE(cap.contains("MemoryPool '"));
    }
    {
        MemoryPool<8> empty("");
        ASSERT_TRUE(empty.create(1));
        test::LogCapture cap;
        empty.remove(&other);
        EXPECT_TRUE(cap.contains("MemoryPool '' failed with 'own(ptr)'"));
        EXPECT_TRUE(cap.contains("MemoryPool<8>::remove"));
        empty.destroy();
    }
    MemoryPool<8> longName("a_name_of_forty_characters_0123456789abc");
    EXPECT_STREQ(longName.getName(), "a_name_of_forty_characters_0123");
    unnamed.destroy();
}

TEST(PagedMemoryPool, UseBeforeCreateAndTwiceCreatedAreReported) {
    PagedMemoryPool<32> pool("");
    {
        test::LogCapture cap;
        EXPECT_EQ(pool.obtain(), nullptr);
        EXPECT_TRUE(cap.asserted("mCurrentPage"));
        EXPECT_TRUE(cap.contains("PagedMemoryPool<32>::obtain"));
    }
    ASSERT_TRUE(pool.create(2));
    test::LogCapture cap;
    EXPECT_FALSE(pool.create(2));
    EXPECT_TRUE(cap.asserted("!mRootPage && !mCurrentPage"));
    EXPECT_TRUE(cap.contains("MemoryPool '' failed with '!mRootPage && !mCurrentPage'"));
    int foreign[8];
    pool.remove(foreign);
    EXPECT_TRUE(cap.asserted("pageToRemoveFrom"));
    EXPECT_TRUE(cap.contains("PagedMemoryPool<32>::remove"));
    EXPECT_EQ(pool.getNumPages(), 1);
    pool.destroy();
}

TEST(PagedMemoryPool, GrowsByPagesAndReusesTheOwningPageOfAReturnedBlock) {
    PagedMemoryPool<32> pool;
    ASSERT_TRUE(pool.create(2));
    void* a = pool.obtain();
    void* b = pool.obtain();
    void* c = pool.obtain();  // page 1 full: a second page
    EXPECT_EQ(pool.getNumPages(), 2);
    EXPECT_EQ(std::abs(static_cast<char*>(b) - static_cast<char*>(a)), 32);
    pool.remove(a);               // page 1 becomes current again
    EXPECT_EQ(pool.obtain(), a);  // rather than page 2's free block
    void* d = pool.obtain();      // page 1 full again: page 2's free block, no third page
    EXPECT_EQ(pool.getNumPages(), 2);
    EXPECT_NE(d, c);

    {
        test::LogCapture cap;
        pool.destroy();  // blocks out: refused
        EXPECT_TRUE(cap.asserted("empty()"));
        EXPECT_TRUE(pool.isCreated());
    }
    for (void* p : {a, b, c, d}) pool.remove(p);
    EXPECT_TRUE(pool.empty());
    pool.destroy();
    EXPECT_FALSE(pool.isCreated());
    EXPECT_EQ(pool.getNumPages(), 0);
}

// Random takes and returns against the list of blocks out: never an overlap, empty exactly
// when the list is, no more pages than the most blocks ever out need.
TEST(PagedMemoryPool, AgreesWithASetOfLiveBlocks) {
    PagedMemoryPool<32> pool;
    ASSERT_TRUE(pool.create(8));
    std::mt19937 rng(7);
    std::vector<char*> live;
    size_t mostLive = 0;
    for (int step = 0; step < 2000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            auto* p = static_cast<char*>(pool.obtain());
            ASSERT_NE(p, nullptr);
            for (char* q : live) ASSERT_TRUE(p + 32 <= q || q + 32 <= p) << "step " << step;
            live.push_back(p);
            mostLive = std::max(mostLive, live.size());
        } else {
            const size_t i = rng() % live.size();
            pool.remove(live[i]);
            live.erase(live.begin() + long(i));
        }
        ASSERT_EQ(pool.empty(), live.empty());
    }
    EXPECT_EQ(pool.getNumPages(), int(mostLive + 7) / 8) << "a page is added only when all are full";
    for (char* p : live) pool.remove(p);
    EXPECT_TRUE(pool.empty());
    pool.destroy();
}

}  // namespace
