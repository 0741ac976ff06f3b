#pragma once
// What the modules' binding files share: the script classes Module, ModulesInventoryHelper,
// Inventory and ModulesSupplyPacksShop, which the profile's registration list adds in its
// order.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"

// The helper classes stand for no model object: their methods work on the current base
// or on the configuration.
namespace lua_support {
struct ModulesInventoryHelper {};
struct ModulesSupplyPacksShop {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::Module);
QUV_LUA_DECLARE_CLASS(gameAPI::Inventory);
QUV_LUA_DECLARE_CLASS(lua_support::ModulesInventoryHelper);
QUV_LUA_DECLARE_CLASS(lua_support::ModulesSupplyPacksShop);
