#pragma once
// The strongest top: the server's list of the strongest players with the player's place
// in it, the duel between top players, the reward the list answer carries and the
// credits the configuration gives for a place. Process-wide, with the list and duel-state
// requests: a start refused answers false; a completed answer calls the base script's
// handler without arguments, a failed one is only logged. Main thread.

#include <cstdint>
#include <map>
#include <vector>

#include "core/plist/plist.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"

namespace gameAPI {
class BaseContext;
}

namespace gameAPI::strongest_top {

struct DuelPlayer {
    ratings::PlayerRatingsInfo info;
    int32_t destroyPercent = 0;
    bool isWinner = false;
    int32_t matchId = 0;
    int32_t matchDuration = 0;
    bool isAttacker = false;
};

struct DuelState {
    int32_t status = 0;
    int32_t finishTimestamp = 0;
    int32_t cooldownTimestamp = 0;
    std::vector<DuelPlayer> players;
};

struct Data {
    std::vector<ratings::PlayerRatingsInfo> list;
    int32_t ownIndex = -1;
    DuelState duel;
    PlayerReward reward;
    std::map<int32_t, int32_t> rewardTable;  // first place -> credits
};
Data& data();

// A new request replaces the one of its kind in flight.
bool requestList();
bool requestDuelState();
// Cancels both requests in flight; their answers are ignored.
void cancelRequests();
// Queues the clearing of the duel's result, on the own base only. Always true.
bool clearDuelResult();
// The reward the last list answer carried; claiming it grants it to the current base.
PlayerReward* getReward();
void claimReward();

// A completed list answer: the duel state, the list with the own place (`ownId` from the
// current base, may be empty) and the reward (loaded with `base`). False, data untouched,
// when the body does not parse.
bool applyList(const void* body, uint32_t size, const char* ownId, BaseContext* base);
// A completed duel-state answer.
bool applyDuelState(const void* body, uint32_t size);

// The credits of the greatest configured first place not above `place`; 0 below them all.
int32_t getRewardCreditsCount(int32_t place);

void fillList(plist::Elem root);
void fillDuelState(plist::Elem root);

// Everything back to the start, except the reward table.
void reset();

}  // namespace gameAPI::strongest_top
