#pragma once
// The clocks the game model reads: the performance counter for the base's own update
// time, the server clock and the local calendar clock. The real clocks by default; tests,
// benchmarks and tools install their own, so that every update is stepped exactly.
// Main thread.

#include <cstdint>

namespace gameAPI {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t getTicks() = 0;
    virtual int64_t getFrequency() = 0;  // ticks per second
    // Server seconds, advancing since the last answer and never going back.
    virtual int64_t getServerTimeCurrent() = 0;
    // The last server base time without advancing it; 0 while none is known.
    virtual int64_t getServerTime() = 0;
    virtual int64_t getSecondsSince1970() = 0;
};

// The clock in use.
Clock& clock();
// Installs `clock` (kept alive by the caller while installed); null restores the real
// clocks. Returns the previous one (null when the real clocks were in use).
Clock* setClock(Clock* clock);
// Now as the model counts it: the server time once one is known, else the local clock.
int64_t serverOrLocalTime();

// A clock that moves only when told to: one second of advance moves the counter by its
// frequency and both server clocks and the calendar clock by one second.
class ManualClock : public Clock {
public:
    static constexpr int64_t kFrequency = 1000000;

    int64_t getTicks() override { return mTicks; }
    int64_t getFrequency() override { return kFrequency; }
    int64_t getServerTimeCurrent() override { return mServerTime; }
    int64_t getServerTime() override { return mServerTimeKnown ? mServerTime : 0; }
    int64_t getSecondsSince1970() override { return mLocalTime; }

    void setServerTime(int64_t seconds) {
        mServerTime = seconds;
        mServerTimeKnown = true;
    }
    void forgetServerTime() { mServerTimeKnown = false; }
    void setLocalTime(int64_t seconds) { mLocalTime = seconds; }
    // Whole and fractional seconds; the server and calendar clocks keep whole seconds.
    void advance(double seconds);

private:
    int64_t mTicks = 0;
    int64_t mServerTime = 0;
    int64_t mLocalTime = 0;
    bool mServerTimeKnown = false;
    double mCarry = 0.0;
};

}  // namespace gameAPI
