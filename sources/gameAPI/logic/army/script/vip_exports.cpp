// Binding file of Vip: the player's VIP level, experience and reward, and the "vip" document.

#include "sources/gameAPI/script/vip_bindings.h"

namespace {

void describeVip(LuaMethodTable& t) {
    using V = gameAPI::Vip;
    t.add("getLevel", lua::method<V, &V::getLevel>);
    t.add("getExp", lua::method<V, &V::getExp>);
    t.add("getExpToNextLevel", lua::method<V, &V::getExpToNextLevel>);
    t.add("canCollectLevelUpReward", lua::method<V, &V::canCollectLevelUpReward>);
    t.add("collectLevelUpReward", lua::method<V, &V::collectLevelUpReward>);
    t.add("getEarnedRewardInCrystals", lua::method<V, &V::getEarnedCrystals>);
    t.add("getEarnedRewardInResourceWS", lua::method<V, &V::getEarnedResourceWS>);
    t.add("getAbilityTypeName", lua::method<V, &V::getBonusName>);
    t.add("getInfo_maxLevel", lua::method<V, &V::getInfo_maxLevel>);
    t.add("getInfo_expForLevel", lua::method<V, &V::getInfo_expForLevel>);
    t.add("getInfo_abilityValue", lua::method<V, &V::getInfo_abilityValue>);
    t.add("getInfo_abilityMinLevel", lua::method<V, &V::getInfo_abilityMinLevel>);
    t.add("getInfo_levelUpRewardInCrystals", lua::method<V, &V::getInfo_levelUpRewardInCrystals>);
    t.add("getInfo_levelUpRewardInResourceWS", lua::method<V, &V::getInfo_levelUpRewardInResourceWS>);
    t.add("getInfo_expForPurchase", lua::method<V, &V::getInfo_expForPurchase>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Vip, "Vip", void, describeVip)
