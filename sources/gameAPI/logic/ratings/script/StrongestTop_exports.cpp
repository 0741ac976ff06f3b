// The strongestTop_ globals: the list and duel-state requests and views, the reward and the credits per place.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/logic/ratings/script/rating_requests.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace {
namespace top_rq = lua_support::strongest_top_requests;
}

void lua_support::addStrongestTopGlobals() {
    lua::addFunction<"strongestTop_requestList", &top_rq::requestList>();
    lua::addFunction<"strongestTop_requestDuelState", &top_rq::requestDuelState>();
    lua::addFunction<"strongestTop_clearDuelResult", &top_rq::clearDuelResult>();
    lua::addFunction<"strongestTop_getRewardCreditsCount", &gameAPI::strongest_top::getRewardCreditsCount>();
    lua::addFunction<"strongestTop_getListData", &top_rq::listData>();
    lua::addFunction<"strongestTop_getDuelStateData", &top_rq::duelStateData>();
    lua::addFunction<"strongestTop_getReward", &top_rq::reward>();
    lua::addFunction<"strongestTop_requestClaimReward", &top_rq::claimReward>();
}
