#pragma once
// The sides above the model, installed for the holder's life as the root installs them:
//
//     test_support::InstalledRequests<gameAPI::profile::Requests> mRequests;
//     test_support::InstalledSession<StartedSession> mSession;

#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/ProfileRequests.h"

namespace test_support {

template <class Side>
struct InstalledRequests final : Side {
    InstalledRequests() { gameAPI::setProfileRequests(this); }
    ~InstalledRequests() override { gameAPI::setProfileRequests(nullptr); }
};

template <class Side>
struct InstalledSession final : Side {
    InstalledSession() { gameAPI::setGameSession(this); }
    ~InstalledSession() override { gameAPI::setGameSession(nullptr); }
};

// A game session that runs: the scripts hear of every answer.
struct StartedSession : gameAPI::NullGameSession {
    bool isStarted() override { return true; }
};

}  // namespace test_support
