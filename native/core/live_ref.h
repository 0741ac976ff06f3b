#pragma once
// A reference to an object someone else may destroy: the object's live-object slot and
// generation are kept beside the pointer and checked on every read, so a destroyed
// object reads as null instead of as freed memory.

#include <cstdint>

#include "core/live_object.h"

template <class T>
class LiveRef {
public:
    LiveRef() = default;
    explicit LiveRef(T* object) { reset(object); }

    void reset(T* object) {
        mObject = object;
        mSlot = object ? object->liveSlot() : live_object::kNoSlot;
        mGeneration = object ? object->liveGeneration() : 0;
    }
    // The object while it lives; null when none was given or it was destroyed.
    T* get() const { return mObject && live_object::isLive(mSlot, mGeneration) ? mObject : nullptr; }
    // Whether an object was given, live or not.
    bool isSet() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
    uint32_t mSlot = live_object::kNoSlot;
    uint32_t mGeneration = 0;
};
