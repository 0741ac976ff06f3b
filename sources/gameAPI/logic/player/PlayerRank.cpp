#include "sources/gameAPI/logic/player/PlayerRank.h"

#include <cstdio>

#include "network/chat/chat.h"
#include "ratings.pb.h"

namespace gameAPI {

void PlayerRank::load(const game_logic::ratings::PlayerRating& rating, int32_t tutorialUnlockState) {
    // The server's rank codes are 10, 20, ... 200.
    mCurrentRank = static_cast<int32_t>(rating.current_rank()) / 10 - 1;
    mIsGold = rating.is_gold();
    mMedals = rating.medals();
    mStrongestTopPlace = static_cast<int32_t>(rating.strongest_top_position());
    mStrongestTopCountryPlace = static_cast<int32_t>(rating.strongest_top_country_position());
    mIsTutor = tutorialUnlockState == 2;
    mIsTutorComplete = tutorialUnlockState == 3;
}

void PlayerRank::publishPresence() const {
    chat::setStatusParam("goldName", mIsGold ? "true" : "");
    char place[8];
    std::snprintf(place, sizeof place, "%d", mStrongestTopPlace);
    chat::setStatusParam("strongestTopPlace", place);
}

}  // namespace gameAPI
