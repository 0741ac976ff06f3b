#pragma once
// The script class of the advisor offer, and the registration of the resources shop and
// drone bonuses classes after the classes the star base hands out (the offer is
// registered with the game session's globals that hand it out).

#include "lua/luaBind.h"

namespace gameAPI {
class OfferForAdvisor;
}  // namespace gameAPI

QUV_LUA_DECLARE_CLASS(gameAPI::OfferForAdvisor);

namespace lua_support {
void addAdvisorShopClasses();
}  // namespace lua_support
