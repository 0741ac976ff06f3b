#pragma once
// The script faces of the resources without storage and of the card and credit shops:
// the classes CardsShopHelper, CardsShop, CreditsShopHelper and CreditsShop, and the
// resourceWS_ globals.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"

namespace lua_support {
struct CardsShopHelper {};
struct CreditsShopHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(lua_support::CardsShopHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::CardsShop);
QUV_LUA_DECLARE_CLASS(lua_support::CreditsShopHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::CreditsShop);

namespace lua_support {
void addCardsShopClasses();
void addResourceWSGlobals();
}  // namespace lua_support
