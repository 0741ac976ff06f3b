#pragma once
// The local server's answers to the ratings, strongest-top and recruiting requests: short
// lists for the rating tables and the top, the player's own card, nothing on the
// recruiting board and no own recruiting request.

#include "tools/gs_server/GsTestServer.h"

namespace local_server {

void answerRatings(test::GsTestServer& server);

}  // namespace local_server
