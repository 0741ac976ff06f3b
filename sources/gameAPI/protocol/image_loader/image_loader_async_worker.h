#pragma once
// The worker of the image loader: a thread "quv_il_worker" that stores downloaded bytes
// and unpacks zipped pictures, and the hand-back of its finished tasks on the main thread
// (update queue 9 while the thread runs).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"

namespace task {
struct CriticalSection;
struct Task;
}  // namespace task

namespace image_loader {

struct Task {
    ImageInfos::ImageInfo info;
    char* data = nullptr;  // malloc'ed; null for a picture already on disk
    uint32_t size = 0;
    const ImageInfos::ImageInfo* result = nullptr;

    ~Task() { free(data); }
};

class AsyncWorker final : public Vary, public event::Listener {
public:
    using HandBack = std::function<void(Task*)>;

    explicit AsyncWorker(HandBack handBack);
    ~AsyncWorker() override;

    void addTask(std::unique_ptr<Task> task);
    bool isRunning() const { return mThread != nullptr; }
    // Shutdown: a running thread is left to free the worker itself; false when none runs
    // (the caller then deletes the worker).
    bool detach();

    bool update(float dt) override;
    void onEvent(uint8_t id, void* data) override;

    // The thread's work on one task, for the fuzz target to run without the thread.
    bool _process(Task& task) { return process(task); }

private:
    static void* threadEntry(void* self);
    void threadMain();
    void startThread();
    bool process(Task& task);

    task::CriticalSection* mLock = nullptr;
    task::Task* mThread = nullptr;
    std::deque<std::unique_ptr<Task>> mPending;
    std::vector<std::unique_ptr<Task>> mFinished;
    bool mBusy = false;
    std::atomic<bool> mStop{false};
    bool mThreadDone = true;  // under the handshake lock
    HandBack mHandBack;
};

// A picture's bytes in a format the texture loaders read (PNG, JPEG, WEBP, DDS, PVR, KTX):
// an error page or a cut body is not taken as the picture.
bool looksLikePicture(const char* data, uint32_t size);

}  // namespace image_loader
