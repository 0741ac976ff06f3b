#pragma once
// The bodies that StarBase and StarBaseHelper share: StarBase works on its handle's
// base, StarBaseHelper on the current one. Types and indices are checked here at both
// ends before the model reads a list with them.

#include <cstdint>
#include <lua.hpp>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support::bind {

using gameAPI::Building;
using gameAPI::StarBase;

// 0 to 56; anything else is asserted.
inline bool validBuildingType(int32_t type) {
    if (type >= 0 && type < Building::numBuildingTypes) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "buildingType < Building::numBuildingTypes");
    return false;
}

// The first building of a type, or null.
inline Building* first(StarBase& sb, int32_t type) {
    const std::vector<Building*>& list = sb.getBuildings(type);
    return list.empty() ? nullptr : list.front();
}
// The first building of a type as its class B, or null.
template <class B, int32_t Type>
B* firstOf(StarBase& sb) {
    return dynamic_cast<B*>(first(sb, Type));
}

inline bool addResource(StarBase& sb, int32_t type, int32_t count) { return sb.addResource(type, count, false); }
inline int32_t getBuildingsCount(StarBase& sb, int32_t type) {
    return validBuildingType(type) ? sb.getBuildingsCount(type) : -1;
}
inline int32_t getUnitProductionTimeForCrystalsCost(StarBase& sb, int32_t unitType, int32_t level) {
    return sb.getCosts().getUnitProductionTimeForCrystalsCost(sb.getCosts().getUnitProductionTime(unitType, level));
}
inline gameAPI::StarPort* getStarportAtIndex(StarBase& sb, int32_t index) {
    return dynamic_cast<gameAPI::StarPort*>(sb.getStarportAtIndex(index));
}
inline int32_t getSpaceShuttleUID(StarBase& sb) {
    Building* shuttle = first(sb, Building::btSpaceShuttle);
    return shuttle ? shuttle->getUID() : -1;
}

}  // namespace lua_support::bind
