#include "core/live_object.h"

#include <atomic>
#include <mutex>

#include "core/quv_log.h"

// Pages of slots that never move, so a generation is read without a lock while another
// thread may be creating objects.
namespace {

struct LiveSlot {
    std::atomic<uint32_t> generation{0};
    uint32_t nextFree = 0;
};

constexpr uint32_t kSlotsPerPage = 4096;
constexpr uint32_t kMaxPages = 4096;
using live_object::kNoSlot;

std::atomic<LiveSlot*> gLivePages[kMaxPages];
std::mutex gLiveLock;
uint32_t gLiveUsed = 0;
uint32_t gLiveFree = kNoSlot;

LiveSlot* liveSlot(uint32_t slot) {
    if (slot / kSlotsPerPage >= kMaxPages) return nullptr;
    LiveSlot* page = gLivePages[slot / kSlotsPerPage].load(std::memory_order_acquire);
    return page ? &page[slot % kSlotsPerPage] : nullptr;
}

uint32_t acquireSlot() {
    std::lock_guard<std::mutex> lock(gLiveLock);
    if (gLiveFree != kNoSlot) {
        uint32_t s = gLiveFree;
        gLiveFree = liveSlot(s)->nextFree;
        return s;
    }
    if (gLiveUsed >= kSlotsPerPage * kMaxPages) {
        QUV_LOG_ERROR("live-object table is full; references to new objects are not checked\n");
        return kNoSlot;
    }
    uint32_t s = gLiveUsed++;
    uint32_t page = s / kSlotsPerPage;
    if (!gLivePages[page].load(std::memory_order_relaxed))
        gLivePages[page].store(new LiveSlot[kSlotsPerPage], std::memory_order_release);
    return s;
}

void releaseSlot(uint32_t s) {
    LiveSlot* slot = liveSlot(s);
    if (!slot) return;
    std::lock_guard<std::mutex> lock(gLiveLock);
    slot->generation.fetch_add(1, std::memory_order_release);
    slot->nextFree = gLiveFree;
    gLiveFree = s;
}

}  // namespace

namespace live_object {
uint32_t generation(uint32_t slot) {
    LiveSlot* s = liveSlot(slot);
    return s ? s->generation.load(std::memory_order_acquire) : 0;
}
}  // namespace live_object

LiveObject::LiveObject() : mLiveSlot(acquireSlot()) {}
LiveObject::LiveObject(const LiveObject&) : mLiveSlot(acquireSlot()) {}
LiveObject::~LiveObject() {
    if (mLiveSlot != kNoSlot) releaseSlot(mLiveSlot);
}
