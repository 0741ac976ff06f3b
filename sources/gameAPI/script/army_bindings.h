#pragma once
// The script classes of the army helpers and the heroes: their C++ types, which the
// profile's registration list adds in its order.

#include "lua/luaBind.h"

namespace gameAPI {
class Hero;
class HeroesInventory;
}  // namespace gameAPI

// Helper classes: the scripts call them on their class tables; no method uses self.
namespace lua_support {
struct UnitsHelper {};
struct HeroesHelper {};
struct TechsHelper {};
struct ResearchedUnlocksHelper {};
struct TutorialHelper {};
struct TutorialManagerHelper {};
struct TutorialModuleHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(lua_support::UnitsHelper);
QUV_LUA_DECLARE_CLASS(lua_support::HeroesHelper);
QUV_LUA_DECLARE_CLASS(lua_support::TechsHelper);
QUV_LUA_DECLARE_CLASS(lua_support::ResearchedUnlocksHelper);
QUV_LUA_DECLARE_CLASS(lua_support::TutorialHelper);
QUV_LUA_DECLARE_CLASS(lua_support::TutorialManagerHelper);
QUV_LUA_DECLARE_CLASS(lua_support::TutorialModuleHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::Hero);
QUV_LUA_DECLARE_CLASS(gameAPI::HeroesInventory);
