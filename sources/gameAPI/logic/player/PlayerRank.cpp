#include "sources/gameAPI/logic/player/PlayerRank.h"

#include <cstdio>

#include "ratings.pb.h"
#include "sources/gameAPI/logic/ProfileRequests.h"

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
    profileRequests().setChatStatus("goldName", mIsGold ? "true" : "");
    char place[8];
    std::snprintf(place, sizeof place, "%d", mStrongestTopPlace);
    profileRequests().setChatStatus("strongestTopPlace", place);
}

}  // namespace gameAPI
