#pragma once
// The runs of methods that several building classes bind in the same order: the common
// building methods (39), the storage methods (6), the mining methods (15), the unlock
// research methods (15), the unit upgrade methods (17) and the technology production
// and store methods (32, 20 of them on the space shuttle). The storage, mining and unit
// upgrade runs come after the common run on every class that has them, so they bind it
// first themselves. Each run is written once over the script class C and bound
// per class, so that every class's copy checks its own metatable: a handle of another
// class (a Building handle included) is refused, and a removed building is refused by
// its checked handle before anything reads it.

#include <cstdint>

#include <glm/vec2.hpp>
#include <lua.hpp>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/research/ResearchBuilding.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support::runs {

using gameAPI::Building;

// ---- common building methods ---------------------------------------------------------

// Clamped to 0 and the max health; nobody is told.
inline bool setHealth(Building& b, float health) {
    const float maxHealth = static_cast<float>(b.getMaxHealth());
    if (health < 0.0f) health = 0.0f;
    if (health > maxHealth) health = maxHealth;
    b.setHealth(health);
    return true;
}

inline bool setMaxHealth(Building& b, int32_t maxHealth) {
    b.setMaxHealth(maxHealth);
    return false;
}

inline bool startUpgrade(Building& b) {
    if (!b.canUpgrade(false, false)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "can");
        return false;
    }
    return b.startUpgrade(false);
}

inline int32_t getMaxLevel(Building& b) { return Building::getMaxLevel(b.getBuildingType(), false); }

template <class C>
void addCommonMethods(LuaMethodTable& t) {
    using B = Building;
    t.add("makeDamage", lua::method<C, &B::makeDamage>);
    t.add("getUID", lua::method<C, &B::getUID>);
    t.add("getLevel", lua::method<C, &B::getLevel>);
    t.add("getHealth", lua::method<C, lua::as<float(), &B::getHealth>>);
    t.add("getMaxHealth", lua::method<C, lua::as<float(), &B::getMaxHealth>>);
    t.add("setHealth", lua::method<C, &setHealth>);
    t.add("setMaxHealth", lua::method<C, &setMaxHealth>);
    t.add("getPosition", lua::method<C, &B::getPosition>);
    t.add("canUpgrade", lua::method<C, lua::bound<&B::canUpgrade, false, false>>);
    t.add("startUpgrade", lua::method<C, &startUpgrade>);
    t.add("cancelUpgrade", lua::method<C, &B::cancelUpgrade>);
    t.add("canFinishUpgrade", lua::method<C, &B::canFinishUpgrade>);
    t.add("getNumCrystalsForFinishUpgrade", lua::method<C, &B::getNumCrystalsForFinishUpgrade>);
    t.add("hasDrone", lua::method<C, &B::hasDrone>);
    t.add("droneUID", lua::method<C, &B::droneUID>);
    t.add("finishUpgrade", lua::method<C, &B::finishUpgrade>);
    t.add("isUpgrading", lua::method<C, &B::isUpgrading>);
    t.add("getUpgradeRemainedTime", lua::method<C, &B::getUpgradeRemainedTime>);
    t.add("getUpgradeTime", lua::method<C, &B::getUpgradeTime>);
    t.add("canUpgradeInstantly", lua::method<C, &B::canUpgradeInstantly>);
    t.add("getNumCrystalsForUpgradeInstantly", lua::method<C, &B::getNumCrystalsForUpgradeInstantly>);
    t.add("upgradeInstantly", lua::method<C, &B::upgradeInstantly>);
    t.add("setLevel", lua::method<C, &B::setLevel>);
    t.add("setPosition", lua::method<C, &B::setPosition>);
    t.add("asBuilding", lua::selfAs<C, Building>);
    t.add("dev_setLevel", lua::method<C, &B::dev_setLevel>);
    t.add("dev_setPosition", lua::method<C, &B::dev_setPosition>);
    t.add("dev_finishUpgrade", lua::method<C, &B::dev_finishUpgrade>);
    t.add("getMaxLevel", lua::method<C, &getMaxLevel>);
    t.add("getMaxLevelForUI", lua::method<C, &B::getMaxLevelForUI>);
    t.add("isHqLevelEnoughForUpgrade", lua::method<C, &B::isHqLevelEnoughForUpgrade>);
    t.add("getMaxLevelWithCurrentHq", lua::method<C, &B::getMaxLevelWithCurrentHq>);
    t.add("getBuildingGroup", lua::method<C, &B::getBuildingGroup>);
    t.add("isLimitedTimeBuilding", lua::method<C, &B::isLimitedTimeBuilding>);
    t.add("getTotalLimitedTime", lua::method<C, lua::as<float(), &B::getTotalLimitedTime>>);
    t.add("getRemainedLimitedTime", lua::method<C, &B::getRemainedLimitedTime>);
    t.add("getBuildingType", lua::method<C, &B::getBuildingType>);
    t.add("removeSelf", lua::method<C, &B::removeSelf>);
    t.add("onDelete", lua::method<C, &B::onDelete>);
}

// ---- storage methods -------------------------------------------------------------------

inline int32_t getCapacity(gameAPI::BaseStorage& s) { return s.getLevelCapacity(); }

template <class C>
void addStorageMethods(LuaMethodTable& t) {
    using S = gameAPI::BaseStorage;
    addCommonMethods<C>(t);
    t.add("canStoreResource", lua::method<C, &S::canStoreResource>);
    t.add("getResource", lua::method<C, &S::getResource>);
    t.add("addResource", lua::method<C, &S::addResource>);
    t.add("getFreeSpace", lua::method<C, &S::getFreeSpace>);
    t.add("getCapacity", lua::method<C, &getCapacity>);
    t.add("getResourceAvailableForLoot", lua::method<C, &S::getResourceAvailableForLoot>);
}

// ---- mining methods --------------------------------------------------------------------

inline bool isBoostAvailable(gameAPI::BaseMine& m) {
    return gameAPI::BaseMine::isBoostAvailable(m.getBuildingType(), m.getLevel());
}

// RPH is the rate the class answers: a space antimatter generator's is its concentration
// rate with the VIP bonus, not a mine's.
template <class C, auto RPH = &gameAPI::BaseMine::getRPH>
void addMiningMethods(LuaMethodTable& t) {
    using M = gameAPI::BaseMine;
    using S = gameAPI::BaseStorage;
    addCommonMethods<C>(t);
    t.add("getCollected", lua::method<C, &M::getCollected>);
    t.add("getResourceType", lua::method<C, &M::getResourceType>);
    t.add("collectResources", lua::method<C, &M::collectResources>);
    t.add("fillResources", lua::method<C, &M::fillResources>);
    t.add("getRPH", lua::method<C, RPH>);
    t.add("getCapacity", lua::method<C, &getCapacity>);
    t.add("isBoostAvailable", lua::method<C, &isBoostAvailable>);
    t.add("canBoost", lua::method<C, &M::canBoost>);
    t.add("boost", lua::method<C, &M::boost>);
    t.add("isBoosting", lua::method<C, &M::isBoosting>);
    t.add("getBoostTimeRemained", lua::method<C, &M::getBoostTimeRemained>);
    t.add("getBoostMiningCoef", lua::method<C, &M::getBoostMiningCoef>);
    t.add("getResourceAvailableForLoot", lua::method<C, &S::getResourceAvailableForLoot>);
    t.add("getResource", lua::method<C, &S::getResource>);
    t.add("addResource", lua::method<C, &S::addResource>);
}

// ---- unlock research methods -------------------------------------------------------------

// A call on the researcher of the building, or Fallback when it has none (a planet tech
// center researches no unlocks): the values of a researcher with nothing running.
template <class C, auto F, auto Fallback>
inline constexpr lua::Method onResearcher = lua::method<C, lua::onPart<&C::getUnlockResearcher, F, Fallback>>;

// Without a process (or a researcher) there is no time to give.
template <class C>
float getResearchRemainedTime(C& b) {
    const gameAPI::UnlockResearcher* r = b.getUnlockResearcher();
    if (!r || !r->getProcess()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mProcess");
        return -1.0f;
    }
    return r->getResearchRemainedTime();
}

template <class C>
int32_t getResearchPercent(C& b) {
    const gameAPI::UnlockResearcher* r = b.getUnlockResearcher();
    if (!r) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mProcess");
        return -1;
    }
    return r->getResearchPercent();
}

template <class C>
void addResearchMethods(LuaMethodTable& t) {
    using U = gameAPI::UnlockResearcher;
    constexpr int32_t noKind = gameAPI::ResearchedUnlocks::numTypes;
    t.add("isResearchAvailable", onResearcher<C, &U::isResearchAvailable, false>);
    t.add("canResearch", onResearcher<C, &U::canResearch, false>);
    t.add("isResearching", onResearcher<C, &U::isResearching, false>);
    t.add("getResearchingUnlockType", onResearcher<C, &U::getResearchingUnlockType, noKind>);
    t.add("getResearchingTargetType", onResearcher<C, &U::getResearchingTargetType, -1>);
    t.add("startResearch", onResearcher<C, &U::startResearch, false>);
    t.add("cancelResearch", onResearcher<C, &U::cancelResearch, false>);
    t.add("canFinishResearch", onResearcher<C, &U::canFinishResearch, false>);
    t.add("getNumCrystalsForFinishResearch", onResearcher<C, &U::getNumCrystalsForFinishResearch, -1>);
    t.add("finishResearch", onResearcher<C, &U::finishResearch, false>);
    t.add("canResearchInstantly", onResearcher<C, &U::canResearchInstantly, false>);
    t.add("getNumCrystalsForResearchInstantly", onResearcher<C, &U::getNumCrystalsForResearchInstantly, 0>);
    t.add("researchInstantly", onResearcher<C, &U::researchInstantly, false>);
    t.add("getResearchRemainedTime", lua::method<C, &getResearchRemainedTime<C>>);
    t.add("getResearchPercent", lua::method<C, &getResearchPercent<C>>);
}

// ---- unit upgrade methods ------------------------------------------------------------------

// Static-style: the unit's level on the star base given, which must be the current one.
inline int32_t getUnitCurrentLevel(int32_t unitType, gameAPI::StarBase* starBase) {
    if (starBase && starBase != gameAPI::gStarBase) {
        QUV_LOG_ERROR("StarBase object of a star base that is no longer the current one\n");
        return 0;
    }
    return gameAPI::UnitProducer::getUnitCurrentLevel(starBase, unitType);
}

template <class C>
void addUnitUpgradeMethods(LuaMethodTable& t) {
    using R = gameAPI::ResearchBuilding;
    addCommonMethods<C>(t);
    t.add("canAnyUnitUpgrade", lua::method<C, &R::canAnyUpgrade>);
    t.add("isUnitAvailable", lua::method<C, &R::isAvailable>);
    t.add("getUnitLevel", lua::method<C, &R::getListedLevel>);
    t.add("canUnitUpgrade", lua::method<C, &R::canUpgradeType>);
    t.add("isUnitUpgrading", lua::method<C, &R::isResearching>);
    t.add("getUnitUpgradeRemainedTime", lua::method<C, &R::getResearchRemainedTime>);
    t.add("getUnitUpgradePercent", lua::method<C, &R::getResearchPercent>);
    t.add("getUnitCurrentLevel", lua::method<C, &getUnitCurrentLevel>);
    t.add("startUnitUpgrade", lua::method<C, &R::startResearch>);
    t.add("cancelUnitUpgrade", lua::method<C, &R::cancelResearch>);
    t.add("canFinishUnitUpgrade", lua::method<C, &R::canFinishResearch>);
    t.add("getNumCrystalsForFinishUnitUpgrade", lua::method<C, &R::getNumCrystalsForFinishResearch>);
    t.add("finishUnitUpgrade", lua::method<C, lua::bound<&R::finishResearch, true>>);
    t.add("getUpgradingUnitType", lua::method<C, &R::getResearchingType>);
    t.add("canUpgradeUnitInstantly", lua::method<C, &R::canResearchInstantly>);
    t.add("getNumCrystalsForUpgradeUnitInstantly", lua::method<C, &R::getNumCrystalsForResearchInstantly>);
    t.add("upgradeUnitInstantly", lua::method<C, &R::researchInstantly>);
}

// ---- technology production and store methods ----------------------------------------------

// A call on the building's technology producer, or Fallback when it has none (the
// space tech center): nothing is touched.
template <class C, auto F, auto Fallback>
inline constexpr lua::Method onTechs = lua::method<C, lua::onPart<&C::getTechProducer, F, Fallback>>;

// Every technology production and store method, in table order (the tech center's list).
// The space shuttle binds the same order without the group times, the cancel, speed-up
// and recalculation, and the store's editing.
template <class C>
void addTechsMethods(LuaMethodTable& t, bool shuttle = false) {
    using P = gameAPI::Producer;
    constexpr int32_t noType = gameAPI::ProductionProcess::kNumTypes;
    t.add("techs_hasProduction", onTechs<C, &P::hasProduction, false>);
    t.add("techs_getProductionTotalTime", onTechs<C, &P::getProductionTotalTime, 0>);
    t.add("techs_getProductionRemainedTime", onTechs<C, &P::getProductionRemainedTime, 0>);
    t.add("techs_getProductionRemainedTimeForCrystalsCost",
          onTechs<C, &P::getProductionRemainedTimeForCrystalsCost, 0>);
    t.add("techs_getProductionCurrentPercent", onTechs<C, &P::getProductionCurrentPercent, 0>);
    t.add("techs_getProductionCurrentRemainedTime", onTechs<C, &P::getProductionCurrentRemainedTime, 0>);
    t.add("techs_getProductionCurrentType", onTechs<C, &P::getProductionCurrentType, noType>);
    t.add("techs_getProductionNumGroups", onTechs<C, &P::getProductionNumGroups, 0>);
    t.add("techs_getProductionType", onTechs<C, &P::getProductionType, noType>);
    t.add("techs_getProductionCount", onTechs<C, &P::getProductionCount, 0>);
    if (!shuttle) {
        t.add("techs_getProductionCountMax", onTechs<C, &P::getProductionCountMax, 0>);
        t.add("techs_getProductionGroupRemainedTime", onTechs<C, &P::getProductionGroupRemainedTime, 0>);
    }
    t.add("techs_canAddToProduction", onTechs<C, &P::canAddToProduction, false>);
    t.add("techs_addToProduction", onTechs<C, &P::addToProduction, false>);
    t.add("techs_removeFromProduction", onTechs<C, &P::removeFromProduction, false>);
    if (!shuttle) t.add("techs_cancelProduction", onTechs<C, &P::cancelProduction, false>);
    t.add("techs_canFinishProduction", onTechs<C, &P::canFinishProduction, false>);
    t.add("techs_getNumCrystalsForFinishProduction", onTechs<C, &P::getNumCrystalsForFinishProduction, 0>);
    t.add("techs_finishProduction", onTechs<C, &P::finishProduction, false>);
    if (!shuttle) {
        t.add("techs_speedUpProduction", onTechs<C, &P::speedUpProduction, false>);
        t.add("techs_recalcProductionTime", onTechs<C, &P::recalcProductionTime, 0>);
    }
    t.add("techs_getTotalCapacity", onTechs<C, &P::getTotalCapacity, 0>);
    t.add("techs_getTotalFreeSpace", onTechs<C, &P::getTotalFreeSpace, 0>);
    if (!shuttle) {
        t.add("techs_getNumStoredGroups", onTechs<C, &P::getNumStoredGroups, 0>);
        t.add("techs_getStoredType", onTechs<C, &P::getStoredType, noType>);
    }
    t.add("techs_getStoredIndex", onTechs<C, &P::getStoredIndex, 0>);
    t.add("techs_getStoredCount", onTechs<C, &P::getStoredCount, 0>);
    if (shuttle) return;
    t.add("techs_getStoredSpaceSize", onTechs<C, &P::getStoredSpaceSize, 0>);
    t.add("techs_canAddToStore", onTechs<C, &P::canAddToStore, false>);
    t.add("techs_addToStore", onTechs<C, &P::addToStore, false>);
    t.add("techs_hasInStore", onTechs<C, &P::hasInStore, false>);
    t.add("techs_removeFromStore", onTechs<C, &P::removeFromStore, false>);
}

}  // namespace lua_support::runs
