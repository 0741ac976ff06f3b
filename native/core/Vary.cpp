#include "core/Vary.h"

#include <alloca.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/task.h"

VaryManager* gDefaultManager = nullptr;

Vary::~Vary() {
    if (mQueue >= 0) {
        if (QUV_CHECK(mVaryManager)) mVaryManager->removeVary(this);
    }
}

VaryManager::VaryManager() { mLock = task::createCriticalSection(); }

VaryManager::~VaryManager() {
    for (int i = 0; i < kMaxVaryQueues; ++i) destroyQueue(i);
    {
        task::ScopedLock lock(mLock);
        mHandlers.clear();
    }
    task::deleteCriticalSection(mLock);
}

bool VaryManager::hasQueue(int queue) const { return queue >= 0 && queue < kMaxVaryQueues && gQueues[queue]; }

bool VaryManager::createQueue(int queue, const QueueParams* params) {
    task::ScopedLock lock(mLock);
    if (hasQueue(queue)) {
        QUV_ASSERT(!hasQueue(queue));
        return false;
    }
    if (queue < 0 || queue >= kMaxVaryQueues || !params || params->capacity <= 0) return false;
    Queue* q = static_cast<Queue*>(quv_malloc(sizeof(Queue)));
    if (!q) return false;
    new (q) Queue();
    q->objects = static_cast<Vary**>(quv_malloc(static_cast<int>(sizeof(Vary*)) * params->capacity));
    if (!q->objects) {
        q->~Queue();
        free(q);
        return false;
    }
    memset(q->objects, 0, sizeof(Vary*) * static_cast<size_t>(params->capacity));
    q->params = *params;
    gQueues[queue] = q;
    return true;
}

bool VaryManager::addToQueue(Vary* v, int queue) {
    task::ScopedLock lock(mLock);
    if (!v || !hasQueue(queue)) return false;
    if (v->mQueue >= 0) return true;
    Queue* q = gQueues[queue];
    if (q->numObjects >= q->params.capacity) return false;
    q->objects[q->numObjects++] = v;
    v->mQueue = queue;
    v->mVaryManager = this;
    return true;
}

bool VaryManager::addHandler(HandlerFn fn, int queue) {
    task::ScopedLock lock(mLock);
    if (!fn) {
        QUV_ASSERT(!"Invalid handler!");
        return false;
    }
    for (VaryHandler* h : mHandlers) {
        if (h->getFunction() == fn) {
            QUV_ASSERT(!"Attempt to add duplicate handler to vary queue!");
            return true;
        }
    }
    if (!mHandlers.canAdd()) return false;
    VaryHandler* h = new VaryHandler(fn, this);
    mHandlers.add(h);
    if (!addToQueue(h, queue)) {
        mHandlers.pop();
        delete h;
        return false;
    }
    return true;
}

void VaryManager::removeHandler(HandlerFn fn) {
    task::ScopedLock lock(mLock);
    for (VaryHandler* h : mHandlers) {
        if (h->getFunction() == fn) {
            _removeVaryHandler(h);
            return;
        }
    }
}

namespace {
// Removes index i keeping order; moves a running pass's index back so nothing is skipped.
void removeAt(VaryManager::Queue& q, int i) {
    memmove(q.objects + i, q.objects + i + 1, sizeof(Vary*) * static_cast<size_t>(q.numObjects - i - 1));
    --q.numObjects;
    q.objects[q.numObjects] = nullptr;
    if (q.currentIndex >= i) --q.currentIndex;
}
}  // namespace

void VaryManager::removeVary(Vary* v) {
    task::ScopedLock lock(mLock);
    if (!v || v->mQueue < 0) return;
    int qi = v->mQueue;
    if (!QUV_CHECK(v->_getQueue() < ARR_SZ(gQueues) && gQueues[v->_getQueue()] != NULL &&
                   gQueues[v->_getQueue()]->numObjects > 0))
        return;
    Queue& q = *gQueues[qi];
    Vary** it = q.objects;
    while (it != q.objects + q.numObjects && *it != v) ++it;
    if (!QUV_CHECK(it != q.objects + q.numObjects)) return;
    removeAt(q, static_cast<int>(it - q.objects));
    v->mQueue = -1;
    v->mVaryManager = this;
}

void VaryManager::_removeVaryHandler(VaryHandler* h) {
    task::ScopedLock lock(mLock);
    removeVary(h);
    int index = mHandlers.indexOf(h);
    if (!QUV_CHECK(index >= 0)) {
        quv_log(elError, __FILE__, "VaryManager::_removeVaryHandler", __LINE__, "Fail to remove VaryHandler!");
    } else {
        mHandlers.removeAtSwap(static_cast<unsigned>(index));
    }
    delete h;
}

void VaryManager::clearQueue(int queue) {
    task::ScopedLock lock(mLock);
    if (!hasQueue(queue)) return;
    Queue& q = *gQueues[queue];
    // Detach everything first: onRemovedFromQueue may delete the object or touch the queue.
    int n = q.numObjects;
    Vary** objs = static_cast<Vary**>(alloca(sizeof(Vary*) * static_cast<size_t>(n > 0 ? n : 1)));
    memcpy(objs, q.objects, sizeof(Vary*) * static_cast<size_t>(n));
    q.numObjects = 0;
    memset(q.objects, 0, sizeof(Vary*) * static_cast<size_t>(q.params.capacity));
    for (int i = 0; i < n; ++i) {
        objs[i]->mQueue = -1;
        objs[i]->mVaryManager = this;
    }
    for (int i = 0; i < n; ++i) objs[i]->onRemovedFromQueue();
}

void VaryManager::destroyQueue(int queue) {
    task::ScopedLock lock(mLock);
    if (!hasQueue(queue)) return;
    if (!QUV_CHECK(!gQueues[queue]->inUpdate)) return;
    clearQueue(queue);
    Queue* q = gQueues[queue];
    gQueues[queue] = nullptr;
    free(q->objects);
    q->~Queue();
    free(q);
}

void VaryManager::setQueueSpeed(int queue, float speed) {
    task::ScopedLock lock(mLock);
    if (hasQueue(queue)) gQueues[queue]->speed = speed;
}

float VaryManager::getQueueSpeed(int queue) const {
    task::ScopedLock lock(mLock);
    return hasQueue(queue) ? gQueues[queue]->speed : 0.0f;
}

void VaryManager::setQueuePaused(int queue, bool paused) {
    task::ScopedLock lock(mLock);
    if (hasQueue(queue)) gQueues[queue]->paused = paused;
}

void VaryManager::setQueueTimeScale(int queue, float scale) {
    task::ScopedLock lock(mLock);
    if (hasQueue(queue)) gQueues[queue]->timeScale = scale;
}

void VaryManager::runPass(Queue& q, float dt) {
    for (q.currentIndex = 0; q.currentIndex < q.numObjects; ++q.currentIndex) {
        Vary* v = q.objects[q.currentIndex];
        if (!v->update(dt)) {
            // The update may have removed the object itself; look again.
            if (q.currentIndex >= 0 && q.currentIndex < q.numObjects && q.objects[q.currentIndex] == v) {
                removeAt(q, q.currentIndex);
                v->mQueue = -1;
                v->mVaryManager = this;
                v->onRemovedFromQueue();
            }
        }
    }
    q.currentIndex = -1;
}

void VaryManager::runQueue(int queue, float dt) {
    task::ScopedLock lock(mLock);
    if (!hasQueue(queue)) {
        QUV_LOG_ERROR("Vary: no queue %d to run\n", queue);
        return;
    }
    Queue& q = *gQueues[queue];
    if (q.inUpdate) {
        QUV_LOG_ERROR("Vary: queue %d is updating already\n", queue);
        return;
    }
    q.inUpdate = true;
    runPass(q, dt);
    q.inUpdate = false;
}

void VaryManager::update(float dt) {
    task::ScopedLock lock(mLock);
    float passes[kMaxVaryQueues] = {};
    bool active = false;
    for (int i = 0; i < kMaxVaryQueues; ++i) {
        Queue* q = gQueues[i];
        if (!q) continue;
        q->lastUpdateTimeMs = 0.0f;
        if (q->paused) continue;
        passes[i] = q->speed;
        q->accumulated += dt;
        active = true;
    }
    if (!active) return;

    bool again = true;
    while (again) {
        again = false;
        for (int i = 0; i < kMaxVaryQueues; ++i) {
            Queue* q = gQueues[i];
            if (!q || q->paused) continue;
            q->inUpdate = true;
            if (q->accumulated >= q->params.minTime && q->accumulated > 0.0f) {
                int64_t start = quv_time::getTicks();
                double c = passes[i];
                if (c > 0.001) {
                    float step = (q->accumulated < q->params.maxStep ? q->accumulated : q->params.maxStep) * q->timeScale;
                    if (c < 1.0) step = static_cast<float>(step * c);
                    runPass(*q, step);
                    passes[i] = static_cast<float>(c - 1.0);
                }
                if (passes[i] > 0.001) again = true;
                else q->accumulated = 0.0f;
                int64_t us = quv_time::ticksToMicroseconds(quv_time::getTicks() - start);
                q->lastUpdateTimeMs += static_cast<float>(static_cast<double>(us) / 1000.0);
            }
            q->inUpdate = false;
        }
    }
}


namespace vary {

void init() {
    if (!QUV_CHECK(!gDefaultManager)) return;
    gDefaultManager = new VaryManager();
}

void shutdown() {
    if (!gDefaultManager) return;
    delete gDefaultManager;
    gDefaultManager = nullptr;
}

bool createQueue(int queue, const QueueParams* params) {
    if (!QUV_CHECK(gDefaultManager)) return false;
    return gDefaultManager->createQueue(queue, params);
}

bool addToQueue(Vary* v, int queue) {
    if (!QUV_CHECK(gDefaultManager)) return false;
    return gDefaultManager->addToQueue(v, queue);
}

void removeHandler(VaryManager::HandlerFn fn) {
    if (!QUV_CHECK(gDefaultManager)) return;
    gDefaultManager->removeHandler(fn);
}

void setQueueSpeed(int queue, float speed) {
    if (!QUV_CHECK(gDefaultManager)) return;
    gDefaultManager->setQueueSpeed(queue, speed);
}

float getQueueSpeed(int queue) {
    if (!QUV_CHECK(gDefaultManager)) return 0.0f;
    return gDefaultManager->getQueueSpeed(queue);
}

Vary** getLuaObjects(int* count) {
    if (!QUV_CHECK(gDefaultManager)) return nullptr;
    const VaryManager::Queue* q = gDefaultManager->getQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
    if (!q) return nullptr;
    if (count) *count = q->numObjects;
    return q->objects;
}

}  // namespace vary
