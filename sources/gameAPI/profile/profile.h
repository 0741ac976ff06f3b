#pragma once
// The profile module's start and stop, which the game root runs at every game restart:
// the game-API request queue (32 requests, 45 s, 4 attempts, one at a time in the order
// they were made) that the user-action batches share with the game's other requests,
// and update queue 10 ("VARY_GAME_API_QUEUE"), where the action send timer and the star
// base run about once a second. Main thread.

namespace gameAPI::profile {

void init();
// Stops the user-action queue, which sends what is pending. A queue that still carries
// requests is kept for the next start, so that those actions reach the server before
// anything the next session asks.
void shutdown();
bool isInited();

}  // namespace gameAPI::profile
