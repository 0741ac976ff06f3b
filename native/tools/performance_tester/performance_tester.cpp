#include "tools/performance_tester/performance_tester.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/config.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "core/random.h"

namespace performance_tester {
namespace {
Settings gSettings;
float gCpuScore = 0.f;
float gMemoryScore = 0.f;
// The device's texture-file extension names the memory bounds.
const char* const kTextureExtension = ".dds";
}  // namespace

void loadSettingsFrom(plist::Elem config) {
    plist::Elem root = config.get("performance_test");
    plist::Elem platform = root.get("win32");
    plist::Elem s = platform ? platform : root;
    gSettings = Settings();
    gSettings.freqMin = s.getByPath("cpu.freqMin").getInt(0);
    gSettings.freqMax = s.getByPath("cpu.freqMax").getInt(0);
    gSettings.timeMsWeak = s.getByPath("cpu.timeMsWeak").getFloat(0.f);
    gSettings.timeMsStrong = s.getByPath("cpu.timeMsStrong").getFloat(0.f);
    gSettings.vectorsCount = s.getByPath("cpu.vectorsCount").getInt(0);
    gSettings.loops = s.getByPath("cpu.loops").getInt(0);
    plist::Elem mem = s.get("memory").get(kTextureExtension);
    gSettings.memoryLimitLow = mem.get("limitLow").getInt(0);
    gSettings.memoryLimitHigh = mem.get("limitHigh").getInt(0);
}

void loadSettings() { loadSettingsFrom(config::get(config::ctConfig)); }
const Settings& getSettings() { return gSettings; }
float getCpuScore() { return gCpuScore; }
float getMemoryScore() { return gMemoryScore; }
void reset() {
    gSettings = Settings();
    gCpuScore = gMemoryScore = 0.f;
}

void testCpu() {
    int32_t mhz = 0;
    const bool haveClock = gPlatformCallbacks.getCpuFrequency && gPlatformCallbacks.getCpuFrequency(&mhz) && mhz > 0;
    if (haveClock && gSettings.freqMin > 0 && gSettings.freqMax > 0) {
        QUV_LOG_INFO("cpu frequency is: '%d'", mhz);
        if (gSettings.freqMax - gSettings.freqMin > 0)
            gCpuScore = float(mhz - gSettings.freqMin) / float(gSettings.freqMax - gSettings.freqMin);
        return;
    }
    const int count = gSettings.vectorsCount > 0 ? gSettings.vectorsCount : 0;
    std::vector<float> xy(size_t(count) * 2);
    const int64_t start = quv_time::getTicks();
    for (int loop = 0; loop < gSettings.loops && count > 0; ++loop) {
        for (int i = 0; i < count; ++i) {
            xy[size_t(i) * 2] = float(quv_random::defaultGenerator().below(32768)) / 32767.f * 1000.f;
            xy[size_t(i) * 2 + 1] = float(quv_random::defaultGenerator().below(32768)) / 32767.f * 1000.f;
        }
        for (int i = 0; i < count; ++i) {
            const float x = xy[size_t(i) * 2], y = xy[size_t(i) * 2 + 1];
            xy[size_t(i) * 2] = std::sqrt(x * x + y * y);
        }
    }
    const double elapsedMs = double(quv_time::ticksToMicroseconds(quv_time::getTicks() - start)) / 1000.0;
    if (gSettings.timeMsWeak - gSettings.timeMsStrong > 0.f)
        gCpuScore = float((gSettings.timeMsWeak - elapsedMs) / (gSettings.timeMsWeak - gSettings.timeMsStrong));
}

void testMemory() {
    const uint32_t kb = gPlatformCallbacks.getTotalMemoryKB ? gPlatformCallbacks.getTotalMemoryKB() : 0;
    const int low = gSettings.memoryLimitLow, high = gSettings.memoryLimitHigh;
    const int range = low < high ? high - low : high;
    gMemoryScore = range <= 0 ? 0.f : float(int64_t(kb / 1024) - low) / float(range);
}

void test() {
    loadSettings();
    testMemory();
    testCpu();
    QUV_LOG_INFO("cpu_score: %f, memory_score: %f\n", double(gCpuScore), double(gMemoryScore));
}

}  // namespace performance_tester
