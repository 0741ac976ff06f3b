// Binding file of TechCenter: the planet and space technology centers.

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeTechCenter(LuaMethodTable& t) {
    using T = gameAPI::TechCenter;
    lua_support::runs::addCommonMethods<T>(t);
    t.add("getInfo_productionSpeedCoef", lua::method<T, &T::getInfo_productionSpeedCoef>);
    t.add("getInfo_capacity", lua::method<T, &T::getInfo_capacity>);
    lua_support::runs::addTechsMethods<T>(t);
    t.add("isTechAvailable", lua::method<T, &T::isAvailable>);
    t.add("getTechLevel", lua::method<T, &T::getTechLevel>);
    t.add("getNumCrystalsForUpgradeTechInstantly", lua::method<T, &T::getNumCrystalsForResearchInstantly>);
    t.add("canAnyTechUpgrade", lua::method<T, &T::canAnyUpgrade>);
    t.add("isTechUpgradeAvailable", lua::method<T, &T::isTechUpgradeAvailable>);
    t.add("canTechUpgrade", lua::method<T, &T::canTechUpgrade>);
    t.add("isTechUpgrading", lua::method<T, &T::isResearching>);
    t.add("getUpgradingTechType", lua::method<T, &T::getResearchingType>);
    t.add("startTechUpgrade", lua::method<T, &T::startTechUpgrade>);
    t.add("cancelTechUpgrade", lua::method<T, &T::cancelTechUpgrade>);
    t.add("canFinishTechUpgrade", lua::method<T, &T::canFinishResearch>);
    t.add("getNumCrystalsForFinishTechUpgrade", lua::method<T, &T::getNumCrystalsForFinishResearch>);
    t.add("finishTechUpgrade", lua::method<T, &T::finishTechUpgrade>);
    t.add("finishTechUpgradeByOffer", lua::method<T, &T::finishTechUpgradeByOffer>);
    t.add("canUpgradeTechInstantly", lua::method<T, &T::canUpgradeTechInstantly>);
    t.add("upgradeTechInstantly", lua::method<T, &T::upgradeTechInstantly>);
    t.add("getTechUpgradeRemainedTime", lua::method<T, &T::getResearchRemainedTime>);
    t.add("getTechUpgradePercent", lua::method<T, &T::getResearchPercent>);
    lua_support::runs::addResearchMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::TechCenter, "TechCenter", void, describeTechCenter)
