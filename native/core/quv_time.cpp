#include "core/quv_time.h"

#include <ctime>

#include "core/task.h"

namespace quv_time {

namespace {
task::CriticalSection* gTimeLock = nullptr;
constexpr int64_t kFrequency = 1000000000;  // CLOCK_MONOTONIC counts nanoseconds
}  // namespace

void init() {
    if (!gTimeLock) gTimeLock = task::createCriticalSection();
}

void shutdown() {
    task::CriticalSection* cs = gTimeLock;
    gTimeLock = nullptr;
    task::deleteCriticalSection(cs);
}

int64_t getTicks() {
    task::ScopedLock lock(gTimeLock);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kFrequency + ts.tv_nsec;
}

int64_t getFrequency() { return kFrequency; }

int64_t ticksToMicroseconds(int64_t ticks) {
    return ticks / kFrequency * 1000000 + ticks % kFrequency * 1000000 / kFrequency;
}

int64_t getSecondsSince1970() {
    task::ScopedLock lock(gTimeLock);
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return static_cast<int64_t>(mktime(&local));
}

TimeDate timeDateFromSeconds(int64_t secondsSince1970) {
    task::ScopedLock lock(gTimeLock);
    time_t t = static_cast<time_t>(secondsSince1970);
    tm local;
    localtime_r(&t, &local);
    TimeDate d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.yday = local.tm_yday + 1;
    d.mday = local.tm_mday;
    d.wday = local.tm_wday + 1;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    return d;
}

TimeDate getTimeDate() { return timeDateFromSeconds(static_cast<int64_t>(time(nullptr))); }

void getTimeDate(TimeDate& out) { out = getTimeDate(); }

}  // namespace quv_time
