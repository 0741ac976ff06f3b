// Binding file of Building: the methods all buildings share, and every building type's configured figures.

#include <cstdint>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/script/building_runs.h"

namespace {

using gameAPI::Building;

// A reader of the current base's figures: the space platform's entry, the towers' defence
// bonus (the reader asserts a missing base).
template <auto F>
auto ofCurrentBase(int32_t type, int32_t level) { return F(gameAPI::currentBase(), type, level); }

void describeBuilding(LuaMethodTable& t) {
    using B = Building;
    t.add("getInfo_maxLevelWithLimits", lua::method<B, &B::getInfo_maxLevelWithLimits>);
    t.add("getInfo_hasLockForMaxLevel", lua::method<B, &B::getInfo_hasLockForMaxLevel>);
    t.add("getInfo_hqMinLevel", lua::method<B, &B::getInfo_hqMinLevel>);
    t.add("getInfo_health", lua::method<B, &B::getInfo_health>);
    t.add("getInfo_healthWithBonuses", lua::method<B, &ofCurrentBase<&B::getInfo_healthWithBonuses>>);
    t.add("getInfo_upgradeCostResource", lua::method<B, &ofCurrentBase<&B::getInfo_upgradeCostResource>>);
    t.add("getInfo_upgradeCost", lua::method<B, &ofCurrentBase<&B::getInfo_upgradeCost>>);
    t.add("getInfo_maxCount", lua::method<B, &B::getInfo_maxCount>);
    t.add("getInfo_spaceTowersMaxCount", lua::method<B, &B::getInfo_spaceTowersMaxCount>);
    t.add("getInfo_needCrystalsForBuild", lua::method<B, &B::getInfo_needCrystalsForBuild>);
    t.add("getInfo_getNumCrystalsForBuildNew", lua::method<B, &B::getInfo_getNumCrystalsForBuildNew>);
    t.add("getInfo_getNumCrystalsForBuildNewWithDiscount",
          lua::method<B, &B::getInfo_getNumCrystalsForBuildNewWithDiscount>);
    t.add("getInfo_needAntimatterForBuild", lua::method<B, &ofCurrentBase<&B::getInfo_needAntimatterForBuild>>);
    t.add("getInfo_getNumAntimatterForBuild", lua::method<B, &ofCurrentBase<&B::getInfo_getNumAntimatterForBuild>>);
    t.add("getInfo_getBuildingLimitedTime", lua::method<B, &B::getInfo_getBuildingLimitedTime>);
    t.add("getInfo_sizeOnMap", lua::method<B, &B::getInfo_sizeOnMap>);
    lua_support::runs::addCommonMethods<B>(t);
    t.add("getTypeName", lua::method<B, &B::getTypeName>);
    t.add("getTypeByName", lua::method<B, &B::getTypeByName>);
    t.add("getGroupByBuildingType", lua::method<B, &B::getGroupByBuildingType>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Building, "Building", void, describeBuilding)
