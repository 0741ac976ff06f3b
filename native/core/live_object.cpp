#include "core/live_object.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "core/quv_log.h"

// Pages of slots that never move, so a generation is read without a lock while another
// thread may be creating objects.
namespace {

constexpr uint32_t kSlotsPerPage = 4096;
constexpr uint32_t kMaxPages = 4096;
using live_object::kNoSlot;

struct LivePage {
    std::atomic<uint32_t> generations[kSlotsPerPage];
    // The stack of released slots, the last released on top, continued from page to
    // page: taking a slot reads the stack's end instead of a slot scattered over the
    // pages, and no more are released than were handed out, so its pages exist.
    uint32_t released[kSlotsPerPage];
};

// Held for a few instructions at a time, mostly by one thread: spinning costs less than
// a mutex.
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

std::atomic<LivePage*> gLivePages[kMaxPages];
SlotLock gLiveLock;
uint32_t gLiveUsed = 0;
uint32_t gReleased = 0;

LivePage* livePage(uint32_t slot) {
    if (slot / kSlotsPerPage >= kMaxPages) return nullptr;
    return gLivePages[slot / kSlotsPerPage].load(std::memory_order_acquire);
}

uint32_t& releasedAt(uint32_t index) {
    return gLivePages[index / kSlotsPerPage].load(std::memory_order_relaxed)->released[index % kSlotsPerPage];
}

uint32_t acquireSlot() {
    std::lock_guard<SlotLock> lock(gLiveLock);
    if (gReleased > 0) return releasedAt(--gReleased);
    if (gLiveUsed >= kSlotsPerPage * kMaxPages) {
        QUV_LOG_ERROR("live-object table is full; references to new objects are not checked\n");
        return kNoSlot;
    }
    uint32_t s = gLiveUsed++;
    uint32_t page = s / kSlotsPerPage;
    if (!gLivePages[page].load(std::memory_order_relaxed))
        gLivePages[page].store(new LivePage{}, std::memory_order_release);
    return s;
}

void releaseSlot(uint32_t s) {
    LivePage* page = livePage(s);
    if (!page) return;
    std::lock_guard<SlotLock> lock(gLiveLock);
    page->generations[s % kSlotsPerPage].fetch_add(1, std::memory_order_release);
    if (gReleased < gLiveUsed) releasedAt(gReleased++) = s;
}

}  // namespace

namespace live_object {
uint32_t generation(uint32_t slot) {
    LivePage* page = livePage(slot);
    return page ? page->generations[slot % kSlotsPerPage].load(std::memory_order_acquire) : 0;
}
}  // namespace live_object

LiveObject::LiveObject() : mLiveSlot(acquireSlot()) {}
LiveObject::LiveObject(const LiveObject&) : mLiveSlot(acquireSlot()) {}
LiveObject::~LiveObject() {
    if (mLiveSlot != kNoSlot) releaseSlot(mLiveSlot);
}
