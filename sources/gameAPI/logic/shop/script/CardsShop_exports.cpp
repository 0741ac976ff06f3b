// Binding files of the card and credit shops and their helpers.

#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"
#include "sources/gameAPI/script/base_part.h"

namespace lua_support {
struct CardsShopHelper {};
struct CreditsShopHelper {};
}  // namespace lua_support

namespace {

using gameAPI::CardsShop;
using gameAPI::CreditsShop;

void describeCardsShopHelper(LuaMethodTable& t) {
    using H = lua_support::CardsShopHelper;
    t.add("getCardsShopHelper", lua::method<H, &lua_support::basePart<&gameAPI::BaseContext::getCardsShop>>);
}

void describeCardsShop(LuaMethodTable& t) {
    using C = CardsShop;
    t.add("getPackTypeName", lua::method<C, &C::getPackTypeName>);
    t.add("getNeedHQLevel", lua::method<C, &C::getNeedHQLevel>);
    t.add("getResultPrice", lua::method<C, &C::getPackPrice>);
    t.add("canBuyPack", lua::method<C, &C::canBuyPack>);
    t.add("buyPack", lua::method<C, &C::buyPack>);
    t.add("lastBoughtCardsCount", lua::method<C, &C::lastBoughtCardsCount>);
    t.add("lastBoughtCardType", lua::method<C, &C::lastBoughtCardType>);
    t.add("lastBoughtCardAmount", lua::method<C, &C::lastBoughtCardAmount>);
    t.add("lastBoughtSafesCount", lua::method<C, &C::lastBoughtSafesCount>);
    t.add("lastBoughtCardsCountInSafe", lua::method<C, &C::lastBoughtCardsCountInSafe>);
    t.add("lastBoughtCardTypeInSafe", lua::method<C, &C::lastBoughtCardTypeInSafe>);
    t.add("lastBoughtCardAmountInSafe", lua::method<C, &C::lastBoughtCardAmountInSafe>);
}

void describeCreditsShopHelper(LuaMethodTable& t) {
    using H = lua_support::CreditsShopHelper;
    t.add("getCreditsShopHelper", lua::method<H, &lua_support::basePart<&gameAPI::BaseContext::getCreditsShop>>);
}

void describeCreditsShop(LuaMethodTable& t) {
    using C = CreditsShop;
    t.add("getCount", lua::method<C, &C::getCount>);
    t.add("getCrystalsCost", lua::method<C, &C::getCrystalsCost>);
    t.add("buy", lua::method<C, &C::buy>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::CardsShopHelper, "CardsShopHelper", void, describeCardsShopHelper)
QUV_LUA_CLASS(gameAPI::CardsShop, "CardsShop", void, describeCardsShop)
QUV_LUA_CLASS(lua_support::CreditsShopHelper, "CreditsShopHelper", void, describeCreditsShopHelper)
QUV_LUA_CLASS(gameAPI::CreditsShop, "CreditsShop", void, describeCreditsShop)

void lua_support::addCardsShopClasses() {
    lua::addClass<CardsShopHelper>();
    lua::addClass<gameAPI::CardsShop>();
    lua::addClass<CreditsShopHelper>();
    lua::addClass<gameAPI::CreditsShop>();
}
