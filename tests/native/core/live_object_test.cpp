// The live-object table: a handle (slot, generation) stays live exactly as long as its
// object, released slots are handed out again (the last released first) with a new
// generation, across many pages and from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/live_object.h"

namespace {

struct Handle {
    uint32_t slot;
    uint32_t generation;
    bool live() const { return live_object::isLive(slot, generation); }
};

Handle handleOf(const LiveObject& object) { return {object.liveSlot(), object.liveGeneration()}; }

TEST(LiveObject, HandleDiesWithItsObjectAndAReusedSlotDoesNotRevive) {
    EXPECT_FALSE(live_object::isLive(live_object::kNoSlot, 0));
    EXPECT_EQ(live_object::generation(live_object::kNoSlot), 0u);

    auto first = std::make_unique<LiveObject>();
    auto second = std::make_unique<LiveObject>();
    const Handle a = handleOf(*first), b = handleOf(*second);
    EXPECT_NE(a.slot, b.slot);
    EXPECT_TRUE(a.live());
    // A copy is an object of its own.
    LiveObject copy(*first);
    EXPECT_NE(copy.liveSlot(), a.slot);

    first.reset();
    second.reset();
    EXPECT_FALSE(a.live());
    EXPECT_FALSE(b.live());
    // The last released slot comes back first, under a generation the old handle lacks.
    LiveObject again;
    EXPECT_EQ(again.liveSlot(), b.slot);
    EXPECT_NE(again.liveGeneration(), b.generation);
    EXPECT_FALSE(b.live());
    LiveObject next;
    EXPECT_EQ(next.liveSlot(), a.slot);
}

// More objects than a page holds, released in a scattered order: the new ones take
// exactly the released slots, newest first, and no old handle comes back to life.
TEST(LiveObject, ReleasedSlotsAcrossPagesAreHandedOutAgainNewestFirst) {
    constexpr size_t kCount = 10000;
    std::vector<std::unique_ptr<LiveObject>> objects(kCount);
    std::vector<Handle> handles;
    for (auto& object : objects) {
        object = std::make_unique<LiveObject>();
        handles.push_back(handleOf(*object));
    }
    std::set<uint32_t> slots;
    for (const Handle& h : handles) slots.insert(h.slot);
    ASSERT_EQ(slots.size(), kCount);

    std::vector<uint32_t> releaseOrder;
    for (size_t step = 0; step < kCount; ++step) {
        const size_t i = step * 7919 % kCount;  // a prime stride visits each once
        releaseOrder.push_back(objects[i]->liveSlot());
        objects[i].reset();
    }
    for (const Handle& h : handles) ASSERT_FALSE(h.live());

    std::vector<uint32_t> reused;
    for (auto& object : objects) {
        object = std::make_unique<LiveObject>();
        reused.push_back(object->liveSlot());
        ASSERT_TRUE(handleOf(*object).live());
    }
    std::reverse(releaseOrder.begin(), releaseOrder.end());
    EXPECT_EQ(reused, releaseOrder);
    for (const Handle& h : handles) ASSERT_FALSE(h.live());
}

TEST(LiveObject, ThreadsCreatingAndDestroyingAtOnceNeverShareASlot) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kPerRound = 50;
    std::vector<std::vector<std::unique_ptr<LiveObject>>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&kept, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<std::unique_ptr<LiveObject>> batch;
                for (int i = 0; i < kPerRound; ++i) batch.push_back(std::make_unique<LiveObject>());
                kept[t].push_back(std::move(batch.back()));
            }
        });
    for (std::thread& thread : threads) thread.join();

    std::set<uint32_t> slots;
    for (const auto& list : kept)
        for (const auto& object : list) {
            EXPECT_TRUE(handleOf(*object).live());
            slots.insert(object->liveSlot());
        }
    EXPECT_EQ(slots.size(), static_cast<size_t>(kThreads * kRounds));
}

}  // namespace
