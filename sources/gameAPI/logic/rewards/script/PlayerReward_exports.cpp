// Binding file of PlayerReward: one reward record by checked handle, its items and checkpoints.

#include <cstdint>

#include "lua/luaHandles.h"
#include "sources/gameAPI/script/player_reward_bindings.h"

namespace {

using gameAPI::PlayerReward;
using gameAPI::PlayerRewardItem;

constexpr char kNoText[] = "";

// A field of the item at an index; outside the items, the empty item's.
template <auto F>
auto itemField(const PlayerReward& reward, int32_t index) {
    return (reward.getItemOrDefault(index).*F)();
}

void describePlayerReward(LuaMethodTable& t) {
    using R = PlayerReward;
    using I = PlayerRewardItem;
    t.add("getItemsCount", lua::live<R, &R::getItemsCount>);
    t.add("getItemType", lua::live<R, &itemField<&I::getType>, I::RewardItemType_END>);
    t.add("getItemPrizeCount", lua::live<R, &itemField<&I::getCount>>);
    t.add("getItemResourceWSType", lua::live<R, &itemField<&I::getResourceWSType>, I::kNoResourceWSType>);
    t.add("getId", lua::live<R, &R::getId>);
    t.add("isCollected", lua::live<R, &R::isClaimed>);
    t.add("getStrongestTopRewardsCount", lua::live<R, &R::getStrongestTopRewardsCount>);
    t.add("getStrongestTopDate", lua::live<R, &R::getStrongestTopDate, kNoText>);
    t.add("getStrongestTopPosition", lua::live<R, &R::getStrongestTopPosition>);
}

}  // namespace

QUV_LUA_CLASS_WITH(gameAPI::PlayerReward, "PlayerReward", void, describePlayerReward, .goneAnswersFallback = true)

namespace lua_support {

void addPlayerRewardClasses() {
    lua::addClass<gameAPI::PlayerRewardItem>();
    lua::addClass<gameAPI::PlayerReward>();
}

}  // namespace lua_support
