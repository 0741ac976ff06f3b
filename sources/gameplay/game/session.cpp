#include "sources/gameplay/game/session.h"

namespace game {
namespace {

event::Callback gArrivalHandler = nullptr;
bool gListening = false;
bool gLoadingTimedOut = false;

}  // namespace

void setStarBaseArrivalHandler(event::Callback handler) {
    const bool listening = gListening;
    stopListeningForStarBase();
    gArrivalHandler = handler;
    if (listening) listenForStarBase();
}

void listenForStarBase() {
    if (!gArrivalHandler) return;
    EventManager* events = EventManager::instance();
    // Once: a second request before the base arrives must not start the session twice.
    events->unregisterListener(EVENT_STAR_BASE_READY, nullptr, gArrivalHandler);
    events->registerCallback(EVENT_STAR_BASE_READY, gArrivalHandler, false);
    gListening = true;
}

void stopListeningForStarBase() {
    if (gArrivalHandler) EventManager::instance()->unregisterListener(EVENT_STAR_BASE_READY, nullptr, gArrivalHandler);
    gListening = false;
}

bool isListeningForStarBase() { return gListening; }

void setLoadingTimedOut(bool timedOut) { gLoadingTimedOut = timedOut; }
bool isLoadingTimedOut() { return gLoadingTimedOut; }

}  // namespace game
