#include "tools/gs_server/DailyProgressServer.h"

#include <mutex>
#include <utility>

#include "user_actions.pb.h"

namespace test {

struct DailyProgressServer::State {
    mutable std::mutex mutex;
    std::optional<game_logic::daily_rewards::DailyRewards> calendar;
    game_logic::missions::Missions missions;
    std::optional<std::string> raw;
    int calendarRequests = 0;
    int missionsRequests = 0;

    Answer answerCalendar() {
        std::lock_guard<std::mutex> lock(mutex);
        ++calendarRequests;
        if (raw) return Answer{.body = *raw};
        return Answer{.body = calendar ? calendar->SerializeAsString() : std::string()};
    }
    Answer answerMissions() {
        std::lock_guard<std::mutex> lock(mutex);
        ++missionsRequests;
        if (raw) return Answer{.body = *raw};
        return Answer{.body = missions.SerializeAsString()};
    }
};

DailyProgressServer::DailyProgressServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    // The responders hold the state, so an answer still running outlives this object safely.
    std::shared_ptr<State> state = mState;
    mSide.answer(kDailyRewardsPath, [state](const ReceivedRequest&) { return state->answerCalendar(); });
    mSide.answer(kMissionsPath, [state](const ReceivedRequest&) { return state->answerMissions(); });
}

void DailyProgressServer::setCalendar(const game_logic::daily_rewards::DailyRewards& calendar) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->calendar = calendar;
}

void DailyProgressServer::setMissions(const game_logic::missions::Missions& missions) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->missions = missions;
}

void DailyProgressServer::setRawBody(std::optional<std::string> body) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->raw = std::move(body);
}

int DailyProgressServer::calendarRequests() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->calendarRequests;
}

int DailyProgressServer::missionsRequests() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->missionsRequests;
}

bool DailyProgressServer::isDailyAction(const std::string& name) {
    for (const char* n : {"claim_daily_reward", "update_daily_rewards", "mission_claim_reward", "mission_skip",
                          "mission_player_see", "do_autoattack", "show_finish_window_see",
                          "clear_mission_notifications", "exchange_event_points", "claim_reward_by_index"})
        if (name == n) return true;
    return false;
}

std::vector<DailyProgressServer::Action> DailyProgressServer::actions() const {
    std::vector<Action> out;
    for (const ReceivedRequest& r : mSide.server().received()) {
        if (!ActionLedger::isActionsPath(r.path)) continue;
        forEachAction(r, [&out](const game_logic::user_actions::StarBaseUserAction& action) {
            if (!isDailyAction(action.name())) return;
            Action a{action.name(), {}};
            for (const auto& arg : action.args())
                if (arg.has_int_value()) a.ints.emplace_back(arg.name(), arg.int_value());
            out.push_back(std::move(a));
        });
    }
    return out;
}

}  // namespace test
