#include "tools/gs_server/DuelServer.h"

#include <map>
#include <mutex>

namespace test {

namespace pv = game_logic::pvp_duel;

namespace {

constexpr const char* kDuelBase = "proto_gs_api/pvp_duel";

// A duel with nothing in it still needs its configuration to parse.
pv::DuelStateInfo emptyState() {
    pv::DuelStateInfo s;
    s.set_status(pv::PVP_DUEL_NONE);
    auto* config = s.mutable_config();
    config->set_win_to_next_level(0);
    config->set_value_5(0);
    config->set_update_period_state(0);
    return s;
}

}  // namespace

struct DuelServer::State {
    std::mutex mutex;
    pv::DuelStateInfo state = emptyState();
    bool hasSearchResult = false;
    pv::DuelStateInfo searchResult;
    pv::DuelHistory history;
    std::map<std::string, std::string> raw;
    int clears = 0;

    Answer serialized(const std::string& suffix, const google::protobuf::MessageLite& message) {
        auto it = raw.find(suffix);
        if (it != raw.end()) return Answer{.body = it->second};
        return Answer{.body = message.SerializePartialAsString()};
    }
    Answer answer(const std::string& suffix) {
        std::lock_guard<std::mutex> lock(mutex);
        if (suffix == "state") return serialized(suffix, state);
        if (suffix == "search") {
            if (hasSearchResult) state = searchResult;
            return serialized(suffix, state);
        }
        if (suffix == "history") return serialized(suffix, history);
        ++clears;
        state = emptyState();
        return Answer{};
    }
};

DuelServer::DuelServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    // The responders hold the state, so an answer still running outlives this object safely.
    std::shared_ptr<State> state = mState;
    for (const char* suffix : {"state", "search", "history", "clear"}) {
        const std::string path = std::string(kDuelBase) + "/" + suffix;
        const std::string name = suffix;
        mSide.answer(path, [state, name](const ReceivedRequest&) { return state->answer(name); });
    }
}

void DuelServer::setState(const pv::DuelStateInfo& state) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->state = state;
}

void DuelServer::setSearchResult(const pv::DuelStateInfo& state) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->searchResult = state;
    mState->hasSearchResult = true;
}

void DuelServer::setHistory(const pv::DuelHistory& history) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->history = history;
}

void DuelServer::setRawAnswer(const std::string& suffix, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    if (bytes.empty())
        mState->raw.erase(suffix);
    else
        mState->raw[suffix] = bytes;
}

pv::DuelStateInfo DuelServer::state() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->state;
}

int DuelServer::clears() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->clears;
}

}  // namespace test
