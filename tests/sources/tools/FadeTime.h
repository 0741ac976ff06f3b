#pragma once
// Page fades run in the update manager's root queue: the queue made as the game root makes
// it, and time driven through the manager in frames of 1/60 s.

#include "core/Vary.h"

namespace fadetime {

inline bool makeRootQueue() {
    if (!gDefaultManager) vary::init();
    if (gDefaultManager->hasQueue(VARY_ROOT_QUEUE)) return true;
    QueueParams q;
    q.capacity = 16;
    q.minTime = 0.01f;
    q.maxStep = 0.25f;
    q.name = "VARY_ROOT_QUEUE";
    return gDefaultManager->createQueue(VARY_ROOT_QUEUE, &q);
}

inline void advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) gDefaultManager->update(1.f / 60.f);
}

}  // namespace fadetime
