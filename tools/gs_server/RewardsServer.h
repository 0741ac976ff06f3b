#pragma once
// The rewards side of the test game server: the events rewards the client fetches by
// event type, and the claims it sends in its action batches.
//
//   test::GsTestServer server;
//   test::RewardsServer rewards(server);   // installs its responders on `server`
//   rewards.setRewards(14, list);          // what "player_rewards" answers for event type 14
//   ... the client fetches and claims ...
//   rewards.claims()                       // reward ids of the "claim_reward" actions, in order
//
// Paths:
//   proto_gs_api/star_base/rewards/player_rewards   "event_type": 4 bytes, least significant
//       first; answers the PlayerRewards set for that type (none set: an empty list). A
//       missing or malformed "event_type" is refused (success false, code 400).
//   proto_gs_api/star_base/owner/apply_actions      answered with success; each
//       "claim_reward" is recorded and marks the rewards of its "reward_id" claimed in every
//       list, so the next fetch shows them claimed.
//
// setRawBody makes the list answers carry the given bytes instead (a body that does not
// parse). The responders share the server's threads; everything here is guarded by one
// lock. The GsTestServer must outlive this object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rewards.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

class RewardsServer {
public:
    static constexpr const char* kListPath = "proto_gs_api/star_base/rewards/player_rewards";
    static constexpr const char* kActionsPath = "proto_gs_api/star_base/owner/apply_actions";

    explicit RewardsServer(GsTestServer& server);

    void setRewards(int32_t eventType, const game_logic::rewards::PlayerRewards& rewards);
    // Bytes served in place of every list; nullopt serves the lists again.
    void setRawBody(std::optional<std::string> body);

    // The event types of the list requests served, in order.
    std::vector<int32_t> requestedTypes() const;
    // The "reward_id" of every "claim_reward" received, in order.
    std::vector<int32_t> claims() const;
    // Why requests were refused or actions did not read; empty for a client that behaves.
    std::vector<std::string> problems() const;

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
