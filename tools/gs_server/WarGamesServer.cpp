#include "tools/gs_server/WarGamesServer.h"

#include <mutex>

namespace test {

namespace tour = game_logic::pvp_duel_tournament;

struct WarGamesServer::State {
    mutable std::mutex lock;
    tour::TournamentPlayerStateInfo state;
    int skips = 0;
    int refused = 0;
};

WarGamesServer::WarGamesServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    std::weak_ptr<State> weak = mState;
    const Responder answerState = [weak](const ReceivedRequest&) {
        auto s = weak.lock();
        if (!s) return Answer{.success = false, .errorCode = 500, .errorTitle = "gone"};
        std::lock_guard<std::mutex> guard(s->lock);
        return Answer{.body = s->state.SerializeAsString()};
    };
    const Responder answerSkip = [weak](const ReceivedRequest&) {
        auto s = weak.lock();
        if (!s) return Answer{.success = false, .errorCode = 500, .errorTitle = "gone"};
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->state.status() != tour::TOURNAMENT_COUNTDOWN) {
            ++s->refused;
            return Answer{.success = false,
                          .errorCode = 409,
                          .errorTitle = "not in countdown",
                          .errorMessage = "the tournament is not counting down"};
        }
        ++s->skips;
        s->state.set_status(tour::TOURNAMENT_BUFFERING);
        return Answer{.body = ""};
    };
    mSide.answer(kStatePath, answerState);
    mSide.answer(kSkipPath, answerSkip);
}

void WarGamesServer::setState(const tour::TournamentPlayerStateInfo& state) {
    std::lock_guard<std::mutex> guard(mState->lock);
    mState->state = state;
}

tour::TournamentPlayerStateInfo WarGamesServer::state() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->state;
}

int WarGamesServer::skips() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->skips;
}

int WarGamesServer::refusedSkips() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->refused;
}

}  // namespace test
