#pragma once
// The bodies that StarBase and StarBaseHelper share: StarBase works on its handle's
// base, StarBaseHelper on the current one. Types and indices are checked here at both
// ends before the model reads a list with them.

#include <cstdint>

#include <glm/vec2.hpp>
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

inline gameAPI::vec2 cell(glm::vec2 p) { return {p.x, p.y}; }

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

inline gameAPI::Garbage* createGarbage(StarBase& sb, int32_t type, glm::vec2 p) {
    return sb.createGarbage(type, cell(p));
}
inline gameAPI::Decoration* createDecoration(StarBase& sb, int32_t type, glm::vec2 p) {
    return sb.createDecoration(type, cell(p));
}
inline gameAPI::Decoration* tutorCreateDecoration(StarBase& sb, int32_t type, glm::vec2 p) {
    return sb.tutor_createDecoration(type, cell(p));
}
inline Building* getBuildingOfType(StarBase& sb, int32_t type, int32_t index) {
    return validBuildingType(type) ? sb.getBuildingOfType(type, index) : nullptr;
}
inline bool addResource(StarBase& sb, int32_t type, int32_t count) { return sb.addResource(type, count, false); }
inline int32_t getBuildingsCount(StarBase& sb, int32_t type) {
    return validBuildingType(type) ? sb.getBuildingsCount(type) : -1;
}
inline Building* devBuildingCreate(StarBase& sb, int32_t type, glm::vec2 p) {
    return validBuildingType(type) ? sb.getDeveloper().dev_buildingCreate(type, cell(p)) : nullptr;
}
inline gameAPI::Garbage* devGarbageCreate(StarBase& sb, int32_t type, glm::vec2 p) {
    return sb.getDeveloper().dev_garbageCreate(type, cell(p));
}
inline bool devGarbageRemove(lua_State* L, StarBase& sb, gameAPI::Garbage* garbage) {
    return isListed(L, sb, garbage) && sb.getDeveloper().dev_garbageRemove(garbage);
}
inline gameAPI::Decoration* devDecorationCreate(StarBase& sb, int32_t type, glm::vec2 p) {
    return sb.getDeveloper().dev_decorationCreate(type, cell(p));
}
inline bool devDecorationRemove(lua_State* L, StarBase& sb, gameAPI::Decoration* decoration) {
    return isListed(L, sb, decoration) && sb.getDeveloper().dev_decorationRemove(decoration);
}
inline int32_t getBuildingUpgradeCost(StarBase& sb, int32_t type, int32_t level) {
    return validBuildingType(type) ? sb.getCosts().getBuildingUpgradeCost(type, level) : 0;
}
inline int32_t getBuildingUpgradeTime(StarBase& sb, int32_t type, int32_t level) {
    return validBuildingType(type) ? sb.getCosts().getBuildingUpgradeTime(type, level) : 0;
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
inline gameAPI::SpaceShuttle* getSpaceShuttle(StarBase& sb) {
    return dynamic_cast<gameAPI::SpaceShuttle*>(first(sb, Building::btSpaceShuttle));
}

}  // namespace lua_support::bind
