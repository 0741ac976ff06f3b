// Binding file of PlayerRewardItem: one prize of a reward or offer, by checked handle.

#include <cstdint>

#include "lua/luaHandles.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/script/player_reward_bindings.h"

namespace {

using gameAPI::PlayerRewardItem;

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

}  // namespace

QUV_LUA_CLASS_WITH(gameAPI::PlayerRewardItem, "PlayerRewardItem", void, describePlayerRewardItem,
                   .goneAnswersFallback = true)
