// Binding file of the match logs: MatchLog, one recorded match and the requests that recreate the
// units it lost; and MatchLogsHelper, the current base's attack and defence histories and their requests.

#include <cstdint>

#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/match_logs/MatchLogList.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

template <>
inline constexpr auto lua_support::helperPart<lua_support::MatchLogsHelper> =
    &basePart<&gameAPI::BaseContext::getMatchLogList>;

namespace {

using gameAPI::MatchLog;
using gameAPI::MatchLogList;

int32_t setSharingCountdown(MatchLog& log, uint32_t value) {
    log.setSharingCountdown(value);
    return 0;
}

void describeMatchLog(LuaMethodTable& t) {
    using M = MatchLog;
    t.add("isValid", lua::method<M, &M::isValid>);
    t.add("isDeleted", lua::method<M, &M::isDeleted>);
    t.add("sharingCountdown", lua::method<M, &M::sharingCountdown>);
    t.add("setSharingCountdown", lua::method<M, &setSharingCountdown>);
    t.add("getMatchId", lua::method<M, &M::getMatchId>);
    t.add("getTime", lua::method<M, &M::getTime>);
    t.add("getStartTime", lua::method<M, &M::getStartTime>);
    t.add("getAttackerInfoPtr", lua::method<M, &M::getAttackerInfoPtr>);
    t.add("getNumStars", lua::method<M, &M::getNumStars>);
    t.add("getNumTrophies", lua::method<M, &M::getNumTrophies>);
    t.add("getDestroyedPersent", lua::method<M, &M::getDestroyedPersent>);
    t.add("isAttackerWin", lua::method<M, &M::isAttackerWin>);
    t.add("isNew", lua::method<M, &M::isNew>);
    t.add("resetIsNew", lua::method<M, &M::resetIsNew>);
    t.add("getNumSpawnedUnitGroups", lua::method<M, &M::getNumSpawnedUnitGroups>);
    t.add("getSpawnedUnitType", lua::method<M, &M::getSpawnedUnitType>);
    t.add("getSpawnedUnitCount", lua::method<M, &M::getSpawnedUnitCount>);
    t.add("getSpawnedUnitLevel", lua::method<M, &M::getSpawnedUnitLevel>);
    t.add("getNumSavedUnitGroups", lua::method<M, &M::getNumSavedUnitGroups>);
    t.add("getSavedUnitType", lua::method<M, &M::getSavedUnitType>);
    t.add("getSavedUnitCount", lua::method<M, &M::getSavedUnitCount>);
    t.add("getSavedUnitLevel", lua::method<M, &M::getSavedUnitLevel>);
    t.add("getNumUsedTechGroups", lua::method<M, &M::getNumUsedTechGroups>);
    t.add("getUsedTechType", lua::method<M, &M::getUsedTechType>);
    t.add("getUsedTechCount", lua::method<M, &M::getUsedTechCount>);
    t.add("getUsedTechLevel", lua::method<M, &M::getUsedTechLevel>);
    t.add("getNumUsedHeroes", lua::method<M, &M::getNumUsedHeroes>);
    t.add("getUsedHeroType", lua::method<M, &M::getUsedHeroType>);
    t.add("getUsedHeroLevel", lua::method<M, &M::getUsedHeroLevel>);
    t.add("getUsedHeroTimestamp", lua::method<M, &M::getUsedHeroTimestamp>);
    t.add("getGrabResources", lua::method<M, &M::getGrabResources>);
    t.add("getAttackerPlayerID", lua::method<M, &M::getAttackerPlayerID>);
    t.add("getDefenserPlayerID", lua::method<M, &M::getDefenserPlayerID>);
    t.add("getAttackerPlayerName", lua::method<M, &M::getAttackerPlayerName>);
    t.add("getDefenserPlayerName", lua::method<M, &M::getDefenserPlayerName>);
    t.add("getAttackerPlayerGoldNick", lua::method<M, &M::getAttackerPlayerGoldNick>);
    t.add("getDefenserPlayerGoldNick", lua::method<M, &M::getDefenserPlayerGoldNick>);
    t.add("getAttackerPlayerRank", lua::method<M, &M::getAttackerPlayerRank>);
    t.add("getDefenserPlayerRank", lua::method<M, &M::getDefenserPlayerRank>);
    t.add("getAttackerPlayerTrophies", lua::method<M, &M::getAttackerPlayerTrophies>);
    t.add("getDefenserPlayerTrophies", lua::method<M, &M::getDefenserPlayerTrophies>);
    t.add("getAttackerPlayerRating", lua::method<M, &lua_support::ratingOf<&M::getAttackerPlayerRating>>);
    t.add("getDefenserPlayerRating", lua::method<M, &lua_support::ratingOf<&M::getDefenserPlayerRating>>);
    t.add("isRevenge", lua::method<M, &M::isRevenge>);
    t.add("getAttackerCorpID", lua::method<M, &M::getAttackerCorpID>);
    t.add("getAttackerCorpName", lua::method<M, &M::getAttackerCorpName>);
    t.add("getAttackerCorpCrystals", lua::method<M, &M::getAttackerCorpCrystals>);
    t.add("getDefenserCorpID", lua::method<M, &M::getDefenserCorpID>);
    t.add("getDefenserCorpName", lua::method<M, &M::getDefenserCorpName>);
    t.add("getNumRewardModules", lua::method<M, &M::getNumRewardModules>);
    t.add("getRewardModule", lua::method<M, &M::getRewardModule>);
    t.add("getUnitsRecreationCostResourceCount", lua::method<M, &M::getUnitsRecreationCostResourceCount>);
    t.add("getUnitsRecreationCostCrystals", lua::method<M, &M::getUnitsRecreationCostCrystals>);
    t.add("getUnitsRecreationCostCrystalsWithoutDiscount",
          lua::method<M, &M::getUnitsRecreationCostCrystalsWithoutDiscount>);
    t.add("getUnitsRecreationTime", lua::method<M, &M::getUnitsRecreationTime>);
    t.add("getNeedShowAds", lua::method<M, &M::getNeedShowAds>);
    t.add("isBuyer", lua::method<M, &M::isBuyer>);
    t.add("getTechsRecreationCostByResource", lua::method<M, &M::getTechsRecreationCostByResource>);
    t.add("getInfo_unitsRecreationCrystalsDiscountPercent",
          lua::method<M, &M::getInfo_unitsRecreationCrystalsDiscountPercent>);
    t.add("canRecreateUnitsForResource", lua::method<M, &M::canRecreateUnitsForResource>);
    t.add("recreateUnitsForResource", lua::method<M, &M::recreateUnitsForResource>);
    t.add("canRecreateUnits", lua::method<M, &M::canRecreateUnits>);
    t.add("canRecreateUnitsForCrystals", lua::method<M, &M::canRecreateUnitsForCrystals>);
    t.add("recreateUnitsForCrystals", lua::method<M, &M::recreateUnitsForCrystals>);
    t.add("canRecreateUnitsForCorporationCrystals", lua::method<M, &M::canRecreateUnitsForCorporationCrystals>);
    t.add("recreateUnitsForCorporationCrystals", lua::method<M, &M::recreateUnitsForCorporationCrystals>);
    t.add("isCanRecreateUnits", lua::method<M, &M::isCanRecreateUnits>);
    t.add("isSpaceBaseDetected", lua::method<M, &M::isSpaceBaseDetected>);
    t.add("isSpaceAttack", lua::method<M, &M::isSpaceAttack>);
    t.add("getStarBasePower", lua::method<M, &M::getStarBasePower>);
    t.add("getCorpMassacreCredits", lua::method<M, &M::getCorpMassacreCredits>);
    t.add("getPlayerMassacreCredits", lua::method<M, &M::getPlayerMassacreCredits>);
    t.add("getForceVideoId", lua::method<M, &M::getForceVideoId>);
    t.add("getForceVideoCrystals", lua::method<M, &M::getForceVideoCrystals>);
}

void abortCallBack() {
    if (lua_support::helperPart<lua_support::MatchLogsHelper>()) MatchLogList::abortCallBack();
}

void describeMatchLogsHelper(LuaMethodTable& t) {
    using lua_support::onCurrent;
    using H = lua_support::MatchLogsHelper;
    t.add("getNum", onCurrent<H, &MatchLogList::getNum>);
    t.add("getLog", onCurrent<H, &MatchLogList::getLog>);
    t.add("getLastLogIndex", onCurrent<H, &MatchLogList::getLastLogIndex, -1>);
    t.add("getNumNewLogs", onCurrent<H, &MatchLogList::getNumNewLogs>);
    t.add("makeMatchLogsRequest", onCurrent<H, &MatchLogList::makeMatchLogsRequest>);
    t.add("abortCallBack", lua::method<H, &abortCallBack>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::MatchLog, "MatchLog", void, describeMatchLog)
QUV_LUA_CLASS(lua_support::MatchLogsHelper, "MatchLogsHelper", void, describeMatchLogsHelper)
