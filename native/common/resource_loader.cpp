#include "common/resource_loader.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "core/Vary.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "core/task.h"

namespace resource_loader {
namespace {

struct Resource {
    int type = 0;
    int storage = 0;
    simple_string<256> name;
    simple_string<256> directory;
    void* object = nullptr;
    task::CriticalSection* lock = nullptr;
    int wanted = rsUnloaded;
    int current = rsUnloaded;
    bool failed = false;
    int weight = 1;
    bool changed = false;
    StateCallback callback;
};

const int kWeights[numResourceTypes] = {2, 1, 1, 1, 1, 1};

std::vector<Resource*> gResources;
task::CriticalSection* gLock = nullptr;
task::Task* gWorker = nullptr;
std::atomic<bool> gCancel{false};
int gPassTotal = 0;
int gLoadedWeight = 0;
bool gProgressChanged = false;
Hooks gHooks;
Kind gKinds[numResourceTypes];
bool gSubscribed = false;
// Set by a worker that could not get a render context of its own.
std::atomic<bool> gWorkerHadNoContext{false};

uint32_t generation() { return gHooks.generation ? gHooks.generation() : 0; }

int findResource(int type, const char* name, const char* directory, int storage) {
    for (size_t i = 0; i < gResources.size(); ++i) {
        const Resource* r = gResources[i];
        if (r->type == type && r->storage == storage && strcmp(r->name.c_str(), name) == 0 &&
            strcmp(r->directory.c_str(), directory) == 0)
            return int(i);
    }
    return -1;
}

int addResource(int type, const char* name, const char* directory, int storage) {
    task::ScopedLock lock(gLock);
    if (!QUV_CHECK(type >= 0 && type < numResourceTypes) || !QUV_CHECK(name != NULL) ||
        !QUV_CHECK(directory != NULL) || !QUV_CHECK(storage >= 0 && storage < file::numStorageTypes))
        return -1;
    if (findResource(type, name, directory, storage) >= 0) {
        QUV_ASSERT(false);
        return -1;
    }
    Resource* r = new Resource();
    r->type = type;
    r->storage = storage;
    r->name = name;
    r->directory = directory;
    r->weight = kWeights[type];
    r->lock = task::createCriticalSection();
    gResources.push_back(r);
    return int(gResources.size()) - 1;
}

int getResource(int type, const char* name, const char* directory, int storage) {
    if (!name || !directory) return addResource(type, name, directory, storage);
    const int i = findResource(type, name, directory, storage);
    return i >= 0 ? i : addResource(type, name, directory, storage);
}

int pendingWeight() {
    task::ScopedLock lock(gLock);
    int total = 0;
    for (Resource* r : gResources) {
        task::ScopedLock rl(r->lock);
        if (r->wanted == rsLoaded && !r->failed && r->current != rsLoaded) total += r->weight;
    }
    return total;
}

int findNextToProcess() {
    task::ScopedLock lock(gLock);
    for (int pass = 0; pass < 2; ++pass) {
        const int wanted = pass == 0 ? rsUnloaded : rsLoaded;
        for (size_t i = 0; i < gResources.size(); ++i) {
            Resource* r = gResources[i];
            if (r->wanted != wanted || r->failed) continue;
            task::ScopedLock rl(r->lock);
            if (r->current != r->wanted) return int(i);
        }
    }
    return -1;
}

bool performStep(Resource& r, int target) {
    if (r.type < 0 || r.type >= numResourceTypes) return false;
    const Kind& kind = gKinds[r.type];
    if (target == rsLoaded) return kind.load && kind.load(r.name.c_str(), r.directory.c_str(), r.storage, &r.object);
    if (!kind.unload || !kind.unload(r.name.c_str(), r.object)) return false;
    r.object = nullptr;
    return true;
}

bool processResource(int index) {
    Resource* r = nullptr;
    // The state this step makes: the main thread may want another one while a worker is
    // inside the step, and the next step then goes back.
    int target = rsUnloaded;
    {
        task::ScopedLock lock(gLock);
        if (index < 0 || size_t(index) >= gResources.size()) return false;
        r = gResources[size_t(index)];
        if (r->wanted == r->current) return true;
        target = r->wanted;
    }
    const uint32_t gen = generation();
    bool ok;
    {
        task::ScopedLock rl(r->lock);
        ok = performStep(*r, target);
    }
    if (generation() != gen) return false;
    task::ScopedLock lock(gLock);
    if (ok) {
        if (target == rsLoaded) {
            gLoadedWeight += r->weight;
            gProgressChanged = true;
        }
        r->current = target;
        r->changed = true;
    } else {
        quv_log(elError, __FILE__, "resource_loader::_processResource", __LINE__,
                "resource '%s' on dir '%s' has processing error!\n", r->name.c_str(), r->directory.c_str());
        r->failed = true;
    }
    return ok;
}

void notifyChanges() {
    std::vector<std::pair<StateCallback, int>> calls;
    {
        task::ScopedLock lock(gLock);
        for (Resource* r : gResources) {
            if (!r->changed) continue;
            r->changed = false;
            if (r->callback) calls.emplace_back(r->callback, r->current);
        }
    }
    for (auto& c : calls) c.first(c.second);
}

void postProgress() {
    int percent = gPassTotal > 0 ? gLoadedWeight * 100 / gPassTotal : 100;
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_PROGRESS, &percent);
}

void onFrame(float) {
    bool changed;
    {
        task::ScopedLock lock(gLock);
        changed = gProgressChanged;
        gProgressChanged = false;
    }
    if (!changed) return;
    notifyChanges();
    postProgress();
}

void* workerMain(void*) {
    task::setThreadName("quv_resource_loader");
    const bool renderer = gHooks.rendererExists && gHooks.rendererExists();
    if (renderer) {
        if (!gPlatformCallbacks.acquireRenderContext || !gPlatformCallbacks.acquireRenderContext()) {
            gWorkerHadNoContext = true;
            return nullptr;
        }
    }
    const uint32_t gen = generation();
    for (;;) {
        if (gCancel) break;
        const int next = findNextToProcess();
        if (next < 0) break;
        while (gHooks.isMinimized && gHooks.isMinimized() && !gCancel) task::sleep(30);
        if (gCancel) break;
        processResource(next);
        if (generation() != gen) break;
    }
    if (renderer && gPlatformCallbacks.releaseRenderContext) gPlatformCallbacks.releaseRenderContext();
    return nullptr;
}

void onTaskFinished(uint8_t, void* data);

void subscribe(bool on) {
    if (on == gSubscribed) return;
    gSubscribed = on;
    if (on) {
        EventManager::instance()->registerCallback(EVENT_TASK_FINISHED, onTaskFinished);
        if (gDefaultManager) gDefaultManager->addHandler(onFrame, 0);
    } else {
        EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, nullptr, onTaskFinished);
        if (gDefaultManager) gDefaultManager->removeHandler(onFrame);
    }
}

bool anyFailed() {
    task::ScopedLock lock(gLock);
    for (Resource* r : gResources)
        if (r->failed) return true;
    return false;
}

void onTaskFinished(uint8_t, void* data) {
    const auto* info = static_cast<const task::FinishedTaskInfo*>(data);
    if (!info || !gWorker || info->task != gWorker) return;
    notifyChanges();
    subscribe(false);
    gWorker = nullptr;
    const bool noContext = gWorkerHadNoContext.exchange(false);
    if (anyFailed()) {
        {
            task::ScopedLock lock(gLock);
            for (Resource* r : gResources) r->failed = false;
        }
        processResourcesBlocking();
    }
    if (gCancel) {
        gCancel = false;
        int cancelled = 1;
        EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &cancelled);
        return;
    }
    if (findNextToProcess() >= 0) {
        // A worker without a render context would find the same wall again: finish here.
        if (noContext) processResourcesBlocking();
        else {
            processResourcesAsync();
            return;
        }
    }
    int done = 0;
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
}

}  // namespace

void init(const Hooks& hooks) {
    QUV_ASSERT(gResources.empty());
    gHooks = hooks;
    if (!gLock) gLock = task::createCriticalSection();
    gWorker = nullptr;
    gCancel = false;
    gPassTotal = gLoadedWeight = 0;
}

void setKind(int type, const Kind& kind) {
    if (!QUV_CHECK(type >= 0 && type < numResourceTypes)) return;
    gKinds[type] = kind;
}

void shutdown() {
    wantAllUnloaded();
    processResourcesBlocking();
    {
        task::ScopedLock lock(gLock);
        for (Resource* r : gResources) {
            // Kinds that cannot be unloaded by a pass (models, animations) keep an object
            // until here, where the loader's reference goes.
            if (r->object && r->type >= 0 && r->type < numResourceTypes && gKinds[r->type].release)
                gKinds[r->type].release(r->object);
            task::deleteCriticalSection(r->lock);
            delete r;
        }
        gResources.clear();
    }
    subscribe(false);
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
    gHooks = Hooks();
}

void wantLoaded(int type, const char* name, const char* directory, int storage) {
    task::ScopedLock lock(gLock);
    const int i = getResource(type, name, directory, storage);
    if (i < 0) return;
    Resource* r = gResources[size_t(i)];
    // Asking twice counts the weight once.
    if (r->current != rsLoaded && (r->wanted != rsLoaded || r->failed)) gPassTotal += r->weight;
    r->failed = false;
    r->wanted = rsLoaded;
}

void wantAllUnloaded() {
    task::ScopedLock lock(gLock);
    for (Resource* r : gResources) r->wanted = rsUnloaded;
}

void processResourcesBlocking() {
    task::ScopedLock lock(gLock);
    for (;;) {
        const int next = findNextToProcess();
        if (next < 0) break;
        processResource(next);
    }
    notifyChanges();
}

void processResourcesAsync() {
    {
        task::ScopedLock lock(gLock);
        gCancel = false;
        gLoadedWeight = 0;
        gProgressChanged = true;
        gPassTotal = pendingWeight();
    }
    if (gWorker) {
        quv_log(elInfo, __FILE__, "resource_loader::processResourcesAsync", __LINE__,
                "already processing resources asynchronously\n");
        return;
    }
    subscribe(true);
    gWorkerHadNoContext = false;
    gWorker = task::create(workerMain, nullptr, "quv_resource_loader");
    if (!gWorker) subscribe(false);
}

bool cancelAsyncProcess() {
    if (!gWorker) return false;
    gCancel = true;
    return true;
}

int getResourceState(int type, const char* name, const char* directory, int storage) {
    if (!name || !directory) return rsNumStates;
    task::ScopedLock lock(gLock);
    const int i = findResource(type, name, directory, storage);
    return i < 0 ? rsNumStates : gResources[size_t(i)]->current;
}

bool loadInstantly(int type, const char* name, const char* directory, int storage) {
    task::ScopedLock lock(gLock);
    wantLoaded(type, name, directory, storage);
    const int i = name && directory ? findResource(type, name, directory, storage) : -1;
    return i >= 0 && processResource(i);
}

bool unloadInstantly(int type, const char* name, const char* directory, int storage) {
    task::ScopedLock lock(gLock);
    const int i = getResource(type, name, directory, storage);
    if (i < 0) return false;
    Resource* r = gResources[size_t(i)];
    r->failed = false;
    r->wanted = rsUnloaded;
    if (r->current != rsUnloaded) gPassTotal = pendingWeight() + gLoadedWeight;
    return processResource(i);
}

void setCallback(int type, const char* name, const char* directory, int storage, StateCallback callback) {
    task::ScopedLock lock(gLock);
    const int i = getResource(type, name, directory, storage);
    if (i >= 0) gResources[size_t(i)]->callback = std::move(callback);
}

void* getObject(int type, const char* name, const char* directory, int storage) {
    if (!name || !directory) return nullptr;
    task::ScopedLock lock(gLock);
    const int i = findResource(type, name, directory, storage);
    return i < 0 ? nullptr : gResources[size_t(i)]->object;
}

bool isProcessingAsync() { return gWorker != nullptr; }
int getPassTotal() { return gPassTotal; }
int getLoadedWeight() { return gLoadedWeight; }

}  // namespace resource_loader
