#pragma once
// The PvP duel side of the test game server: the current duel's state, the search that
// starts one, the history and the clear.
//
//   test::GsTestServer server;
//   test::DuelServer duels(server);        // installs its responders on `server`
//   duels.setState(state);                 // what "state" answers
//   duels.setSearchResult(started);        // what "search" answers (and becomes the state)
//   duels.setHistory(history);
//
// Paths (B = "proto_gs_api/pvp_duel"): B/state, B/search, B/history, B/clear. The clear
// empties the duel (status PVP_DUEL_NONE, no players, no reward) and answers no body.
// `setRawAnswer` makes a path answer given bytes instead, for bodies that do not parse.
//
// The responders share the server's threads; everything here is guarded by one lock. The
// GsTestServer must outlive this object.

#include <memory>
#include <string>
#include <vector>

#include "pvp_duel.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

class DuelServer {
public:
    explicit DuelServer(GsTestServer& server);

    void setState(const game_logic::pvp_duel::DuelStateInfo& state);
    void setSearchResult(const game_logic::pvp_duel::DuelStateInfo& state);
    void setHistory(const game_logic::pvp_duel::DuelHistory& history);
    // "state", "search" or "history" answer these bytes from now on; an empty text returns
    // to the messages.
    void setRawAnswer(const std::string& suffix, const std::string& bytes);
    game_logic::pvp_duel::DuelStateInfo state() const;
    int clears() const;

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
