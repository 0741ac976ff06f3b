// Binding file of DuelState: one duel as the screens read it (status, players, the
// configured and the received reward, the required units). Every method is a getter.

#include <cstdint>

#include "sources/tools/lua_support/duel_bindings.h"

namespace {

using gameAPI::DuelState;

#define DUEL_REWARD_GETTER(name, reward, field) \
    auto name(DuelState& s) { return s.reward().field; }
DUEL_REWARD_GETTER(configRedCredits, getConfigReward, redCredits)
DUEL_REWARD_GETTER(configCrystals, getConfigReward, crystals)
DUEL_REWARD_GETTER(configAntimatter, getConfigReward, antimatter)
DUEL_REWARD_GETTER(configIsModule, getConfigReward, isModule)
DUEL_REWARD_GETTER(configModuleTier, getConfigReward, moduleTier)
DUEL_REWARD_GETTER(configMedals, getConfigReward, medals)
DUEL_REWARD_GETTER(realMiniBoostType, getRealReward, miniBoostType)
DUEL_REWARD_GETTER(realMiniBoostTarget, getRealReward, miniBoostTarget)
DUEL_REWARD_GETTER(realRedCredits, getRealReward, redCredits)
DUEL_REWARD_GETTER(realDuelTickets, getRealReward, duelTickets)
DUEL_REWARD_GETTER(realCrystals, getRealReward, crystals)
DUEL_REWARD_GETTER(realAntimatter, getRealReward, antimatter)
DUEL_REWARD_GETTER(realSpeedup, getRealReward, speedup)
DUEL_REWARD_GETTER(realIsModule, getRealReward, isModule)
DUEL_REWARD_GETTER(realModuleType, getRealReward, moduleType)
DUEL_REWARD_GETTER(realModuleTier, getRealReward, moduleTier)
DUEL_REWARD_GETTER(realModuleLevel, getRealReward, moduleLevel)
DUEL_REWARD_GETTER(realMedals, getRealReward, medals)
DUEL_REWARD_GETTER(realResourceType, getRealReward, resourceType)
DUEL_REWARD_GETTER(realResourceCount, getRealReward, resourceCount)
#undef DUEL_REWARD_GETTER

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
    t.add("getConfigReward_RedCredits", lua::method<S, &configRedCredits>);
    t.add("getConfigReward_Crystals", lua::method<S, &configCrystals>);
    t.add("getConfigReward_Antimatter", lua::method<S, &configAntimatter>);
    t.add("getConfigReward_IsModule", lua::method<S, &configIsModule>);
    t.add("getConfigReward_ModuleTier", lua::method<S, &configModuleTier>);
    t.add("getConfigReward_Medals", lua::method<S, &configMedals>);
    t.add("getRealReward_MiniBoostType", lua::method<S, &realMiniBoostType>);
    t.add("getRealReward_MiniBoostTarget", lua::method<S, &realMiniBoostTarget>);
    t.add("getRealReward_RedCredits", lua::method<S, &realRedCredits>);
    t.add("getRealReward_DuelTickets", lua::method<S, &realDuelTickets>);
    t.add("getRealReward_Crystals", lua::method<S, &realCrystals>);
    t.add("getRealReward_Antimatter", lua::method<S, &realAntimatter>);
    t.add("getRealReward_Speedup", lua::method<S, &realSpeedup>);
    t.add("getRealReward_IsModule", lua::method<S, &realIsModule>);
    t.add("getRealReward_ModuleType", lua::method<S, &realModuleType>);
    t.add("getRealReward_ModuleTier", lua::method<S, &realModuleTier>);
    t.add("getRealReward_ModuleLevel", lua::method<S, &realModuleLevel>);
    t.add("getRealReward_Medals", lua::method<S, &realMedals>);
    t.add("getRealReward_ResourceType", lua::method<S, &realResourceType>);
    t.add("getRealReward_ResourceCount", lua::method<S, &realResourceCount>);
    t.add("getRequiredUnitsNum", lua::method<S, &S::getRequiredUnitsNum>);
    t.add("getRequiredUnitType", lua::method<S, &S::getRequiredUnitType>);
    t.add("getRequiredUnitLevel", lua::method<S, &S::getRequiredUnitLevel>);
    t.add("isFake", lua::method<S, &S::isFake>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::DuelState, "DuelState", void, describeDuelState)

namespace lua_support {
void addDuelStateClass() { lua::addClass<gameAPI::DuelState>(); }
}  // namespace lua_support
