#pragma once
// The sides above the model, installed for the holder's life as the root installs them:
//
//     test_support::InstalledRequests<gameAPI::profile::Requests> mRequests;
//     test_support::InstalledSession<StartedSession> mSession;
//     test_support::InstalledSide<RecordingShell, &gameAPI::setAppShell> mShell;

#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/ProfileRequests.h"

namespace test_support {

template <class Side, auto Install>
struct InstalledSide final : Side {
    InstalledSide() { Install(this); }
    ~InstalledSide() override { Install(nullptr); }
};

template <class Side>
using InstalledRequests = InstalledSide<Side, &gameAPI::setProfileRequests>;
template <class Side>
using InstalledSession = InstalledSide<Side, &gameAPI::setGameSession>;

// A game session that runs: the scripts hear of every answer.
struct StartedSession : gameAPI::NullGameSession {
    bool isStarted() override { return true; }
};

}  // namespace test_support
