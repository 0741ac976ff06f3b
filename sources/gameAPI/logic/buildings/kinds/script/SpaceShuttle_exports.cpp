// Binding file of SpaceShuttle: the space base's shuttle, its unit and technology production and its heroes.

#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/unit_runs.h"

namespace {

using gameAPI::SpaceShuttle;
using lua_support::runs::onTechs;

void addShuttleTechsMethods(LuaMethodTable& t) {
    using P = gameAPI::Producer;
    using S = SpaceShuttle;
    constexpr int32_t noType = gameAPI::ProductionProcess::kNumTypes;
    t.add("techs_hasProduction", onTechs<S, &P::hasProduction, false>);
    t.add("techs_getProductionTotalTime", onTechs<S, &P::getProductionTotalTime, 0>);
    t.add("techs_getProductionRemainedTime", onTechs<S, &lua_support::runs::techsRemainedTime, 0>);
    t.add("techs_getProductionRemainedTimeForCrystalsCost",
          onTechs<S, &P::getProductionRemainedTimeForCrystalsCost, 0>);
    t.add("techs_getProductionCurrentPercent", onTechs<S, &P::getProductionCurrentPercent, 0>);
    t.add("techs_getProductionCurrentRemainedTime", onTechs<S, &lua_support::runs::techsCurrentRemainedTime, 0>);
    t.add("techs_getProductionCurrentType", onTechs<S, &P::getProductionCurrentType, noType>);
    t.add("techs_getProductionNumGroups", onTechs<S, &P::getProductionNumGroups, 0>);
    t.add("techs_getProductionType", onTechs<S, &P::getProductionType, noType>);
    t.add("techs_getProductionCount", onTechs<S, &P::getProductionCount, 0>);
    t.add("techs_canAddToProduction", onTechs<S, &P::canAddToProduction, false>);
    t.add("techs_addToProduction", onTechs<S, &P::addToProduction, false>);
    t.add("techs_removeFromProduction", onTechs<S, &P::removeFromProduction, false>);
    t.add("techs_canFinishProduction", onTechs<S, &P::canFinishProduction, false>);
    t.add("techs_getNumCrystalsForFinishProduction", onTechs<S, &P::getNumCrystalsForFinishProduction, 0>);
    t.add("techs_finishProduction", onTechs<S, &P::finishProduction, false>);
    t.add("techs_getTotalCapacity", onTechs<S, &P::getTotalCapacity, 0>);
    t.add("techs_getTotalFreeSpace", onTechs<S, &P::getTotalFreeSpace, 0>);
    t.add("techs_getStoredIndex", onTechs<S, &P::getStoredIndex, 0>);
    t.add("techs_getStoredCount", onTechs<S, &P::getStoredCount, 0>);
}

void describeSpaceShuttle(LuaMethodTable& t) {
    using S = SpaceShuttle;
    lua_support::runs::addCommonMethods<S>(t);
    t.add("getInfo_unitsCapacity", lua::method<S, &S::getInfo_unitsCapacity>);
    t.add("getInfo_techsCapacity", lua::method<S, &S::getInfo_techsCapacity>);
    t.add("getInfo_heroesCapacity", lua::method<S, &S::getInfo_heroesCapacity>);
    t.add("getInfo_productionTechSpeedCoef", lua::method<S, &S::getInfo_productionTechSpeedCoef>);
    t.add("getInfo_heroesSlotRequirementLevel", lua::method<S, &S::getInfo_heroesSlotRequirementLevel>);
    lua_support::runs::addUnitsMethods<S, lua_support::runs::UnitsHead::spaceShuttle>(t);
    addShuttleTechsMethods(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpaceShuttle, "SpaceShuttle", void, describeSpaceShuttle)
