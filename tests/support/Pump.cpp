#include "tests/support/Pump.h"

#include <thread>

#include "core/Vary.h"
#include "core/task.h"

namespace test {

bool pumpUntil(const std::function<bool()>& done, const PumpSettings& settings) {
    for (int step = 0; step < settings.maxSteps; ++step) {
        if (settings.frame) settings.frame();
        else if (gDefaultManager) gDefaultManager->update(settings.frameSeconds);
        else task::update();
        if (done()) return true;
        if (settings.pauseMs > 0) task::sleep(settings.pauseMs);
        else std::this_thread::yield();
    }
    return false;
}

}  // namespace test
