#pragma once
// The star base model's process state as its tests and the scripted battle start it:
// events on, the root and game-model update queues, and `clock` at a fixed time as the
// model's and the protocol's clock. Header-only, so test programs and benchmarks without
// the test framework share it.

#include <cstdint>

#include "core/Vary.h"
#include "core/event.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace model_start {

inline gameAPI::ManualClock* gClock = nullptr;
inline int64_t serverNow() { return gClock ? gClock->getServerTimeCurrent() : 0; }
inline int64_t localNow() { return gClock ? gClock->getSecondsSince1970() : 0; }

inline void start(gameAPI::ManualClock& clock) {
    EventManager::instance()->setEnabled(true);
    vary::init();
    QueueParams p;
    p.capacity = 16;
    p.minTime = 0.01f;
    p.maxStep = 0.25f;
    p.name = "VARY_ROOT_QUEUE";
    gDefaultManager->createQueue(VARY_ROOT_QUEUE, &p);
    p.capacity = 4;
    p.minTime = 1.0f;
    p.maxStep = 1.0f;
    p.name = "VARY_GAME_API_QUEUE";
    gDefaultManager->createQueue(VARY_GAME_API_QUEUE, &p);
    clock.setServerTime(1700000000);
    clock.setLocalTime(1700000000);
    gClock = &clock;
    gameAPI::setClock(&clock);
    gameAPI::protocol::setClock({&serverNow, &localNow});
    gameAPI::protocol::reset();
}

// The model's clock is gone (the protocol's is the caller's to reset).
inline void releaseClock() {
    gameAPI::setClock(nullptr);
    gClock = nullptr;
}

// Ends a world whose base is gone: the protocol drops what is still pending (a developer
// base's queue does so when it stops) and forgets its clock, then the model's clock goes.
// The update queues are the caller's to shut down after the rest of its teardown.
inline void stop() {
    gameAPI::protocol::init(gameAPI::StarBaseModes::modeDeveloper, false, "proto_gs_api/test/drain", 0, 0);
    gameAPI::protocol::shutdown();
    gameAPI::protocol::reset();
    gameAPI::protocol::setClock({});
    releaseClock();
}

}  // namespace model_start
