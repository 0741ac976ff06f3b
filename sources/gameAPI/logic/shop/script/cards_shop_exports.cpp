// What scripts see of the cards: the resourceWS_ globals, the catalogue of the resources
// without storage that the cards are, and the card and credit shops with their helpers.

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"
#include "sources/gameAPI/script/base_part.h"

namespace lua_support {
struct CardsShopHelper {};
struct CreditsShopHelper {};
}  // namespace lua_support

namespace {

using R = gameAPI::ResourceWS;

// The names, made once per state, are the function's upvalue (name of type t at t + 1):
// a call hands out a string Lua already holds instead of hashing the text again.
int typeName(lua_State* L) {
    const int32_t type = lua::opt<int32_t>(L, 1);
    if (type < 0 || type >= R::numResourceWSTypes)
        lua::push(L, R::getResourceTypeName(type));  // asserts; ""
    else
        lua_rawgeti(L, lua_upvalueindex(1), type + 1);
    return 1;
}

void registerTypeName() {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_createtable(L, R::numResourceWSTypes, 0);
    for (int32_t type = 0; type < R::numResourceWSTypes; ++type) {
        lua_pushstring(L, R::getResourceTypeName(type));
        lua_rawseti(L, -2, type + 1);
    }
    lua_pushcclosure(L, typeName, 1);
    lua_setglobal(L, "resourceWS_getResourceTypeName");
}

void describeCardsShopHelper(LuaMethodTable& t) {
    using H = lua_support::CardsShopHelper;
    t.add("getCardsShopHelper", lua::method<H, &lua_support::basePart<&gameAPI::BaseContext::getCardsShop>>);
}

void describeCardsShop(LuaMethodTable& t) {
    using C = gameAPI::CardsShop;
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
    using C = gameAPI::CreditsShop;
    t.add("getCount", lua::method<C, &C::getCount>);
    t.add("getCrystalsCost", lua::method<C, &C::getCrystalsCost>);
    t.add("buy", lua::method<C, &C::buy>);
}

}  // namespace

void lua_support::addResourceWSGlobals() {
    Registrator::getFuncs().add(&registerTypeName);
    lua::addFunction<"resourceWS_getResourceTypeByName", &R::getResourceTypeByName>();
    lua::addFunction<"resourceWS_getResourceGroup", &R::getResourceGroup>();
    lua::addFunction<"resourceWS_getBuildingType", &R::getBuildingType>();
    lua::addFunction<"resourceWS_getUnitType", &R::getUnitType>();
    lua::addFunction<"resourceWS_getHeroType", &R::getHeroType>();
    lua::addFunction<"resourceWS_getTechType", &R::getTechType>();
    lua::addFunction<"resourceWS_getCardTypeForBuilding", &R::getCardTypeForBuilding>();
    lua::addFunction<"resourceWS_getCardTypeForUnit", &R::getCardTypeForUnit>();
    lua::addFunction<"resourceWS_getCardTypeForHero", &R::getCardTypeForHero>();
    lua::addFunction<"resourceWS_getCardTypeForTech", &R::getCardTypeForTech>();
}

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
