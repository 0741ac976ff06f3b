#pragma once
// Durations written as numbers with unit letters ("1d12h"), read the same by the game
// model's configuration readers and by the scripts. Apart from the rest of the game tools
// so that the model links no graphics for it.

#include <cstdint>

namespace game_tools {

// Seconds of a duration such as "1w2d3h4m5s": units in this order, each letter found in
// lower case first, else upper case; each number is the one the remaining text begins
// with. 0 for a null, empty or unreadable text; at most 31 characters are read (a longer
// text is cut with an assertion).
int32_t parseDuration(const char* text);

}  // namespace game_tools
