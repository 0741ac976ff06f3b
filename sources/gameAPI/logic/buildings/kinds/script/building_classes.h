#pragma once
// The script class of each building type: the class under which a building is handed
// to the script twin of its battle map object. The ground, antimatter and space
// variants of a type share one class. Every building class scripts see is declared here
// once: each kind's class, and the bases whose class tables answer a type's figures.

#include <cstdint>
#include <lua.hpp>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"

#define QUV_DECLARE_BUILDING_CLASS(kind, Made, Script, how) QUV_LUA_DECLARE_CLASS(gameAPI::Script);
QUV_BUILDING_KINDS(QUV_DECLARE_BUILDING_CLASS)
#undef QUV_DECLARE_BUILDING_CLASS
QUV_LUA_DECLARE_CLASS(gameAPI::BaseStorage);
QUV_LUA_DECLARE_CLASS(gameAPI::SpaceConcentrateMine);
QUV_LUA_DECLARE_CLASS(gameAPI::BaseTower);
QUV_LUA_DECLARE_CLASS(gameAPI::BaseUnitResearch);
QUV_LUA_DECLARE_CLASS(gameAPI::BaseTotem);

namespace lua_support {

// The class of a building type; null for a type without one (the science facility, the
// experimental lab and anything outside the type table).
const lua::ClassInfo* buildingClassOf(int32_t buildingType);

// Pushes the building as a new handle of its type's class, or nil when the object is not
// of that class (logged). A type without a class asserts "Unknown building type!" and
// pushes nothing, as does a null building (logged). True when a value was pushed.
bool pushBuildingAsItsClass(lua_State* L, gameAPI::Building* building);

}  // namespace lua_support
