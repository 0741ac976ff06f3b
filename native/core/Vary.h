#pragma once
// Per-frame update queues. Everything that changes over time is a Vary sitting in one
// of up to 32 numbered queues; queues are updated in index order every frame.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"

namespace task {
struct CriticalSection;
}

class VaryManager;

class Vary {
public:
    Vary() = default;
    Vary(const Vary&) = delete;
    Vary& operator=(const Vary&) = delete;
    virtual ~Vary();

    // Advances by dt seconds; false drops the object from its queue.
    virtual bool update(float dt) = 0;
    // Called after the manager dropped the object on its own (update returned false,
    // queue cleared or destroyed); not after removeVary.
    virtual void onRemovedFromQueue() {}

    int _getQueue() const { return mQueue; }
    VaryManager* getVaryManager() const { return mVaryManager; }

private:
    friend class VaryManager;
    int32_t mQueue = -1;
    VaryManager* mVaryManager = nullptr;
};

struct QueueParams {
    int32_t capacity = 0;
    float minTime = 0.0f;  // the queue runs once this much time has accumulated
    float maxStep = 0.0f;  // largest dt handed to an object in one pass
    simple_string<32> name;
};

constexpr int kMaxVaryQueues = 32;
constexpr int kMaxVaryHandlers = 32;

// Queue numbers of the system.
enum VaryQueueIndex {
    ENGINE_VARY_APP_QUEUE = 0,
    VARY_ROOT_QUEUE = 9,
    VARY_GAME_API_QUEUE = 10,
    GAME_LUA_OBJECTS_VARY_QUEUE = 11,
    VARY_GAME_EFFECTS_QUEUE = 12,
    GAME_IDLES_VARY_QUEUE = 13,
    GAME_ATTACK_LOG_QUEUE = 14,
    VARY_PARTICLES_QUEUE = 15,
    VARY_GAME_TOOLS_QUEUE = 16,
};

class VaryManager {
public:
    using HandlerFn = void (*)(float dt);

    class VaryHandler : public Vary {
    public:
        VaryHandler(HandlerFn fn, VaryManager* owner) : mFn(fn), mOwner(owner) {}
        bool update(float dt) override {
            mFn(dt);
            return true;
        }
        void onRemovedFromQueue() override { mOwner->_removeVaryHandler(this); }
        HandlerFn getFunction() const { return mFn; }

    private:
        HandlerFn mFn;
        VaryManager* mOwner;
    };

    struct Queue {
        QueueParams params;
        Vary** objects = nullptr;
        int32_t numObjects = 0;
        float accumulated = 0.0f;
        bool paused = false;
        float speed = 1.0f;
        float timeScale = 1.0f;
        float lastUpdateTimeMs = 0.0f;
        int32_t currentIndex = -1;
        bool inUpdate = false;
    };

    VaryManager();
    ~VaryManager();

    void update(float dt);
    bool hasQueue(int queue) const;
    bool createQueue(int queue, const QueueParams* params);
    bool addToQueue(Vary* v, int queue);
    bool addHandler(HandlerFn fn, int queue);
    void removeHandler(HandlerFn fn);
    void removeVary(Vary* v);
    void _removeVaryHandler(VaryHandler* h);
    void clearQueue(int queue);
    void destroyQueue(int queue);

    void setQueueSpeed(int queue, float speed);
    float getQueueSpeed(int queue) const;
    void setQueuePaused(int queue, bool paused);
    void setQueueTimeScale(int queue, float scale);
    // One pass of dt over a queue's objects now, paused or not (a paused queue is left to
    // its owner this way). Not while the queue itself is updating.
    void runQueue(int queue, float dt);
    const Queue* getQueue(int queue) const { return hasQueue(queue) ? gQueues[queue] : nullptr; }

private:
    void runPass(Queue& q, float dt);

    Queue* gQueues[kMaxVaryQueues] = {};
    task::CriticalSection* mLock = nullptr;
    simple_array<VaryHandler*, kMaxVaryHandlers> mHandlers;
};

extern VaryManager* gDefaultManager;

namespace vary {
void init();
void shutdown();
bool createQueue(int queue, const QueueParams* params);
bool addToQueue(Vary* v, int queue);
void removeHandler(VaryManager::HandlerFn fn);
void setQueueSpeed(int queue, float speed);
float getQueueSpeed(int queue);
// The objects of queue 11 (battle map objects); null when that queue does not exist.
Vary** getLuaObjects(int* count);
}  // namespace vary
