#pragma once
// The special-offer side of the test game server: what each offer kind's paths answer
// and what the client asked of them.
//
//   test::GsTestServer server;
//   test::SpecialOffersServer offers(server);
//   offers.setMessage("special_offer_discount", "get_current", discount);  // a message answer
//   offers.setBody("special_offer", "get_crystals_price", plistText);     // raw bytes
//   offers.setFailed("special_offer", "apply_offer");                     // success=false
//   ... the client plays ...
//   offers.requests("apply_offer")                                        // what was asked
//   offers.answerKind("special_offer", current, applied);                 // a whole kind at once
//
// Paths are "proto_gs_api/<segment>/<operation>"; the segments are the kinds' own
// ("special_offer", "special_offer_discount", "special_offer_fortune",
// "special_offer_monetizer", "special_offer_buildings", "special_offer_discount_v2").
// Unset paths answer success with an empty body. The answers live in the GsTestServer,
// whose reset() forgets them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "special_offers.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

// A picture of an offer message: `url` as the first of the HD and of the SD pictures, in
// the format its extension names.
game_logic::special_offers::ResourceUrl offerPicture(const std::string& url);
// The answer of "get_crystals_price": a text property list with "crystals_price".
std::string crystalsPricePlist(uint32_t crystals);

class SpecialOffersServer {
public:
    explicit SpecialOffersServer(GsTestServer& server) : mServer(server) {}

    static std::string path(const std::string& segment, const std::string& operation);
    void setBody(const std::string& segment, const std::string& operation, const std::string& body);
    template <class Message>
    void setMessage(const std::string& segment, const std::string& operation, const Message& message) {
        setBody(segment, operation, message.SerializePartialAsString());
    }
    void setFailed(const std::string& segment, const std::string& operation);
    // Answers every operation of one kind as a server keeping one offer would:
    // "get_current" with `current`, "apply_offer" with `applied` (serialised SyncActions),
    // "set_current_player_see" with what `seen` makes of each request (`current` when
    // empty), and the start, cancel and seen notices with success.
    void answerKind(const std::string& segment, const std::string& current, const std::string& applied,
                    std::function<std::string()> seen = {});

    // The requests received so far whose path ends in "/<operation>", in order.
    std::vector<ReceivedRequest> requests(const std::string& operation) const;
    int count(const std::string& operation) const { return static_cast<int>(requests(operation).size()); }

private:
    GsTestServer& mServer;
};

}  // namespace test
