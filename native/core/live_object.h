#pragma once
// Table of live objects: every object that another layer may refer to after it was
// destroyed (a script handle, a battle reference) takes a slot, and the slot's
// generation changes when the object goes. A holder keeps (slot, generation) and asks
// `live_object::isLive` before each use. Readable from any thread without a lock.

#include <cstdint>

namespace live_object {
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
// Current generation of a slot; 0 for kNoSlot and slots never handed out.
uint32_t generation(uint32_t slot);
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
