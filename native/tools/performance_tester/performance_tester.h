#pragma once
// Device rating at start: a memory score from the installed memory and a processor score
// from the clock or a timed floating-point workload, scaled between configured bounds.

#include "core/plist/plist.h"

namespace performance_tester {

struct Settings {
    int freqMin = 0, freqMax = 0;
    float timeMsWeak = 0.f, timeMsStrong = 0.f;
    int vectorsCount = 0, loops = 0;
    int memoryLimitLow = 0, memoryLimitHigh = 0;
};

// From the "config" document ("performance_test"."win32", else "performance_test").
void loadSettings();
// From a given configuration root (the same keys).
void loadSettingsFrom(plist::Elem config);
const Settings& getSettings();
void testCpu();
// Memory score from the installed memory and the loaded bounds.
void testMemory();
void test();
float getCpuScore();
float getMemoryScore();
void reset();

}  // namespace performance_tester
