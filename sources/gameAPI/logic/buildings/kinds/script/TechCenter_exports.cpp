// Binding file of TechCenter: the planet and space technology centers.

#include <cstdint>

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::TechCenter;

// A type the center does not list is logged by the lookup and is never available.
bool isTechAvailable(TechCenter& c, int32_t techType) {
    const TechCenter::Entry* e = c.find(techType);
    return e && e->level > 0;
}

int32_t getTechLevel(TechCenter& c, int32_t techType) {
    const TechCenter::Entry* e = c.find(techType);
    return e ? e->level : -1;
}

bool isTechUpgradeAvailable(TechCenter& c, int32_t techType) {
    return c.find(techType) && c.isUpgradeAvailable(techType);
}

bool canTechUpgrade(TechCenter& c, int32_t techType) { return c.find(techType) && c.canUpgradeType(techType); }

float getTechUpgradeRemainedTime(TechCenter& c) { return c.getResearchRemainedTime(); }

void describeTechCenter(LuaMethodTable& t) {
    using T = TechCenter;
    lua_support::runs::addCommonMethods<T>(t);
    t.add("getInfo_productionSpeedCoef", lua::method<T, &T::getInfo_productionSpeedCoef>);
    t.add("getInfo_capacity", lua::method<T, &T::getInfo_capacity>);
    lua_support::runs::addTechsMethods<T>(t);
    t.add("isTechAvailable", lua::method<T, &isTechAvailable>);
    t.add("getTechLevel", lua::method<T, &getTechLevel>);
    t.add("getNumCrystalsForUpgradeTechInstantly", lua::method<T, &T::getNumCrystalsForResearchInstantly>);
    t.add("canAnyTechUpgrade", lua::method<T, &T::canAnyUpgrade>);
    t.add("isTechUpgradeAvailable", lua::method<T, &isTechUpgradeAvailable>);
    t.add("canTechUpgrade", lua::method<T, &canTechUpgrade>);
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
    t.add("getTechUpgradeRemainedTime", lua::method<T, &getTechUpgradeRemainedTime>);
    t.add("getTechUpgradePercent", lua::method<T, &T::getResearchPercent>);
    lua_support::runs::addResearchMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::TechCenter, "TechCenter", void, describeTechCenter)
