// Binding file of the reward records scripts hold by checked handle: PlayerRewardItem (one
// prize of a reward or offer), PlayerReward (one reward, its items and checkpoints) and
// RewardForChooseOffer (a choose-one offer of such prizes).

#include <cstdint>

#include "lua/luaHandles.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/script/player_reward_bindings.h"

namespace {

using gameAPI::PlayerReward;
using gameAPI::PlayerRewardItem;

constexpr char kNoText[] = "";

// A field of the item at an index; outside the items, Fallback (what an empty item gives).
template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto itemField = lua::onPart<&PlayerReward::getItem, F, Fallback>;

void describePlayerRewardItem(LuaMethodTable& t) {
    using I = PlayerRewardItem;
    t.add("getRewardItemType", lua::live<I, &I::getType, I::RewardItemType_END>);
    t.add("getCount", lua::live<I, &I::getCount>);
    t.add("getModule", lua::live<I, &I::getModule>);
    t.add("getDronesDuration", lua::live<I, &I::getDronesDuration>);
    t.add("getIsModuleRandom", lua::live<I, &I::isModuleRandom>);
    t.add("getMiniBoostType", lua::live<I, &I::getMiniBoostType, I::kNoMiniBoost.paramType>);
    t.add("getMiniBoostTarget", lua::live<I, &I::getMiniBoostTarget, I::kNoMiniBoost.subType>);
    t.add("getArtifactType", lua::live<I, &I::getArtifactType, I::kNoArtifactType>);
    t.add("getHeroCardType", lua::live<I, &I::getHeroCardType, I::kNoHeroType>);
    t.add("isRandomHeroCard", lua::live<I, &I::isRandomHeroCard>);
    t.add("getHeroCloneType", lua::live<I, &I::getHeroCloneType, I::kNoHeroType>);
    t.add("getArtifactLevel", lua::live<I, &I::getArtifactLevel>);
    t.add("getResourceWSType", lua::live<I, &I::getResourceWSType, I::kNoResourceWSType>);
}

void describePlayerReward(LuaMethodTable& t) {
    using R = PlayerReward;
    using I = PlayerRewardItem;
    t.add("getItemsCount", lua::live<R, &R::getItemsCount>);
    t.add("getItemType", lua::live<R, itemField<&I::getType, I::RewardItemType_END>, I::RewardItemType_END>);
    t.add("getItemPrizeCount", lua::live<R, itemField<&I::getCount>>);
    t.add("getItemResourceWSType",
          lua::live<R, itemField<&I::getResourceWSType, I::kNoResourceWSType>, I::kNoResourceWSType>);
    t.add("getId", lua::live<R, &R::getId>);
    t.add("isCollected", lua::live<R, &R::isClaimed>);
    t.add("getStrongestTopRewardsCount", lua::live<R, &R::getStrongestTopRewardsCount>);
    t.add("getStrongestTopDate", lua::live<R, &R::getStrongestTopDate, kNoText>);
    t.add("getStrongestTopPosition", lua::live<R, &R::getStrongestTopPosition>);
}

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

QUV_LUA_CLASS_WITH(gameAPI::PlayerRewardItem, "PlayerRewardItem", void, describePlayerRewardItem,
                   .goneAnswersFallback = true)
QUV_LUA_CLASS_WITH(gameAPI::PlayerReward, "PlayerReward", void, describePlayerReward, .goneAnswersFallback = true)
QUV_LUA_CLASS(gameAPI::RewardForChooseOffer, "RewardForChooseOffer", void, describeRewardForChooseOffer)

namespace lua_support {

void addPlayerRewardClasses() {
    lua::addClass<gameAPI::PlayerRewardItem>();
    lua::addClass<gameAPI::PlayerReward>();
}

}  // namespace lua_support
