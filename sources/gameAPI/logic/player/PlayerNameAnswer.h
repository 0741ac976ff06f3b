#pragma once
// Payload of event 135, the rename answer: 0 done, 1, 2 and 4 for the server's refusals
// 555400, 555405 and 555406, 3 for anything else; the name only when done. The profile
// module posts it, the player's record hears it.

#include <cstdint>

namespace gameAPI {

struct PlayerNameAnswer {
    int32_t result = 3;
    const char* name = "";
};

}  // namespace gameAPI
