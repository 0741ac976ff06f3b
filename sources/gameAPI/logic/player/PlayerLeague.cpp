#include "sources/gameAPI/logic/player/PlayerLeague.h"

#include "core/prerequisites.h"
#include "player_info.pb.h"
#include "sources/gameAPI/logic/buildings/Building.h"

namespace gameAPI {

void PlayerLeague::load(const game_logic::player_info::PlayerInfo& info) {
    int32_t maxLeague = Building::getMaxLevel(Building::btHeadquarters, false);
    if (maxLeague < 0) maxLeague = 0;
    mLeagueId = static_cast<int32_t>(info.league_id());
    if (mLeagueId > maxLeague) mLeagueId = maxLeague;
    mLeagueProgress = static_cast<int32_t>(info.league_progress());
    if (!QUV_CHECK_AS(mLeagueProgress <= 100, "mLeagueProgress >= 0 && mLeagueProgress <= 100")) {
        mLeagueProgress = 100;
    }
    mPlayerSee = !info.league_not_seen();
    if (info.has_last_league_id()) mLastLeagueId = static_cast<int32_t>(info.last_league_id());
}

}  // namespace gameAPI
