#include "tools/gs_server/CorpWarServer.h"

#include <map>
#include <mutex>

namespace test {

struct CorpWarServer::State {
    mutable std::mutex mutex;
    std::string stateBody;
    int ratingPlace = 1;
    bool rawRating = false;
    std::string ratingBody;
    std::map<std::string, int> counts;
    std::string lastRatingCorporation;

    void note(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        ++counts[path];
    }
};

CorpWarServer::CorpWarServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    game_logic::corporation_war::CorporationWarState empty;
    empty.set_status(game_logic::corporation_war::NO_ACTIVE);
    mState->stateBody = empty.SerializePartialAsString();
    // The responders hold the state, so an answer still running outlives this object.
    std::shared_ptr<State> state = mState;
    mSide.answer(kStartWar, [state](const ReceivedRequest&) {
        state->note(kStartWar);
        return Answer{};
    });
    mSide.answer(kWarState, [state](const ReceivedRequest&) {
        state->note(kWarState);
        std::lock_guard<std::mutex> lock(state->mutex);
        return Answer{.body = state->stateBody};
    });
    mSide.answer(kWarRating, [state](const ReceivedRequest& r) {
        state->note(kWarRating);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lastRatingCorporation = r.param("corporation_id");
        if (state->rawRating) return Answer{.body = state->ratingBody};
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>"
            "<key>corporation_id</key><string>" +
            xmlEscaped(state->lastRatingCorporation) + "</string><key>place</key><integer>" +
            std::to_string(state->ratingPlace) + "</integer></dict>\n</plist>\n";
        return Answer{.body = body};
    });
}

void CorpWarServer::setState(const game_logic::corporation_war::CorporationWarState& state) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->stateBody = state.SerializePartialAsString();
}

void CorpWarServer::setRawState(const std::string& body) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->stateBody = body;
}

void CorpWarServer::setRatingPlace(int place) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->ratingPlace = place;
}

void CorpWarServer::setRawRating(const std::string& body) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->rawRating = true;
    mState->ratingBody = body;
}

int CorpWarServer::count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    auto it = mState->counts.find(path);
    return it == mState->counts.end() ? 0 : it->second;
}

std::string CorpWarServer::lastRatingCorporation() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->lastRatingCorporation;
}

}  // namespace test
