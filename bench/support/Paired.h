#pragma once
// Times a subject and its floor in the same benchmark iteration, so that both meet the
// same load on a shared machine and every run (repetitions included) carries its own
// ratio. The iteration's time is the subject's (the benchmark must use UseManualTime);
// the counters give the floor's time per iteration and x_<floor> = subject / floor
// (below 1: the subject is faster than its floor).

#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

namespace bench {

enum class Clock {
    Thread,  // processor time of the calling thread: other load on the core moves it least
    Wall,    // for work that waits on other threads or processes
};

class Paired {
public:
    Paired(benchmark::State& state, const char* floorName, Clock clock = Clock::Thread)
        : mState(state), mCounter(std::string("x_") + floorName), mClock(clock) {}

    // One iteration: floor and subject in turn, the first of them alternating, so that
    // neither always meets the caches the other left.
    template <class Floor, class Subject>
    void run(Floor&& floor, Subject&& subject) {
        double f = 0.0, s = 0.0;
        if (mFloorFirst) {
            f = time(floor);
            s = time(subject);
        } else {
            s = time(subject);
            f = time(floor);
        }
        mFloorFirst = !mFloorFirst;
        mFloor += f;
        mSubject += s;
        mState.SetIterationTime(s);
    }

    // Call once after the loop.
    void report() {
        const double n = double(mState.iterations());
        if (n <= 0 || mFloor <= 0) return;
        mState.counters["floor_us"] = benchmark::Counter(mFloor * 1e6 / n);
        mState.counters[mCounter] = benchmark::Counter(mSubject / mFloor);
    }

private:
    double now() const {
        timespec t{};
        clock_gettime(mClock == Clock::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    template <class F>
    double time(F& f) {
        const double start = now();
        f();
        return now() - start;
    }

    benchmark::State& mState;
    std::string mCounter;
    Clock mClock;
    bool mFloorFirst = true;
    double mFloor = 0.0;
    double mSubject = 0.0;
};

}  // namespace bench
