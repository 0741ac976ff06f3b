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
//
// Paths are "proto_gs_api/<segment>/<operation>"; the segments are the kinds' own
// ("special_offer", "special_offer_discount", "special_offer_fortune",
// "special_offer_monetizer", "special_offer_buildings", "special_offer_discount_v2").
// Unset paths answer success with an empty body. The answers live in the GsTestServer,
// whose reset() forgets them.

#include <string>
#include <vector>

#include "tools/gs_server/GsTestServer.h"

namespace test {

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

    // The requests received so far whose path ends in "/<operation>", in order.
    std::vector<ReceivedRequest> requests(const std::string& operation) const;
    int count(const std::string& operation) const { return static_cast<int>(requests(operation).size()); }

private:
    GsTestServer& mServer;
};

}  // namespace test
