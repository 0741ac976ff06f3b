// Binding file of the duels: a player's duel counters, current duel, history and requests
// (DuelInfo), and one duel as the screens read it (DuelState).

#include "sources/gameAPI/script/duel_bindings.h"

namespace {

using gameAPI::DuelInfo;
using gameAPI::DuelState;

void describeDuelInfo(LuaMethodTable& t) {
    using D = DuelInfo;
    t.add("isValid", lua::method<D, &D::isValid>);
    t.add("getRank", lua::method<D, &D::getRank>);
    t.add("getCurrentWins", lua::method<D, &D::getCurrentWins>);
    t.add("getTotalWins", lua::method<D, &D::getTotalWins>);
    t.add("getWinsStreak", lua::method<D, &D::getWinsStreak>);
    t.add("getLosses", lua::method<D, &D::getLosses>);
    t.add("getCurrentDuelState", lua::method<D, &D::getCurrentDuelState>);
    t.add("isHistoryLoaded", lua::method<D, &D::isHistoryLoaded>);
    t.add("getDuelHistoryNum", lua::method<D, &D::getDuelHistoryNum>);
    t.add("getDuelHistory", lua::method<D, &D::getDuelHistory>);
    t.add("requestCurrentDuelState", lua::method<D, &D::requestCurrentDuelState>);
    t.add("requestDuelHistory", lua::method<D, &D::requestDuelHistory>);
    t.add("requestSearch", lua::method<D, &D::requestSearch>);
    t.add("requestClaimReward", lua::method<D, &D::requestClaimReward>);
    t.add("requestClear", lua::method<D, &D::requestClear>);
    t.add("getCurrentDuelStatus", lua::method<D, &D::getCurrentDuelStatus>);
    t.add("getWaitTime", lua::method<D, &D::getWaitTime>);
    t.add("getInfo_minHQLevel", lua::method<D, &D::getInfo_minHQLevel>);
}

template <auto Field>
constexpr auto configReward = lua::forward<&DuelState::getConfigReward, lua::field<Field>>;
template <auto Field>
constexpr auto realReward = lua::forward<&DuelState::getRealReward, lua::field<Field>>;

void describeDuelState(LuaMethodTable& t) {
    using S = DuelState;
    t.add("isValid", lua::method<S, &S::isValid>);
    t.add("getStatus", lua::method<S, &S::getStatus>);
    t.add("getRank", lua::method<S, &S::getRank>);
    t.add("getFinishTimestamp", lua::method<S, &S::getFinishTimestamp>);
    t.add("getPlayersNum", lua::method<S, &S::getPlayersNum>);
    t.add("getPlayerId", lua::method<S, &S::getPlayerId>);
    t.add("getPlayerName", lua::method<S, &S::getPlayerName>);
    t.add("getPlayerCorporationId", lua::method<S, &S::getPlayerCorporationId>);
    t.add("getPlayerCorporationName", lua::method<S, &S::getPlayerCorporationName>);
    t.add("getPlayerCountry", lua::method<S, &S::getPlayerCountry>);
    t.add("getPlayerFinishTimestamp", lua::method<S, &S::getPlayerFinishTimestamp>);
    t.add("getPlayerDestroyPercent", lua::method<S, &S::getPlayerDestroyPercent>);
    t.add("getPlayerIsWinner", lua::method<S, &S::getPlayerIsWinner>);
    t.add("getPlayerIsLooser", lua::method<S, &S::getPlayerIsLooser>);
    t.add("getPlayerGoldNick", lua::method<S, &S::getPlayerGoldNick>);
    t.add("getPlayerOpponentWins", lua::method<S, &S::getPlayerOpponentWins>);
    t.add("getPlayerWins", lua::method<S, &S::getPlayerWins>);
    t.add("getPlayerLosses", lua::method<S, &S::getPlayerLosses>);
    t.add("getPlayerStreak", lua::method<S, &S::getPlayerStreak>);
    t.add("getPlayerMatchId", lua::method<S, &S::getPlayerMatchId>);
    t.add("getWinToNextLevel", lua::method<S, &S::getWinToNextLevel>);
    t.add("getUpdatePeriodState", lua::method<S, &S::getUpdatePeriodState>);
    t.add("getConfigReward_RedCredits", lua::method<S, configReward<&S::Reward::redCredits>>);
    t.add("getConfigReward_Crystals", lua::method<S, configReward<&S::Reward::crystals>>);
    t.add("getConfigReward_Antimatter", lua::method<S, configReward<&S::Reward::antimatter>>);
    t.add("getConfigReward_IsModule", lua::method<S, configReward<&S::Reward::isModule>>);
    t.add("getConfigReward_ModuleTier", lua::method<S, configReward<&S::Reward::moduleTier>>);
    t.add("getConfigReward_Medals", lua::method<S, configReward<&S::Reward::medals>>);
    t.add("getRealReward_MiniBoostType", lua::method<S, realReward<&S::Reward::miniBoostType>>);
    t.add("getRealReward_MiniBoostTarget", lua::method<S, realReward<&S::Reward::miniBoostTarget>>);
    t.add("getRealReward_RedCredits", lua::method<S, realReward<&S::Reward::redCredits>>);
    t.add("getRealReward_DuelTickets", lua::method<S, realReward<&S::Reward::duelTickets>>);
    t.add("getRealReward_Crystals", lua::method<S, realReward<&S::Reward::crystals>>);
    t.add("getRealReward_Antimatter", lua::method<S, realReward<&S::Reward::antimatter>>);
    t.add("getRealReward_Speedup", lua::method<S, realReward<&S::Reward::speedup>>);
    t.add("getRealReward_IsModule", lua::method<S, realReward<&S::Reward::isModule>>);
    t.add("getRealReward_ModuleType", lua::method<S, realReward<&S::Reward::moduleType>>);
    t.add("getRealReward_ModuleTier", lua::method<S, realReward<&S::Reward::moduleTier>>);
    t.add("getRealReward_ModuleLevel", lua::method<S, realReward<&S::Reward::moduleLevel>>);
    t.add("getRealReward_Medals", lua::method<S, realReward<&S::Reward::medals>>);
    t.add("getRealReward_ResourceType", lua::method<S, realReward<&S::Reward::resourceType>>);
    t.add("getRealReward_ResourceCount", lua::method<S, realReward<&S::Reward::resourceCount>>);
    t.add("getRequiredUnitsNum", lua::method<S, &S::getRequiredUnitsNum>);
    t.add("getRequiredUnitType", lua::method<S, &S::getRequiredUnitType>);
    t.add("getRequiredUnitLevel", lua::method<S, &S::getRequiredUnitLevel>);
    t.add("isFake", lua::method<S, &S::isFake>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::DuelInfo, "DuelInfo", void, describeDuelInfo)
QUV_LUA_CLASS(gameAPI::DuelState, "DuelState", void, describeDuelState)
