#pragma once
// The war games side of the test game server: the tournament state the client reads and
// the countdown skip it may buy.
//
//   test::GsTestServer server;
//   test::WarGamesServer wars(server);    // installs its responders on `server`
//   wars.setState(state);                 // what "state" answers
//   ... the client reads the state and skips the countdown ...
//   wars.skips()                          // skips taken
//
// Paths (each with and without a leading "/"):
//   proto_gs_api/pvp_duel_tournament/state            the TournamentPlayerStateInfo set last
//   proto_gs_api/pvp_duel_tournament/skip_countdown   taken only in TOURNAMENT_COUNTDOWN: the
//                                                     state moves to TOURNAMENT_BUFFERING;
//                                                     otherwise refused (success false, 409)
//
// The responders share the server's threads; the state is guarded by one lock. The
// GsTestServer must outlive this object; its reset() removes the responders.

#include <memory>
#include <string>
#include <vector>

#include "pvp_duel_tournament.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

class WarGamesServer {
public:
    static constexpr const char* kStatePath = "proto_gs_api/pvp_duel_tournament/state";
    static constexpr const char* kSkipPath = "proto_gs_api/pvp_duel_tournament/skip_countdown";

    explicit WarGamesServer(GsTestServer& server);

    void setState(const game_logic::pvp_duel_tournament::TournamentPlayerStateInfo& state);
    game_logic::pvp_duel_tournament::TournamentPlayerStateInfo state() const;
    int skips() const;
    int refusedSkips() const;

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
