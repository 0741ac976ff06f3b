#pragma once
// The corporate war side of the test game server.
//
//   test::GsTestServer server;
//   test::CorpWarServer wars(server);      // installs its responders on `server`
//   wars.setState(state);                  // what "war_state" answers
//   ... the client asks ...
//   wars.count(test::CorpWarServer::kWarState), wars.lastRatingCorporation()
//
// Paths (W = "proto_gs_api/corporation_war_v2"):
//   W/start_war    answered with an empty body; counted
//   W/war_state    the CorporationWarState set (or the raw body set instead)
//   W/war_rating   "corporation_id": a text property list naming the corporation and its
//                  place
//
// The responders share the server's threads; everything here is guarded by one lock.
// The GsTestServer must outlive this object; its reset() removes the responders.

#include <memory>
#include <string>
#include <vector>

#include "corporation_war.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

class CorpWarServer {
public:
    static constexpr const char* kStartWar = "proto_gs_api/corporation_war_v2/start_war";
    static constexpr const char* kWarState = "proto_gs_api/corporation_war_v2/war_state";
    static constexpr const char* kWarRating = "proto_gs_api/corporation_war_v2/war_rating";

    explicit CorpWarServer(GsTestServer& server);

    void setState(const game_logic::corporation_war::CorporationWarState& state);
    // The next state answers carry these bytes as they are (a broken answer).
    void setRawState(const std::string& body);
    // The rating answer's place.
    void setRatingPlace(int place);
    // The next rating answers carry these bytes instead of the property list.
    void setRawRating(const std::string& body);

    // Requests served on `path` (one of the three above).
    int count(const std::string& path) const;
    std::string lastRatingCorporation() const;

private:
    struct State;
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
