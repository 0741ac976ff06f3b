// The live-object table: a handle (slot, generation) stays live exactly as long as its
// object, released slots are handed out again under a new generation, across many pages
// and from several threads at once.
#include <gtest/gtest.h>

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

    auto object = std::make_unique<LiveObject>();
    const Handle old = handleOf(*object);
    EXPECT_TRUE(old.live());
    // A copy is an object of its own.
    LiveObject copy(*object);
    EXPECT_NE(copy.liveSlot(), old.slot);
    EXPECT_TRUE(handleOf(copy).live());

    object.reset();
    EXPECT_FALSE(old.live());
    std::vector<std::unique_ptr<LiveObject>> made;
    while (made.size() < 1000 && (made.empty() || made.back()->liveSlot() != old.slot))
        made.push_back(std::make_unique<LiveObject>());
    ASSERT_EQ(made.back()->liveSlot(), old.slot) << "the released slot is handed out again";
    EXPECT_NE(made.back()->liveGeneration(), old.generation);
    EXPECT_FALSE(old.live());
}

// More objects than a page holds, released in a scattered order: the new ones take the
// released slots (a few fresh ones at most), and no old handle comes back to life.
TEST(LiveObject, ReleasedSlotsAcrossPagesAreHandedOutAgain) {
    constexpr size_t kCount = 10000;
    std::vector<std::unique_ptr<LiveObject>> objects(kCount);
    std::vector<Handle> handles;
    std::set<uint32_t> released;
    for (auto& object : objects) {
        object = std::make_unique<LiveObject>();
        handles.push_back(handleOf(*object));
        released.insert(handles.back().slot);
    }
    ASSERT_EQ(released.size(), kCount);
    for (size_t step = 0; step < kCount; ++step) objects[step * 7919 % kCount].reset();  // each once
    for (const Handle& h : handles) ASSERT_FALSE(h.live());

    std::set<uint32_t> taken;
    size_t fresh = 0;
    for (auto& object : objects) {
        object = std::make_unique<LiveObject>();
        ASSERT_TRUE(handleOf(*object).live());
        taken.insert(object->liveSlot());
        fresh += released.count(object->liveSlot()) == 0;
    }
    EXPECT_EQ(taken.size(), kCount);
    EXPECT_LT(fresh, 100u);
    for (const Handle& h : handles) ASSERT_FALSE(h.live());
}

TEST(LiveObject, MakingAndDroppingObjectsKeepsReusingAFewSlots) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 100000; ++i) {
        LiveObject object;
        seen.insert(object.liveSlot());
    }
    EXPECT_LT(seen.size(), 100u);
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

    // Released by this thread, their slots serve it again.
    std::set<uint32_t> keptSlots = slots;
    kept.clear();
    std::vector<std::unique_ptr<LiveObject>> again;
    size_t fresh = 0;
    for (size_t i = 0; i < keptSlots.size(); ++i) {
        again.push_back(std::make_unique<LiveObject>());
        fresh += keptSlots.count(again.back()->liveSlot()) == 0;
    }
    EXPECT_LT(fresh, 100u);
}

}  // namespace
