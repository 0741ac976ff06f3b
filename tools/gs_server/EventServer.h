#pragma once
// The periodical event side of the test game server: the event's user actions in the
// client's action batches, recorded in order with their arguments.
//
//   test::GsTestServer server;
//   test::EventServer event(server);   // answers the action batches on `server`
//   ... the client plays the event ...
//   event.actions()                    // {"claim_reward_by_index", {{"reward_index", 2}}}, ...
//
// Paths:
//   proto_gs_api/star_base/owner/apply_actions   answered with success; each of
//       "do_autoattack", "show_finish_window_see", "clear_mission_notifications",
//       "exchange_event_points", "mission_player_see" and "claim_reward_by_index" is
//       recorded. "claim_reward_by_index" needs an integer "reward_index" and the others
//       take no argument; anything else is listed in problems().
//
// The responder shares the server's threads; everything here is guarded by one lock. The
// GsTestServer must outlive this object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/gs_server/GsTestServer.h"

namespace test {

class EventServer {
public:
    static constexpr const char* kActionsPath = "proto_gs_api/star_base/owner/apply_actions";

    struct Action {
        std::string name;
        std::map<std::string, int32_t> ints;
        bool operator==(const Action&) const = default;
    };

    explicit EventServer(GsTestServer& server);

    // The event's actions received, in order.
    std::vector<Action> actions() const;
    // Actions of the event that came malformed; empty for a client that behaves.
    std::vector<std::string> problems() const;

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
