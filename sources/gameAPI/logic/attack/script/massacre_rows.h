#pragma once
// The script rows both massacres share, in the runs that stand between each one's own
// rows, and their helper class's rows on the massacre's document.

#include <cstdint>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/attack/Massacres.h"

namespace lua_support::massacre_rows {

template <class M>
void addWarStart(LuaMethodTable& t) {
    t.add("getStatus", lua::method<M, &M::getStatus>);
    t.add("canJoinWar", lua::method<M, &M::canJoinWar>);
    t.add("getCantJoinTimer", lua::method<M, &M::getCantJoinTimer>);
    t.add("getLastWarResultsCount", lua::method<M, &M::getLastWarResultsCount>);
    t.add("getLastWarResult", lua::method<M, &M::getLastWarResult>);
    t.add("requestStartWar", lua::method<M, &M::requestStartWar>);
    t.add("requestWarStatus", lua::method<M, &M::requestWarStatus>);
}

template <class M>
void addBases(LuaMethodTable& t) {
    t.add("selectBaseForAttack", lua::method<M, &M::selectBaseForAttack>);
    t.add("selectedBase", lua::method<M, &M::selectedBase>);
    t.add("getDestroyPercent", lua::method<M, &M::getDestroyPercent>);
    t.add("getTotalDestroyPercent", lua::method<M, &M::getTotalDestroyPercent>);
    t.add("getFinishTime", lua::method<M, &M::getFinishTime>);
    t.add("getPrevReward", lua::method<M, &M::getPrevReward>);
    t.add("getMaxReward", lua::method<M, &M::getMaxReward>);
    t.add("getBaseNumber", lua::method<M, &M::getBaseNumber>);
}

template <class M>
void addCredits(LuaMethodTable& t) {
    t.add("getCurrentBlueCredits", lua::method<M, &M::getCurrentBlueCredits>);
    t.add("getResetProgressRemainedTime", lua::method<M, &M::getResetProgressRemainedTime>);
}

template <class M>
int32_t configRewardBonus(int32_t place) {
    return gameAPI::massacreRewardBonusPercent(M::configRewardBonus(place));
}

template <class M, class H>
void describeHelper(LuaMethodTable& t) {
    t.add("config_rewardBonus", lua::method<H, &configRewardBonus<M>>);
    t.add("getInfo_minHQLevel", lua::method<H, &M::getInfo_minHQLevel>);
}

}  // namespace lua_support::massacre_rows
