#include "tools/gs_server/EventServer.h"

#include <mutex>
#include <set>

#include "user_actions.pb.h"

namespace test {

namespace {

const std::set<std::string>& eventActions() {
    static const std::set<std::string> names{
        "do_autoattack",         "show_finish_window_see", "clear_mission_notifications",
        "exchange_event_points", "mission_player_see",     "claim_reward_by_index"};
    return names;
}

}  // namespace

struct EventServer::State {
    mutable std::mutex mutex;
    std::vector<Action> actions;
    std::vector<std::string> problems;

    Answer batch(const ReceivedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        forEachAction(
            r,
            [this](const game_logic::user_actions::StarBaseUserAction& record) {
                if (eventActions().count(record.name())) take(record);
            },
            &problems);
        return {};
    }

    void take(const game_logic::user_actions::StarBaseUserAction& record) {
        Action action{record.name(), {}};
        for (const auto& arg : record.args()) {
            if (!arg.has_int_value()) {
                problems.push_back("'" + record.name() + "' with a \"" + arg.name() + "\" that is no integer");
                continue;
            }
            action.ints[arg.name()] = arg.int_value();
        }
        const bool wantsIndex = record.name() == "claim_reward_by_index";
        if (wantsIndex != (action.ints.count("reward_index") == 1) || action.ints.size() != (wantsIndex ? 1u : 0u))
            problems.push_back("'" + record.name() + "' with arguments it does not take or without its own");
        actions.push_back(std::move(action));
    }
};

EventServer::EventServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    // The responder holds the state, so an answer still running outlives this object safely.
    std::shared_ptr<State> state = mState;
    mSide.answer(kActionsPath, [state](const ReceivedRequest& r) { return state->batch(r); });
}

std::vector<EventServer::Action> EventServer::actions() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->actions;
}

std::vector<std::string> EventServer::problems() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->problems;
}

}  // namespace test
