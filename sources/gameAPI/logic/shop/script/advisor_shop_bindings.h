#pragma once
// The script classes of the advisor offer, the drone bonuses and the resources shop, and
// the registration of the two shop classes after the classes the star base hands out (the
// offer is registered with the game session's globals that hand it out).

#include "lua/luaBind.h"

namespace gameAPI {
class OfferForAdvisor;
struct DroneBonusesHelper;
struct ResourcesShop;
}  // namespace gameAPI

QUV_LUA_DECLARE_CLASS(gameAPI::OfferForAdvisor);
QUV_LUA_DECLARE_CLASS(gameAPI::DroneBonusesHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::ResourcesShop);

namespace lua_support {
void addAdvisorShopClasses();
}  // namespace lua_support
