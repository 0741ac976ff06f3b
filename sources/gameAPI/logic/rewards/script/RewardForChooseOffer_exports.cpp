// Binding file of RewardForChooseOffer: a choose-one offer by checked handle.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"
#include "sources/gameAPI/script/player_reward_bindings.h"

namespace {

void describeRewardForChooseOffer(LuaMethodTable& t) {
    using R = gameAPI::RewardForChooseOffer;
    t.add("isActive", lua::method<R, &R::isActive>);
    t.add("isForCrystals", lua::method<R, &R::isForCrystals>);
    t.add("collectReward", lua::method<R, &R::collectReward>);
    t.add("getRewardIndex", lua::method<R, &R::getRewardIndex>);
    t.add("getRewardsCount", lua::method<R, &R::getRewardsCount>);
    t.add("getReward", lua::method<R, &R::getReward>);
    t.add("isCollected", lua::method<R, &R::isCollected>);
    t.add("isAnyCollected", lua::method<R, &R::isAnyCollected>);
    t.add("getCost", lua::method<R, &R::getCost>);
    t.add("getDuration", lua::method<R, &R::getDuration>);
    t.add("getExpiredTimestamp", lua::method<R, &R::getExpiredTimestamp>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::RewardForChooseOffer, "RewardForChooseOffer", void, describeRewardForChooseOffer)
