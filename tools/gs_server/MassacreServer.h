#pragma once
// The massacre side of the test game server: the corporation massacre and the player
// massacre of the server's one player.
//
//   test::GsTestServer server;
//   test::MassacreServer massacres(server);     // installs its responders on `server`
//   massacres.setCorpState(state);              // what the next answers carry
//   ... the client asks ...
//
// Paths (C = "proto_gs_api/corporation_massacre", P = "proto_gs_api/massacre"):
//   C/start_massacre, P/start_massacre   starts the massacre (status ACTIVE) and answers
//                                        the whole state
//   C/massacre_state, P/massacre_state   "reset_progress": 4 bytes, 1 or 0, least
//                                        significant first; 1 sets the reached destroy
//                                        percent and credits back to 0; answers the state
//   C/massacre_rating                    "corporation_id": answers a property list
//                                        {"corporation_id": the id, "places": [...]}
//
// A request whose "reset_progress" is missing or not 4 bytes holding 0 or 1 is refused
// (success false, code 400). setRawBody makes the next answers of a kind carry the given
// bytes instead (a body that does not parse). The GsTestServer must outlive this object.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corp_massacre.pb.h"
#include "massacre.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

class MassacreServer {
public:
    explicit MassacreServer(GsTestServer& server);

    void setCorpState(const game_logic::corp_massacre::CorporationMassacreState& state);
    void setPlayerState(const game_logic::massacre::MassacreState& state);
    // Bytes served in place of the state of that kind; nullopt serves the state again.
    void setCorpRawBody(std::optional<std::string> body);
    void setPlayerRawBody(std::optional<std::string> body);
    // The places the rating answer lists (corporation names).
    void setRatingPlaces(std::vector<std::string> places);

    game_logic::corp_massacre::CorporationMassacreState corpState() const;
    game_logic::massacre::MassacreState playerState() const;

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
