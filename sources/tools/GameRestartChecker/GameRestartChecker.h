#pragma once
// A player who leaves the game in the background for long comes back to stale data: the
// checker measures how long the application was away and, past the configured time
// ("network.starbase_lifetime_in_bg", 5 s without it) or when the clock went back, restarts
// the game once the resource loader and the content downloads are idle. The restart caller
// is the update-queue object that other modules add for a restart at the next frame in
// which the application is active. Both end in the game root's restart, which the root
// installs. Main thread.

#include <cstdint>

#include "core/Vary.h"

namespace GameRestartChecker {

// The local calendar clock in whole seconds; null takes the real one. Tests install their own.
void setClock(int64_t (*localSeconds)());
// The game root's restart step, and running it.
void setRestartHandler(void (*restart)());
void runRestartStep();

// The game root's start-up and shutdown: the values, the handler in update queue 9 and the
// handler of event 1 (the application became active).
void start();
void stop();
// One update; from queue 9, and with 0 when the application became active.
void updateHandler(float dt);
// Set by the game root when the application went to the background where a restart is allowed.
void setWentToBackground(bool went);
// The player was active now (a scene's objects were made): the time away counts from here.
void markActivity();
bool isRestartPending();
int32_t getThreshold();

// The fresh-start flag: raised at start and before each restart, taken over and cleared
// by the next star base.
bool takeFreshStart();
bool isFreshStart();

}  // namespace GameRestartChecker

namespace game_tools {

// Restarts the game on its first update in which the application is active, then leaves
// its queue and frees itself; until then it waits, saying so in the log. Made with new.
class GameRestartCaller : public Vary {
public:
    bool update(float dt) override;
    void onRemovedFromQueue() override;
};

}  // namespace game_tools
