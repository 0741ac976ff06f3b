// Binding file of the corporation: the player's corporation record, the war rewards of its
// document, and the corporation crystal packs it sells.

#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/corporation_bindings.h"

namespace {

void describeCorporationInfo(LuaMethodTable& t) {
    using C = gameAPI::CorporationInfo;
    t.add("getId", lua::method<C, &C::getId>);
    t.add("getName", lua::method<C, &C::getName>);
    t.add("getLevel", lua::method<C, &C::getLevel>);
    t.add("getExp", lua::method<C, &C::getExp>);
    t.add("getTrophies", lua::method<C, &C::getTrophies>);
    t.add("getPlayerPosition", lua::method<C, &C::getPlayerPosition>);
    t.add("setExp", lua::method<C, &C::setExp>);
    t.add("setId", lua::method<C, &C::setId>);
    t.add("setName", lua::method<C, &C::setName>);
    t.add("setLevel", lua::method<C, &C::setLevel>);
    t.add("setTrophies", lua::method<C, &C::setTrophies>);
    t.add("setPlayerPosition", lua::method<C, &C::setPlayerPosition>);
    t.add("getPlayerCapacityBonus", lua::method<C, &C::getPlayerCapacityBonus>);
    t.add("getTimeToNextRequestTroopsAvailable", lua::method<C, &C::getTimeToNextRequestTroopsAvailable>);
    t.add("updateTimeToNextRequestTroopsFromString", lua::method<C, &C::updateTimeToNextRequestTroopsFromString>);
    t.add("setIsInWar", lua::method<C, &C::setIsInWar>);
    t.add("setCorporationWarpoints", lua::method<C, &C::setCorporationWarpoints>);
    t.add("setCorporationCrystals", lua::method<C, &C::setCorporationCrystals>);
    t.add("addCorporationCrystals", lua::method<C, &C::addCorporationCrystals>);
    t.add("getCorporationCrystals", lua::method<C, &C::getCorporationCrystals>);
    t.add("getInfo_warRewardType", lua::method<C, &C::getInfo_warRewardType>);
    t.add("getInfo_warGroupReward", lua::method<C, &C::getWarGroupReward>);
    t.add("getInfo_warGroupSize", lua::method<C, &C::getWarGroupSize>);
}

constexpr auto currentCorporation = &lua_support::basePart<lua::nonConst<>(&gameAPI::BaseContext::getCorporationInfo)>;

void describeCorporationCrystalsShop(LuaMethodTable& t) {
    using S = lua_support::CorporationCrystalsShop;
    using C = gameAPI::CorporationInfo;
    t.add("getPacksCount", lua::method<S, &C::getPacksCount>);
    t.add("getPackName", lua::method<S, &C::getPackName>);
    t.add("getPackCost", lua::method<S, &C::getPackCost>);
    t.add("getPackAmount", lua::method<S, &C::getPackAmount>);
    t.add("getPackFreeAmount", lua::method<S, &C::getPackFreeAmount>);
    t.add("canBuyPack", lua::method<S, lua::onFound<currentCorporation, &C::canBuyCorporationCrystalsPack, false>>);
    t.add("buyPack", lua::method<S, lua::onFound<currentCorporation, &C::buyCorporationCrystalsPack, false>>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::CorporationInfo, "CorporationInfo", void, describeCorporationInfo)
QUV_LUA_CLASS(lua_support::CorporationCrystalsShop, "CorporationCrystalsShop", void, describeCorporationCrystalsShop)
