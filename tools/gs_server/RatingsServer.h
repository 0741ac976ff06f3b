#pragma once
// The ratings side of the test game server: the rating tables, the corporation league,
// the strongest top and the recruiting board on their paths, and the strongest top's
// "clear_top_duel_state" actions the client sends in its batches.
//
//   test::GsTestServer server;
//   test::RatingsServer ratings(server);      // every path answers "nothing new"
//   ratings.setBody(RatingsServer::kGlobal, body);
//   ... the client asks ...
//   ratings.requests(RatingsServer::kBoard)   // the parameters of each board request
//   ratings.clearDuelStates()                 // "clear_top_duel_state" actions received
//
// A failure on command goes through the server's own pushBehaviour. The GsTestServer must
// outlive this object.

#include <string>
#include <utility>
#include <vector>

#include "tools/gs_server/GsTestServer.h"

namespace test {

class RatingsServer {
public:
    static constexpr const char* kProfile = "proto_gs_api/ratings_v2/player_profile";
    static constexpr const char* kGlobal = "proto_gs_api/ratings_v2/global_ratings";
    static constexpr const char* kCountry = "proto_gs_api/ratings_v2/country_ratings";
    static constexpr const char* kCorporations = "proto_gs_api/ratings_v2/corporations_ratings";
    static constexpr const char* kLeague = "proto_gs_api/corporation_league/rating";
    static constexpr const char* kTopList = "proto_gs_api/strongest_top/list";
    static constexpr const char* kDuelState = "proto_gs_api/strongest_top/get_state";
    static constexpr const char* kOwnRequest = "proto_gs_api/recruiting/request/state";
    static constexpr const char* kAccept = "proto_gs_api/recruiting/request/accept";
    static constexpr const char* kSeeExpired = "proto_gs_api/recruiting/request/set_player_see_expired";
    static constexpr const char* kBoard = "proto_gs_api/recruiting/board/state";
    static constexpr const char* kPurchase = "proto_gs_api/recruiting/board/purchase";
    static constexpr const char* kPaths[] = {kProfile,   kGlobal,     kCountry, kCorporations, kLeague, kTopList,
                                             kDuelState, kOwnRequest, kAccept,  kSeeExpired,   kBoard,  kPurchase};

    explicit RatingsServer(GsTestServer& server);
    RatingsServer(const RatingsServer&) = delete;
    RatingsServer& operator=(const RatingsServer&) = delete;

    // What `path` answers from now on (a serialised answer message).
    void setBody(const std::string& path, const std::string& body);

    using Params = std::vector<std::pair<std::string, std::string>>;
    // The parameters of every request received on `path`, in order.
    std::vector<Params> requests(const std::string& path) const;
    // The "clear_top_duel_state" actions received in the action batches.
    int clearDuelStates() const;

private:
    GsTestServer& mServer;
};

}  // namespace test
