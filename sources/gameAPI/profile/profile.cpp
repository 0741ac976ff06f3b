#include "sources/gameAPI/profile/profile.h"

#include "core/Vary.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::profile {
namespace {

constexpr uint32_t kQueueCapacity = 32;
constexpr int32_t kQueueTimeout = 45;
constexpr int32_t kQueueAttempts = 4;
constexpr int32_t kQueueMaxRunningTime = 5;  // longer requests are announced with event 82

bool gInited = false;
// The game-API queue of a stopped session that still carried requests: removed once
// it has carried them, or taken over by the next start.
GSQueue* gKeptQueue = GS_QUEUE_INVALID;

void forgetKeptQueue();

void onQueueEmpty(uint8_t, void* data) {
    if (data != gKeptQueue || gKeptQueue == GS_QUEUE_INVALID) return;
    GSProtocol::removeQueue(gKeptQueue);
    forgetKeptQueue();
}

void forgetKeptQueue() {
    if (gKeptQueue == GS_QUEUE_INVALID) return;
    gKeptQueue = GS_QUEUE_INVALID;
    EventManager::instance()->unregisterListener(EVENT_GS_QUEUE_EMPTY, nullptr, &onQueueEmpty);
}

}  // namespace

void init() {
    if (gInited) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!gInited");
        return;
    }
    if (protocol::getGameAPIQueue() != GS_QUEUE_INVALID) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gGameAPIQueue == GS_QUEUE_INVALID");
    } else if (gKeptQueue != GS_QUEUE_INVALID && GSProtocol::hasQueue(gKeptQueue)) {
        protocol::setGameAPIQueue(gKeptQueue);
    } else {
        GSQueue* queue = GSProtocol::createQueue(kQueueCapacity, kQueueTimeout, kQueueAttempts);
        if (queue) queue->maxRunningTime = kQueueMaxRunningTime;
        protocol::setGameAPIQueue(queue);
    }
    forgetKeptQueue();

    QueueParams params;
    params.capacity = 4;
    params.minTime = 1.0f;
    params.maxStep = 1.0f;
    params.name = "VARY_GAME_API_QUEUE";
    if (!vary::createQueue(VARY_GAME_API_QUEUE, &params))
        QUV_LOG_ERROR("Update queue %d (VARY_GAME_API_QUEUE) could not be created\n", int(VARY_GAME_API_QUEUE));
    protocol::reset();
    gInited = true;
}

void shutdown() {
    if (!gInited) return;
    protocol::shutdown();
    GSQueue* queue = protocol::getGameAPIQueue();
    protocol::setGameAPIQueue(GS_QUEUE_INVALID);
    if (queue != GS_QUEUE_INVALID && GSProtocol::hasQueue(queue)) {
        // Dropping the queue would drop the actions the stop has just sent.
        if (queue->numRequests > 0) {
            gKeptQueue = queue;
            EventManager::instance()->registerCallback(EVENT_GS_QUEUE_EMPTY, &onQueueEmpty);
        } else {
            GSProtocol::removeQueue(queue);
        }
    }
    if (gDefaultManager) gDefaultManager->destroyQueue(VARY_GAME_API_QUEUE);
    gInited = false;
}

bool isInited() { return gInited; }

}  // namespace gameAPI::profile
