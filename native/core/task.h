#pragma once
// Named worker threads whose results come back to the main thread as event 50, and
// the one kind of lock: a recursive critical section from a fixed table of 2,048.

#include <cstdint>

namespace task {

struct CriticalSection;
struct Task;

constexpr int kMaxCriticalSections = 2048;

enum TaskState : int32_t { tsRunning = 1, tsFinished = 2, tsAbandoned = 3 };

// Data of event 50.
struct FinishedTaskInfo {
    Task* task;
    bool abandoned;
    void* result;
};

CriticalSection* createCriticalSection();
void deleteCriticalSection(CriticalSection* cs);
// All lock operations accept null and then do nothing.
void lock(CriticalSection* cs);
void unlock(CriticalSection* cs);

class ScopedLock {
public:
    explicit ScopedLock(CriticalSection* cs) : mCs(cs) { lock(cs); }
    ~ScopedLock() { unlock(mCs); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection* mCs;
};

using ThreadFunction = void* (*)(void* userData);

Task* create(ThreadFunction fn, void* userData, const char* name);
bool isRunning(Task* t);
// Main thread, every frame (a handler of update queue 0): reports finished tasks as event 50.
void update();
bool _removeTask(Task* t);
void sleep(uint32_t ms);
// Names the calling thread; Linux keeps the first 15 characters.
void setThreadName(const char* name);

void init();
void shutdown();

}  // namespace task
