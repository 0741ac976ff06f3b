#pragma once
// The bodies that StarBase and StarBaseHelper share: StarBase works on its handle's
// base, StarBaseHelper on the current one. Where the model answers a bad type without
// a word, the type is checked here by the model's check.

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
    return gameAPI::checkBuildingType(type) ? sb.getBuildingsCount(type) : -1;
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
