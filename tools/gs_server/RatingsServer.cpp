#include "tools/gs_server/RatingsServer.h"

#include "user_actions.pb.h"

namespace test {

RatingsServer::RatingsServer(GsTestServer& server) : mServer(server) {
    for (const char* path : kPaths) mServer.setAnswer(path, {.body = ""});
}

void RatingsServer::setBody(const std::string& path, const std::string& body) {
    mServer.setAnswer(path, {.body = body});
}

std::vector<RatingsServer::Params> RatingsServer::requests(const std::string& path) const {
    std::vector<Params> out;
    for (const ReceivedRequest& r : mServer.received())
        if (r.path == path) out.push_back(r.params);
    return out;
}

int RatingsServer::clearDuelStates() const {
    int n = 0;
    for (const ReceivedRequest& r : mServer.received()) {
        if (!r.valid || r.repeated || !ActionLedger::isActionsPath(r.path)) continue;
        forEachAction(r, [&n](const game_logic::user_actions::StarBaseUserAction& action) {
            n += action.name() == "clear_top_duel_state";
        });
    }
    return n;
}

}  // namespace test
