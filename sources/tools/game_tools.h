#pragma once
// Small services the game code and the scripts share: animation-frame groups built from
// numbered materials, durations written as numbers with unit letters ("1d12h"), the
// game-tools clock, the address of the player's page on the administration site and a
// one-shot flag between two screens. Main thread.

#include <cstdint>

#include "core/containers/simple_string.h"

namespace game_tools {

// The most frames one group holds; a longer range or ping-pong is cut, with a log.
constexpr int32_t kMaxFrames = 1024;
using ErrorText = simple_string<2048>;

// Materials named by `pattern` (a printf text with exactly one integer conversion) from
// `first` (1 when negative) to `last` (1024 when negative; counting down when it lies
// below the start), up to the first missing one; with `pingPong` the frames go back to
// the first again. The frame group's index, or -1; reasons go to `errors` when given.
int32_t _loadAnimFrames(const char* pattern, int32_t first, int32_t last, bool pingPong, ErrorText* errors);

// Seconds of a duration such as "1w2d3h4m5s" (units in this order, either case); 0 for
// a null, empty or unreadable text.
int32_t parseDuration(const char* text);

// The player's page on the administration site of the server in use.
simple_string<512> getPlayerInfoURL();

// Where a production game server's players are administered.
struct Settings {
    simple_string<512> productionServer;
    simple_string<512> adminSite;
};
// Defaults, then the environment's KORVESSA_ADMIN_URL for the administration site.
const Settings& getSettings();
void setSettings(const Settings& settings);

// The game-tools clock: seconds of game time, advanced by update queue 16 from the game
// session's start (which resets it) to its end.
void startClock();
void stopClock();
double getClock();

void setWantToOpenAttackSpaceMapPopup(bool want);
// The flag, cleared by the reading.
bool getWantToOpenAttackSpaceMapPopup();

}  // namespace game_tools
