#include "media/sound/AppActive.h"

#include <atomic>

#include "core/event.h"

namespace {
std::atomic<bool> gActive{true};
std::atomic<bool> gTracking{false};

void onActivation(uint8_t id, void*) {
    if (id == EVENT_APP_ACTIVATED) gActive = true;
    if (id == EVENT_APP_DEACTIVATED) gActive = false;
}
}  // namespace

namespace media {
bool isAppActive() { return gActive; }
void _setAppActive(bool active) { gActive = active; }
void trackAppActivity() {
    if (gTracking.exchange(true)) return;
    EventManager::instance()->registerCallback(EVENT_APP_ACTIVATED, onActivation, false);
    EventManager::instance()->registerCallback(EVENT_APP_DEACTIVATED, onActivation, false);
}
}  // namespace media
