// The game server's clock: the last adopted answer time plus local time since then,
// never moving backwards.

#include <cstdint>

#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/GSProtocol/private/GSProtocolInternal.h"

namespace GSProtocol {

namespace {
task::CriticalSection* gTimeLock = nullptr;
int64_t gBase = 0;
int64_t gLastSample = 0;
bool gSampled = false;
double gElapsed = 0.0;
int64_t gHighest = 0;  // never reset: readings stay monotonic for the whole process
}  // namespace

namespace detail {

void initServerTime() {
    if (!gTimeLock) gTimeLock = task::createCriticalSection();
    task::ScopedLock lock(gTimeLock);
    gBase = 0;
    gLastSample = quv_time::getTicks();
    gSampled = true;
    gElapsed = 0.0;
}

void shutdownServerTime() {
    task::CriticalSection* cs = gTimeLock;
    gTimeLock = nullptr;
    task::deleteCriticalSection(cs);
}

void shiftLastSample(int64_t ticks) {
    task::ScopedLock lock(gTimeLock);
    gLastSample -= ticks;
}

}  // namespace detail

int64_t getServerTime() {
    task::ScopedLock lock(gTimeLock);
    return gBase;
}

void adoptServerTime(int32_t serverTime, double requestTime) {
    task::ScopedLock lock(gTimeLock);
    int64_t candidate = static_cast<int64_t>(serverTime) + static_cast<int64_t>(requestTime);
    if (candidate <= gBase) return;
    gBase = candidate;
    gLastSample = quv_time::getTicks();
    gSampled = true;
    gElapsed = 0.0;
}

int64_t getServerTimeCurrent() {
    task::ScopedLock lock(gTimeLock);
    int64_t now = quv_time::getTicks();
    if (!gSampled) {
        gLastSample = now;
        gSampled = true;
    }
    int64_t ticks = now - gLastSample;
    gLastSample = now;
    // Whole microseconds without overflowing however far apart the readings are.
    double seconds = static_cast<double>(quv_time::ticksToMicroseconds(ticks) / 1000) * 0.001;
    if (seconds >= 0.0) {
        gElapsed += seconds;
    } else {
        QUV_LOG_WARNING("Server time from last update is negative %d! Ignore it...\n", static_cast<int>(seconds));
    }
    int64_t t = gBase + static_cast<int64_t>(gElapsed);
    if (t < gHighest) {
        gElapsed += static_cast<double>(gHighest - t);
        return gHighest;
    }
    gHighest = t;
    return t;
}

}  // namespace GSProtocol
