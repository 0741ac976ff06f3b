// Binding file of DuelInfo: a player's duel counters, current duel, history and requests.

#include "sources/gameAPI/script/duel_bindings.h"

namespace {

using gameAPI::DuelInfo;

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

}  // namespace

QUV_LUA_CLASS(gameAPI::DuelInfo, "DuelInfo", void, describeDuelInfo)
