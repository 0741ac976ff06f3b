#pragma once
// The script class of each building type: the class under which a building is handed
// to the script twin of its battle map object. The ground, antimatter and space
// variants of a type share one class.

#include <cstdint>
#include <lua.hpp>

namespace gameAPI {
class Building;
}
namespace lua {
struct ClassInfo;
}

namespace lua_support {

// The class of a building type; null for a type without one (the science facility, the
// experimental lab and anything outside the type table).
const lua::ClassInfo* buildingClassOf(int32_t buildingType);

// Pushes the building as a new handle of its type's class, or nil when the object is not
// of that class (logged). A type without a class asserts "Unknown building type!" and
// pushes nothing, as does a null building (logged). True when a value was pushed.
bool pushBuildingAsItsClass(lua_State* L, gameAPI::Building* building);

}  // namespace lua_support
