// Binding file of CorporationCrystalsShop: the corporation crystal packs.

#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/corporation_bindings.h"

namespace {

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

QUV_LUA_CLASS(lua_support::CorporationCrystalsShop, "CorporationCrystalsShop", void, describeCorporationCrystalsShop)
