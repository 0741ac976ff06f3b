#pragma once
// The profile module's request state, shared by the star-base requests and the requests
// on the base shown. Private to the module.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "sources/gameAPI/profile/profile.h"

struct GSRequest;

namespace gameAPI::profile {

struct ModuleState {
    simple_string<256> requestBaseUrl;
    GSRequest* starBaseRequest = nullptr;
    GSRequest* searchRequest = nullptr;
    GSRequest* attackRequest = nullptr;
    GSRequest* setNameRequest = nullptr;
    // The query session of the attack answer that built the current base.
    simple_string<256> querySession;
    bool reinforcementRequested = false;
    bool freshSearch = true;
    int32_t devStarPort = -1;
    int32_t spaceShuttle = -1;
    int32_t selectedStarPort = -1;
    // The war or massacre target base the scripts asked for (-1 none).
    int32_t warStarBaseId = -1;
    AttackMarks marks;
};

ModuleState& state();

}  // namespace gameAPI::profile
