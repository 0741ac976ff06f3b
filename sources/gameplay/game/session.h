#pragma once
// What the game session shares with the scripts' star-base requests: its listening for the
// arrival of a star base (event 130), which starts the session, and the loading time-out
// flag of a slow attack scene. Main thread.

#include <cstdint>

#include "core/event.h"

namespace game {

// The session's handler of event 130; null until the session installs it.
void setStarBaseArrivalHandler(event::Callback handler);
// Registers the handler for event 130 at the head of its listeners (once), or takes it back.
void listenForStarBase();
void stopListeningForStarBase();
bool isListeningForStarBase();

// An attack scene took longer than the loading time limit: the next attack request says so.
void setLoadingTimedOut(bool timedOut);
bool isLoadingTimedOut();

}  // namespace game
