#pragma once
// Console reporter that adds to each subject run its speed against an anchor run of the
// same program, as a counter (anchor time / subject time: above 1 the subject is faster).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Anchor {
    const char* subject;
    const char* anchor;
    const char* counter;
};

class AnchoredReporter : public benchmark::ConsoleReporter {
public:
    // CPU time moves less than real time under other load; real time suits work that waits.
    AnchoredReporter(std::vector<Anchor> anchors, bool useCpuTime)
        : ConsoleReporter(OO_Tabular), mAnchors(std::move(anchors)), mUseCpuTime(useCpuTime) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> out = runs;
        for (Run& r : out) {
            const std::string name = r.benchmark_name();
            mTimes[name] = mUseCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            for (const Anchor& a : mAnchors) {
                if (name != a.subject || !mTimes.count(a.anchor) || mTimes[name] <= 0) continue;
                r.counters[a.counter] = mTimes[a.anchor] / mTimes[name];
            }
        }
        ConsoleReporter::ReportRuns(out);
    }

private:
    std::vector<Anchor> mAnchors;
    bool mUseCpuTime;
    std::map<std::string, double> mTimes;
};

}  // namespace bench
