#include "core/live_object.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "core/quv_log.h"

namespace live_object::detail {
std::atomic<LivePage*> gLivePages[kMaxPages];
}  // namespace live_object::detail

namespace {

using live_object::kNoSlot;
using live_object::detail::gLivePages;
using live_object::detail::kMaxPages;
using live_object::detail::kSlotsPerPage;
using live_object::detail::livePage;
using live_object::detail::LivePage;

// Held for a few instructions at a time, mostly by one thread.
class SlotLock {
public:
    void lock() {
        while (mHeld.exchange(true, std::memory_order_acquire))
            while (mHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { mHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> mHeld{false};
};

SlotLock gLiveLock;
uint32_t gLiveUsed = 0;
uint32_t gReleased = 0;

// Each thread takes free slots from the table a batch at a time: a base's load makes
// a thousand objects, and a locked instruction per object costs more than the rest of
// taking its slot. The batch goes back to the table when the thread ends.
constexpr uint32_t kBatch = 32;
struct ThreadSlots {
    uint32_t slots[kBatch] = {};
    uint32_t count = 0;
    bool ended = false;  // the thread is ending: no more batches
};
thread_local ThreadSlots tSlots;

uint32_t& releasedAt(uint32_t index) {
    return gLivePages[index / kSlotsPerPage].load(std::memory_order_relaxed)->released[index % kSlotsPerPage];
}

// Under the lock.
uint32_t newSlot() {
    if (gLiveUsed >= kSlotsPerPage * kMaxPages) return kNoSlot;
    uint32_t s = gLiveUsed++;
    uint32_t page = s / kSlotsPerPage;
    if (!gLivePages[page].load(std::memory_order_relaxed))
        gLivePages[page].store(new LivePage{}, std::memory_order_release);
    return s;
}

// Under the lock.
void pushReleased(uint32_t s) {
    if (gReleased < gLiveUsed) releasedAt(gReleased++) = s;
}

void returnThreadSlots() {
    std::lock_guard<SlotLock> lock(gLiveLock);
    // The one this thread would have taken next goes back last, on top: the table hands
    // them out in the thread's order.
    for (uint32_t i = 0; i < tSlots.count; ++i) pushReleased(tSlots.slots[i]);
    tSlots.count = 0;
}

struct ThreadEnd {
    bool armed = false;
    ~ThreadEnd() {
        tSlots.ended = true;
        returnThreadSlots();
    }
};
thread_local ThreadEnd tThreadEnd;

// Fills the thread's batch, the most recently released slot on top; false when the
// table is full.
bool takeBatch() {
    if (tSlots.ended) return false;
    tThreadEnd.armed = true;  // registers its end: the batch must go back then
    std::lock_guard<SlotLock> lock(gLiveLock);
    const uint32_t fromReleased = gReleased < kBatch ? gReleased : kBatch;
    // Fresh slots below, the lowest uppermost, and the released ones above them in their
    // stack order: handed out as the table would hand them out one by one.
    uint32_t fresh[kBatch];
    uint32_t numFresh = 0;
    for (; numFresh < kBatch - fromReleased; ++numFresh) {
        fresh[numFresh] = newSlot();
        if (fresh[numFresh] == kNoSlot) break;
    }
    for (uint32_t i = 0; i < numFresh; ++i) tSlots.slots[i] = fresh[numFresh - 1 - i];
    for (uint32_t i = 0; i < fromReleased; ++i)
        tSlots.slots[numFresh + i] = releasedAt(gReleased - fromReleased + i);
    gReleased -= fromReleased;
    tSlots.count = numFresh + fromReleased;
    return tSlots.count > 0;
}

// Out of line, so that taking a slot from the batch stays a few instructions.
[[gnu::noinline]] uint32_t acquireSlotSlowly() {
    if (takeBatch()) return tSlots.slots[--tSlots.count];
    uint32_t s = kNoSlot;
    if (tSlots.ended) {
        // A thread past its end takes slots one by one.
        std::lock_guard<SlotLock> lock(gLiveLock);
        s = gReleased > 0 ? releasedAt(--gReleased) : newSlot();
    }
    if (s == kNoSlot) QUV_LOG_ERROR("live-object table is full; references to new objects are not checked\n");
    return s;
}

uint32_t acquireSlot() { return tSlots.count > 0 ? tSlots.slots[--tSlots.count] : acquireSlotSlowly(); }

void releaseSlot(uint32_t s) {
    LivePage* page = livePage(s);
    if (!page) return;
    std::lock_guard<SlotLock> lock(gLiveLock);
    page->generations[s % kSlotsPerPage].fetch_add(1, std::memory_order_release);
    pushReleased(s);
}

}  // namespace

LiveObject::LiveObject() : mLiveSlot(acquireSlot()) {}
LiveObject::LiveObject(const LiveObject&) : mLiveSlot(acquireSlot()) {}
LiveObject::~LiveObject() {
    if (mLiveSlot != kNoSlot) releaseSlot(mLiveSlot);
}
