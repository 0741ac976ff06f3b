#pragma once
// The daily side of the test game server: the calendar of daily rewards and the daily
// missions the client asks for anew, and the daily actions its batches carry.
//
//   test::GsTestServer server;
//   test::DailyProgressServer daily(server);   // installs its responders on `server`
//   daily.setCalendar(calendar);               // what "update_daily_rewards" answers
//   daily.setMissions(missions);               // what "update_missions" answers
//   ... the client plays ...
//   daily.actions()                            // the daily actions received, in order
//
// Paths (with or without the leading '/'):
//   proto_gs_api/star_base/owner/update_daily_rewards   the DailyRewards set (none: an empty
//       body, which does not parse: the calendar's reset time is required)
//   proto_gs_api/star_base/owner/update_missions        the Missions set (none: no levels)
// setRawBody makes both carry the given bytes instead. The actions are read from the
// server's record of "apply_actions" batches, so another side may answer those. The
// responders share the server's threads; the state is guarded by one lock. The
// GsTestServer must outlive this object.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daily_rewards.pb.h"
#include "missions.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

class DailyProgressServer {
public:
    static constexpr const char* kDailyRewardsPath = "proto_gs_api/star_base/owner/update_daily_rewards";
    static constexpr const char* kMissionsPath = "proto_gs_api/star_base/owner/update_missions";

    explicit DailyProgressServer(GsTestServer& server);

    void setCalendar(const game_logic::daily_rewards::DailyRewards& calendar);
    void setMissions(const game_logic::missions::Missions& missions);
    void setRawBody(std::optional<std::string> body);

    int calendarRequests() const;
    int missionsRequests() const;

    struct Action {
        std::string name;
        // The integer arguments by name.
        std::vector<std::pair<std::string, int32_t>> ints;
    };
    // The daily and event actions of every batch received so far, in order.
    std::vector<Action> actions() const;
    // The names the actions() record keeps.
    static bool isDailyAction(const std::string& name);

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
