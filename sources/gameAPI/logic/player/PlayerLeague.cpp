#include "sources/gameAPI/logic/player/PlayerLeague.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "player_info.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

int32_t PlayerLeague::maxLeagueValue() {
    return std::max<int32_t>(minLeagueValue, Building::getMaxLevel(Building::btHeadquarters, false));
}

void PlayerLeague::load(const game_logic::player_info::PlayerInfo& info) {
    // The field is unsigned on the wire; a negative league arrives as a huge number.
    mLeagueId = std::clamp(static_cast<int32_t>(info.league_id()), minLeagueValue, maxLeagueValue());
    const int32_t progress = static_cast<int32_t>(info.league_progress());
    QUV_ASSERT_AS(progress >= 0 && progress <= 100, "mLeagueProgress >= 0 && mLeagueProgress <= 100");
    mLeagueProgress = std::clamp(progress, 0, 100);
    mPlayerSee = !info.league_not_seen();
    if (info.has_last_league_id()) mLastLeagueId = static_cast<int32_t>(info.last_league_id());
}

void PlayerLeague::update(BaseContext* base, int32_t leagueId, int32_t leagueProgress) {
    if (QUV_CHECK_AS(leagueId >= minLeagueValue && leagueId <= maxLeagueValue(),
                     "leagueId >= minLeagueValue && leagueId <= maxLeagueValue") &&
        QUV_CHECK_AS(leagueId >= mLeagueId, "leagueId >= mLeagueId") && leagueId > mLeagueId) {
        mLeagueId = leagueId;
        mPlayerSee = false;
        if (base && base->hasScriptObject()) base->callScript("onChangePlayerLeague");
    }
    if (!QUV_CHECK_AS(leagueProgress >= 0 && leagueProgress <= 100, "leagueProgress >= 0 && leagueProgress <= 100"))
        return;
    mLeagueProgress = leagueProgress;
}

void PlayerLeague::raiseByReward(BaseContext* base) {
    if (mLeagueId >= maxLeagueValue()) return;
    ++mLeagueId;
    mPlayerSee = false;
    ++mLastLeagueId;
    if (base) base->callScript("onChangePlayerLeague");
}

void PlayerLeague::setPlayerSee() {
    mPlayerSee = true;
    actions::own("on_new_league_see", {actions::Param("league_progress", mLeagueProgress)});
}

int32_t PlayerLeague::getInfo_minHQ(int32_t index) {
    const plist::Elem leagues = cfg::get(cfg::docLeagueTournament).get("leagues_info");
    if (!leagues.isContainer() || index < 0 || index >= leagues.getNumElems()) return 0;
    const plist::Elem required = leagues.getAt(index).get("hq_required");
    return required ? required.getInt(0) : 0;
}

}  // namespace gameAPI
