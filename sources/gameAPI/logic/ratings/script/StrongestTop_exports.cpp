// The strongestTop_ globals: the list and duel-state requests and views, the reward and the credits per place.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/view_row.h"

namespace {

namespace st = gameAPI::strongest_top;
using plist_lua::ModelView;
using lua_support::viewRow;

struct TopViews {
    ModelView list{ModelView::kStable};
    ModelView duel{ModelView::kStable};
};

}  // namespace

void lua_support::addStrongestTopGlobals() {
    lua::addFunction<"strongestTop_requestList", &st::requestList>();
    lua::addFunction<"strongestTop_requestDuelState", &st::requestDuelState>();
    lua::addFunction<"strongestTop_clearDuelResult", &st::clearDuelResult>();
    lua::addFunction<"strongestTop_getRewardCreditsCount", &st::getRewardCreditsCount>();
    lua::addFunction<"strongestTop_getListData", &viewRow<&TopViews::list, &st::fillList>>();
    lua::addFunction<"strongestTop_getDuelStateData", &viewRow<&TopViews::duel, &st::fillDuelState>>();
    lua::addFunction<"strongestTop_getReward", &st::getReward>();
    lua::addFunction<"strongestTop_requestClaimReward", &st::claimReward>();
}

void lua_support::stopStrongestTop() {
    st::cancelRequests();
    TopViews& v = gameAPI::moduleState<TopViews>();
    v.list.clear();
    v.duel.clear();
    st::reset();
}
