#pragma once
// The registration of the script faces of the resources without storage and of the card
// and credit shops: the classes CardsShopHelper, CardsShop, CreditsShopHelper and
// CreditsShop, and the resourceWS_ globals.

namespace lua_support {
void addCardsShopClasses();
void addResourceWSGlobals();
}  // namespace lua_support
