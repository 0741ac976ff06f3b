#include "core/task.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Vary.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/prerequisites.h"

namespace task {

struct CriticalSection {
    bool inited = false;
    std::recursive_mutex mutex;
};

struct Task {
    int32_t state = tsRunning;
    std::thread thread;
    simple_string<64> name;
    ThreadFunction fn = nullptr;
    void* userData = nullptr;
    void* result = nullptr;
};

namespace {

CriticalSection* gMutexes = nullptr;
std::vector<Task*> gTasks;
CriticalSection* gTaskLock = nullptr;
bool gInitialized = false;

void updateHandler(float) { update(); }

void freeTask(Task* t) {
    if (t->thread.joinable()) t->thread.detach();
    delete t;
}

void threadBody(Task* t) {
    lock(gTaskLock);
    if (!QUV_CHECK(t)) {
        unlock(gTaskLock);
        return;
    }
    ThreadFunction fn = t->fn;
    void* userData = t->userData;
    setThreadName(t->name.c_str());
    unlock(gTaskLock);

    void* result = fn(userData);

    ScopedLock guard(gTaskLock);
    if (t->state == tsAbandoned) {
        freeTask(t);
    } else {
        t->result = result;
        t->state = tsFinished;
    }
}

}  // namespace

CriticalSection* createCriticalSection() {
    if (!gMutexes) gMutexes = new CriticalSection[kMaxCriticalSections];  // never freed
    for (int i = 0; i < kMaxCriticalSections; ++i) {
        if (!gMutexes[i].inited) {
            gMutexes[i].inited = true;
            return &gMutexes[i];
        }
    }
    quv_log(elError, __FILE__, "task::createCriticalSection", __LINE__,
            "Coulnd't create mutex! Max num limit reached (%d)\n", kMaxCriticalSections);
    QUV_ASSERT(!"Fail to create critical section! Limit reached!");
    return nullptr;
}

void deleteCriticalSection(CriticalSection* cs) {
    if (!cs) return;
    if (!QUV_CHECK(gMutexes)) return;
    for (int i = 0; i < kMaxCriticalSections; ++i) {
        if (&gMutexes[i] == cs) {
            QUV_ASSERT(gMutexes[i].inited);
            gMutexes[i].inited = false;
            return;
        }
    }
}

void lock(CriticalSection* cs) {
    if (cs) cs->mutex.lock();
}

void unlock(CriticalSection* cs) {
    if (cs) cs->mutex.unlock();
}

Task* create(ThreadFunction fn, void* userData, const char* name) {
    Task* t = new Task();
    t->fn = fn;
    t->userData = userData;
    if (name && *name) t->name = name;
    {
        ScopedLock guard(gTaskLock);
        gTasks.push_back(t);
        try {
            t->thread = std::thread(threadBody, t);
        } catch (const std::exception& e) {
            quv_log(elError, __FILE__, "task::create", __LINE__, "std::thread failed with exception '%s'\n", e.what());
            _removeTask(t);
            return nullptr;
        }
    }
    return t;
}

bool isRunning(Task* t) {
    ScopedLock guard(gTaskLock);
    if (std::find(gTasks.begin(), gTasks.end(), t) == gTasks.end()) return false;
    return t->state == tsRunning;
}

void update() {
    ScopedLock guard(gTaskLock);
    for (size_t i = 0; i < gTasks.size();) {
        Task* t = gTasks[i];
        if (t->state == tsFinished || t->state == tsAbandoned) {
            FinishedTaskInfo info{t, t->state == tsAbandoned, t->result};
            EventManager::instance()->sendEvent(EVENT_TASK_FINISHED, &info);
            // A handler may have created or removed tasks; find this one again.
            auto it = std::find(gTasks.begin(), gTasks.end(), t);
            if (it != gTasks.end()) {
                i = static_cast<size_t>(it - gTasks.begin());
                _removeTask(t);
            }
            continue;
        }
        ++i;
    }
}

bool _removeTask(Task* t) {
    ScopedLock guard(gTaskLock);
    auto it = std::find(gTasks.begin(), gTasks.end(), t);
    if (it == gTasks.end()) {
        quv_log(elError, __FILE__, "task::_removeTask", __LINE__, "Fail to remove task, it is not found!\n");
        return false;
    }
    gTasks.erase(it);
    if (t->thread.joinable()) t->thread.join();  // finished already: its function returned
    delete t;
    return true;
}

void sleep(uint32_t ms) {
    if (ms == 0) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

void setThreadName(const char* name) {
    if (!name || !*name) return;
    char cut[16];
    size_t n = strnlen(name, sizeof(cut) - 1);
    memcpy(cut, name, n);
    cut[n] = 0;
    pthread_setname_np(pthread_self(), cut);
}

void init() {
    if (!gTaskLock) gTaskLock = createCriticalSection();
    if (gDefaultManager) gDefaultManager->addHandler(updateHandler, 0);
    gTasks.clear();
    setThreadName("quv_main");
    gInitialized = true;
}

void shutdown() {
    if (!gInitialized) return;
    update();
    {
        ScopedLock guard(gTaskLock);
        for (Task* t : gTasks) {
            t->state = tsAbandoned;
            if (t->thread.joinable()) t->thread.detach();
        }
        gTasks.clear();
    }
    vary::removeHandler(updateHandler);
    CriticalSection* cs = gTaskLock;
    gTaskLock = nullptr;
    deleteCriticalSection(cs);
    gInitialized = false;
}

}  // namespace task
