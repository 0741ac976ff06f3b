#pragma once
// Small services the game code and the scripts share: animation-frame groups built from
// numbered materials, durations written as numbers with unit letters ("1d12h"), the
// game-tools clock, the address of the player's page on the administration site and a
// one-shot flag between two screens. Main thread.

#include <cstdint>
#include <string>

#include "core/containers/simple_string.h"
#include "sources/tools/duration.h"

namespace game_tools {

// The most frames one group holds; a longer range or ping-pong is cut, with a log.
constexpr int32_t kMaxFrames = 1024;
using ErrorText = simple_string<2048>;

// Materials named by `pattern` (a printf text with exactly one integer conversion) from
// `first` (1 when negative) to `last` (1024 when negative; counting down when it lies
// below the start), up to the first missing one; with `pingPong` the frames go back to
// the first again. The frame group's index, or -1; reasons go to `errors` when given.
int32_t _loadAnimFrames(const char* pattern, int32_t first, int32_t last, bool pingPong, ErrorText* errors);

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

// The angle in turns wrapped into [0, 1), times `count`, truncated: 0 to count-1 for a
// positive count.
int32_t rotationToIntRange(float angle, int32_t count);

// Texts are measured in UTF-16 units, at most this many.
constexpr int32_t kMaxTextUnits = 1023;
std::u16string toMeasuredText(const char* utf8);
// Characters a text shows: formatting tags ("<clr:...>", "</clr>", "<sz:", "</sz>",
// "<fnt:", "</fnt>", "<rct:") count nothing, a picture tag ("[img:...]", "[ui:...]") one.
int32_t textLengthWithoutTags(const char* utf8);
// Units of `text` a typewriter shows after `visible` shown characters: the tags before
// the cut come whole. At most the text's length.
int32_t typewriterCut(const std::u16string& text, int32_t visible);
// The address check of the account screens: one "@" not first, a dot after it, no dot
// first, doubled, beside the "@" or in the last two places; letters, digits, "-", "_".
bool emailIsValid(const char* text);

// Services of the platform and the game above the tools; all empty by default (absent).
struct Hooks {
    bool (*isIphoneX)() = nullptr;
    void (*openSubscriptionSettings)() = nullptr;
    // The analytics error report.
    void (*reportError)(const char* category, const char* text) = nullptr;
};
const Hooks& getHooks();
void setHooks(const Hooks& hooks);

void setWantToOpenAttackSpaceMapPopup(bool want);
// The flag, cleared by the reading.
bool getWantToOpenAttackSpaceMapPopup();

}  // namespace game_tools
