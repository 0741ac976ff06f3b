#include "sources/gameAPI/logic/Clock.h"

#include "core/quv_time.h"
#include "network/GSProtocol/GSProtocol.h"

namespace gameAPI {

namespace {

class RealClock : public Clock {
public:
    int64_t getTicks() override { return quv_time::getTicks(); }
    int64_t getFrequency() override { return quv_time::getFrequency(); }
    int64_t getServerTimeCurrent() override { return GSProtocol::getServerTimeCurrent(); }
    int64_t getServerTime() override { return GSProtocol::getServerTime(); }
    int64_t getSecondsSince1970() override { return quv_time::getSecondsSince1970(); }
};

RealClock gRealClock;
Clock* gClock = nullptr;

}  // namespace

Clock& clock() { return gClock ? *gClock : gRealClock; }

Clock* setClock(Clock* clock) {
    Clock* previous = gClock;
    gClock = clock;
    return previous;
}

int64_t serverOrLocalTime() {
    Clock& c = clock();
    return c.getServerTime() != 0 ? c.getServerTimeCurrent() : c.getSecondsSince1970();
}

void ManualClock::advance(double seconds) {
    mTicks += static_cast<int64_t>(seconds * static_cast<double>(kFrequency));
    mCarry += seconds;
    const int64_t whole = static_cast<int64_t>(mCarry);
    mCarry -= static_cast<double>(whole);
    mServerTime += whole;
    mLocalTime += whole;
}

}  // namespace gameAPI
