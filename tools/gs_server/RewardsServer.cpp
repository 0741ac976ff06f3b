#include "tools/gs_server/RewardsServer.h"

#include <map>
#include <mutex>
#include <utility>

#include "user_actions.pb.h"

namespace test {

namespace rw = game_logic::rewards;

namespace {

Answer refusal(const std::string& message) {
    return Answer{.success = false, .errorCode = 400, .errorTitle = "bad request", .errorMessage = message};
}

// The 4 bytes of a 32-bit value, least significant first; nullopt (with the reason) otherwise.
std::optional<int32_t> int32Param(const ReceivedRequest& r, const char* key, std::string& problem) {
    const std::string* v = r.find(key);
    if (!v) {
        problem = std::string("'") + key + "' is missing";
        return std::nullopt;
    }
    if (v->size() != 4) {
        problem = std::string("'") + key + "' has " + std::to_string(v->size()) + " bytes, not 4";
        return std::nullopt;
    }
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>((*v)[static_cast<size_t>(i)]);
    return static_cast<int32_t>(bits);
}

}  // namespace

struct RewardsServer::State {
    mutable std::mutex mutex;
    std::map<int32_t, rw::PlayerRewards> lists;
    std::optional<std::string> raw;
    std::vector<int32_t> requested;
    std::vector<int32_t> claims;
    std::vector<std::string> problems;

    Answer list(const ReceivedRequest& r) {
        std::string problem;
        const std::optional<int32_t> type = int32Param(r, "event_type", problem);
        std::lock_guard<std::mutex> lock(mutex);
        if (!type) {
            problems.push_back(problem);
            return refusal(problem);
        }
        requested.push_back(*type);
        if (raw) return Answer{.body = *raw};
        const auto it = lists.find(*type);
        return Answer{.body = it == lists.end() ? std::string() : it->second.SerializeAsString()};
    }

    Answer actions(const ReceivedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        forEachAction(
            r,
            [this](const game_logic::user_actions::StarBaseUserAction& action) {
                if (action.name() == "claim_reward") claim(action);
            },
            &problems);
        return {};
    }

    void claim(const game_logic::user_actions::StarBaseUserAction& action) {
        for (const auto& arg : action.args()) {
            if (arg.name() != "reward_id") continue;
            if (!arg.has_int_value()) {
                problems.push_back("'claim_reward' with a \"reward_id\" that is no integer");
                return;
            }
            const int32_t id = arg.int_value();
            claims.push_back(id);
            for (auto& [type, list] : lists)
                for (rw::PlayerReward& reward : *list.mutable_rewards())
                    if (static_cast<int32_t>(reward.id()) == id) reward.set_is_claimed(true);
            return;
        }
        problems.push_back("'claim_reward' without its \"reward_id\"");
    }
};

RewardsServer::RewardsServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    // The responders hold the state, so an answer still running outlives this object safely.
    std::shared_ptr<State> state = mState;
    mSide.answer(kListPath, [state](const ReceivedRequest& r) { return state->list(r); });
    mSide.answer(kActionsPath, [state](const ReceivedRequest& r) { return state->actions(r); });
}

void RewardsServer::setRewards(int32_t eventType, const rw::PlayerRewards& rewards) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->lists[eventType] = rewards;
}

void RewardsServer::setRawBody(std::optional<std::string> body) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->raw = std::move(body);
}

std::vector<int32_t> RewardsServer::requestedTypes() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->requested;
}

std::vector<int32_t> RewardsServer::claims() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->claims;
}

std::vector<std::string> RewardsServer::problems() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->problems;
}

}  // namespace test
