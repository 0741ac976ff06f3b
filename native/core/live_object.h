#pragma once
// Table of live objects: every object that another layer may refer to after it was
// destroyed (a script handle, a battle reference) takes a slot, and the slot's
// generation changes when the object goes. A holder keeps (slot, generation) and asks
// `live_object::isLive` before each use. Readable from any thread without a lock.

#include <atomic>
#include <cstdint>

namespace live_object {
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

namespace detail {
// Pages of slots that never move, so a generation is read without a lock while another
// thread may be creating objects. Read inline: every battle step asks for every object.
constexpr uint32_t kSlotsPerPage = 4096;
constexpr uint32_t kMaxPages = 4096;
struct LivePage {
    std::atomic<uint32_t> generations[kSlotsPerPage];
    // The stack of released slots, the last released on top, continued from page to
    // page: taking a slot reads the stack's end instead of a slot scattered over the
    // pages, and no more are released than were handed out, so its pages exist.
    uint32_t released[kSlotsPerPage];
};
extern std::atomic<LivePage*> gLivePages[kMaxPages];

inline LivePage* livePage(uint32_t slot) {
    if (slot / kSlotsPerPage >= kMaxPages) return nullptr;
    return gLivePages[slot / kSlotsPerPage].load(std::memory_order_acquire);
}
}  // namespace detail

// Current generation of a slot; 0 for kNoSlot and slots never handed out.
inline uint32_t generation(uint32_t slot) {
    const detail::LivePage* page = detail::livePage(slot);
    return page ? page->generations[slot % detail::kSlotsPerPage].load(std::memory_order_acquire) : 0;
}
inline bool isLive(uint32_t slot, uint32_t generationSeen) {
    return slot != kNoSlot && generation(slot) == generationSeen;
}
}  // namespace live_object

// Base of the objects the table tracks. Copies take a slot of their own.
class LiveObject {
public:
    LiveObject();
    LiveObject(const LiveObject&);
    LiveObject& operator=(const LiveObject&) { return *this; }
    ~LiveObject();
    uint32_t liveSlot() const { return mLiveSlot; }
    uint32_t liveGeneration() const { return live_object::generation(mLiveSlot); }

private:
    uint32_t mLiveSlot;
};
