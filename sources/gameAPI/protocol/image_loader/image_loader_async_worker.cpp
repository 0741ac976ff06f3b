#include "sources/gameAPI/protocol/image_loader/image_loader_async_worker.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "core/app_state.h"
#include "core/event_ids.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/task.h"
#include "network/stream/network_stream.h"

namespace image_loader {

namespace {

// Decides who frees a worker whose thread ends while shutdown detaches it: its own lock
// may be gone by then.
std::mutex gHandshake;

bool startsWith(const char* data, uint32_t size, const char* magic, uint32_t length, uint32_t offset = 0) {
    return size >= offset + length && memcmp(data + offset, magic, length) == 0;
}

}  // namespace

bool looksLikePicture(const char* data, uint32_t size) {
    if (!data) return false;
    return startsWith(data, size, "\x89PNG\r\n\x1a\n", 8) || startsWith(data, size, "\xff\xd8\xff", 3) ||
           (startsWith(data, size, "RIFF", 4) && startsWith(data, size, "WEBP", 4, 8)) ||
           startsWith(data, size, "DDS ", 4) || startsWith(data, size, "PVR\x03", 4) ||
           startsWith(data, size, "\xabKTX", 4);
}

AsyncWorker::AsyncWorker(HandBack handBack) : mLock(task::createCriticalSection()), mHandBack(std::move(handBack)) {}

AsyncWorker::~AsyncWorker() {
    {
        task::ScopedLock guard(mLock);
        mPending.clear();
        mFinished.clear();
    }
    task::deleteCriticalSection(mLock);
    mHandBack = nullptr;
    // A detached worker is freed by its own thread, possibly after the event and update
    // managers are gone; detach() already left both.
    if (mStop) return;
    EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, this);
    if (getVaryManager()) getVaryManager()->removeVary(this);
}

void AsyncWorker::addTask(std::unique_ptr<Task> task) {
    bool wasEmpty;
    {
        task::ScopedLock guard(mLock);
        wasEmpty = mPending.empty();
        mPending.push_back(std::move(task));
    }
    if (wasEmpty) startThread();
}

void AsyncWorker::startThread() {
    if (mThread) return;
    const bool res = vary::addToQueue(this, VARY_ROOT_QUEUE);
    QUV_ASSERT(res);
    mThreadDone = false;
    mThread = task::create(&AsyncWorker::threadEntry, this, "quv_il_worker");
    if (!mThread) {
        QUV_LOG_ERROR("The image worker thread could not start; its pictures wait for the next request\n");
        if (getVaryManager()) getVaryManager()->removeVary(this);
        return;
    }
    EventManager::instance()->registerListener(EVENT_TASK_FINISHED, this);
}

bool AsyncWorker::detach() {
    if (!mThread) return false;
    mThread = nullptr;
    EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, this);
    if (getVaryManager()) getVaryManager()->removeVary(this);
    std::lock_guard<std::mutex> guard(gHandshake);
    if (mThreadDone) return false;
    mStop = true;
    return true;
}

void AsyncWorker::onEvent(uint8_t id, void* data) {
    if (id != EVENT_TASK_FINISHED || !data) return;
    const auto* info = static_cast<task::FinishedTaskInfo*>(data);
    if (!mThread || info->task != mThread) return;
    mThread = nullptr;
    EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, this);
    // The last hand-back may still be waiting: run it before leaving the queue.
    update(0.0f);
    if (getVaryManager()) getVaryManager()->removeVary(this);
    bool pending;
    {
        task::ScopedLock guard(mLock);
        pending = !mPending.empty();
    }
    if (pending) startThread();
}

bool AsyncWorker::update(float) {
    if (!mHandBack) return true;
    std::vector<std::unique_ptr<Task>> finished;
    {
        task::ScopedLock guard(mLock);
        finished.swap(mFinished);
    }
    for (auto& t : finished) mHandBack(t.get());
    finished.clear();
    bool idle;
    {
        task::ScopedLock guard(mLock);
        idle = mPending.empty() && !mBusy && mFinished.empty();
    }
    if (idle) quv_sendEvent(EVENT_IMAGE_WORKER_IDLE);
    return true;
}

void* AsyncWorker::threadEntry(void* self) {
    auto* worker = static_cast<AsyncWorker*>(self);
    worker->threadMain();
    bool detached;
    {
        std::lock_guard<std::mutex> guard(gHandshake);
        worker->mThreadDone = true;
        detached = worker->mStop;
    }
    // Detached at shutdown: nobody else frees it.
    if (detached) delete worker;
    return nullptr;
}

bool AsyncWorker::process(Task& t) {
    if (!t.data) return true;
    const char* path = t.info.filePath.c_str();
    // Plain bytes must be a picture before they are stored: an error page is never taken
    // for the cached picture.
    if (!t.info.zipped && !looksLikePicture(t.data, t.size)) {
        QUV_LOG_ERROR("The download of '%s' is no picture; it is not stored\n",
                      network_stream::urlForLog(t.info.url.c_str()).c_str());
        return false;
    }
    if (!file::writeData(file::stDocuments, path, t.data, t.size, true, false)) {
        file::remove(file::stDocuments, path);
        return false;
    }
    if (!t.info.zipped) return true;
    if (mStop || !file::validateZipAtPath(file::stDocuments, path) || mStop) {
        file::remove(file::stDocuments, path);
        return false;
    }
    uint32_t size = 0;
    char* unzipped = file::readFirstZipEntry(path, &size);
    file::remove(file::stDocuments, path);
    if (!unzipped) {
        QUV_ASSERT_MSG(unzipped, "imagePath: '%s'", path);
        return false;
    }
    bool ok = looksLikePicture(unzipped, size);
    if (!ok) QUV_LOG_ERROR("The archive of '%s' holds no picture; it is not stored\n",
                      network_stream::urlForLog(t.info.url.c_str()).c_str());
    ok = ok && file::writeData(file::stDocuments, t.info.unpackedPath.c_str(), unzipped, size, true, false);
    free(unzipped);
    return ok;
}

void AsyncWorker::threadMain() {
    for (;;) {
        if (mStop) break;
        if (app::isBackground()) {
            task::sleep(50);
            continue;
        }
        std::unique_ptr<Task> t;
        {
            task::ScopedLock guard(mLock);
            if (mPending.empty()) break;
            mBusy = true;
            t = std::move(mPending.front());
            mPending.pop_front();
        }
        const bool ok = process(*t);
        if (mStop) break;
        if (ok) t->result = &t->info;
        bool empty;
        {
            task::ScopedLock guard(mLock);
            mBusy = false;
            mFinished.push_back(std::move(t));
            empty = mPending.empty();
        }
        if (empty) task::sleep(500);
    }
}

}  // namespace image_loader
