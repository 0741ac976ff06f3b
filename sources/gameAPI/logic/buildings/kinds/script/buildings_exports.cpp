// Binding file of the buildings: Building, with the methods all buildings share and every
// building type's configured figures, the class of each kind of building, and the bases
// whose class tables answer a type's figures at a level (BaseStorage, BaseTotem,
// BaseTower, SpaceConcentrateMine). Several classes bind runs of methods in the same
// order: each run is written once over the script class C and bound per class, so that
// every class's copy checks its own metatable: a handle of another class (a Building
// handle included) is refused, and a removed building is refused by its checked handle
// before anything reads it. A kind binds the common run first, then its own rows.

#include <algorithm>
#include <cstdint>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/research/ResearchBuilding.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::Building;

// ---- common building methods ---------------------------------------------------------

// Clamped to 0 and the max health; nobody is told.
bool setHealth(Building& b, float health) {
    b.setHealth(std::min(std::max(health, 0.0f), static_cast<float>(b.getMaxHealth())));
    return true;
}

bool setMaxHealth(Building& b, int32_t maxHealth) {
    b.setMaxHealth(maxHealth);
    return false;
}

bool startUpgrade(Building& b) {
    if (!QUV_CHECK_AS(b.canUpgrade(false, false), "can")) return false;
    return b.startUpgrade(false);
}

int32_t getMaxLevel(Building& b) { return Building::getMaxLevel(b.getBuildingType(), false); }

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

template <class C>
void addStorageMethods(LuaMethodTable& t) {
    using S = gameAPI::BaseStorage;
    addCommonMethods<C>(t);
    t.add("canStoreResource", lua::method<C, &S::canStoreResource>);
    t.add("getResource", lua::method<C, &S::getResource>);
    t.add("addResource", lua::method<C, &S::addResource>);
    t.add("getFreeSpace", lua::method<C, &S::getFreeSpace>);
    t.add("getCapacity", lua::method<C, &S::getLevelCapacity>);
    t.add("getResourceAvailableForLoot", lua::method<C, &S::getResourceAvailableForLoot>);
}

// ---- mining methods --------------------------------------------------------------------

bool isBoostAvailable(gameAPI::BaseMine& m) {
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
    t.add("getCapacity", lua::method<C, &S::getLevelCapacity>);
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

// A building without a researcher (a planet tech center) has no process either: the same
// assertion and value as a researcher with nothing running.
template <class C, auto F>
auto ofResearchProcess(C& b) {
    const gameAPI::UnlockResearcher* r = b.getUnlockResearcher();
    return QUV_CHECK_AS(r, "mProcess") ? (r->*F)() : decltype((r->*F)())(-1);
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
    t.add("getResearchRemainedTime", lua::method<C, &ofResearchProcess<C, &U::getResearchRemainedTime>>);
    t.add("getResearchPercent", lua::method<C, &ofResearchProcess<C, &U::getResearchPercent>>);
}

// ---- unit upgrade methods ------------------------------------------------------------------

// Static-style: the unit's level on the star base given, which must be the current one.
int32_t getUnitCurrentLevel(int32_t unitType, gameAPI::StarBase* starBase) {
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

// ---- unit production and store methods -------------------------------------------------

// A call on the building's unit producer: the star port and the space shuttle always own theirs.
template <class C, auto F>
inline constexpr lua::Method onUnits = lua::method<C, lua::forward<&C::getUnitProducer, F>>;

// The order of the run's head: the star port reads the progress flag and its start
// time first, the space shuttle the queue first and has no start time.
enum class UnitsHead { starPort, spaceShuttle };

// The whole run in table order.
template <class C, UnitsHead Head>
void addUnitsMethods(LuaMethodTable& t) {
    using P = gameAPI::Producer;
    if constexpr (Head == UnitsHead::starPort) {
        t.add("units_isProductionInProgress", onUnits<C, &P::isProductionInProgress>);
        t.add("getStartTime", onUnits<C, &P::getStartTime>);
        t.add("units_hasProduction", onUnits<C, &P::hasProduction>);
    } else {
        t.add("units_hasProduction", onUnits<C, &P::hasProduction>);
        t.add("units_isProductionInProgress", onUnits<C, &P::isProductionInProgress>);
    }
    t.add("units_getProductionTotalTime", onUnits<C, &P::getProductionTotalTime>);
    t.add("units_getProductionRemainedTime", onUnits<C, &P::getProductionRemainedTime>);
    t.add("units_getProductionRemainedTimeForCrystalsCost", onUnits<C, &P::getProductionRemainedTimeForCrystalsCost>);
    t.add("units_getProductionCurrentPercent", onUnits<C, &P::getProductionCurrentPercent>);
    t.add("units_getProductionCurrentRemainedTime", onUnits<C, &P::getProductionCurrentRemainedTime>);
    t.add("units_getProductionCurrentType", onUnits<C, &P::getProductionCurrentType>);
    t.add("units_getProductionNumGroups", onUnits<C, &P::getProductionNumGroups>);
    t.add("units_getProductionType", onUnits<C, &P::getProductionType>);
    t.add("units_getProductionCount", onUnits<C, &P::getProductionCount>);
    t.add("units_canAddToProduction", onUnits<C, &P::canAddToProduction>);
    t.add("units_addToProduction", onUnits<C, &P::addToProduction>);
    t.add("units_removeFromProduction", onUnits<C, &P::removeFromProduction>);
    t.add("units_canFinishProduction", onUnits<C, &P::canFinishProduction>);
    t.add("units_getNumCrystalsForFinishProduction", onUnits<C, &P::getNumCrystalsForFinishProduction>);
    t.add("units_finishProduction", onUnits<C, &P::finishProduction>);
    t.add("units_getTotalCapacity", onUnits<C, &P::getTotalCapacity>);
    t.add("units_getTotalFreeSpace", onUnits<C, &P::getTotalFreeSpace>);
    t.add("units_getNumStoredGroups", onUnits<C, &P::getNumStoredGroups>);
    t.add("units_getStoredSpaceSize", onUnits<C, &P::getStoredSpaceSize>);
    t.add("units_getStoredIndex", onUnits<C, &P::getStoredIndex>);
    t.add("units_getStoredCount", onUnits<C, &P::getStoredCount>);
    t.add("units_removeFromStore", onUnits<C, &P::removeFromStore>);
}

// ---- the classes ------------------------------------------------------------------------

// A reader of the current base's figures: the space platform's entry, the towers' defence
// bonus (the reader asserts a missing base).
template <auto F>
auto ofCurrentBase(int32_t type, int32_t level) {
    return F(gameAPI::currentBase(), type, level);
}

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
    addCommonMethods<B>(t);
    t.add("getTypeName", lua::method<B, &B::getTypeName>);
    t.add("getTypeByName", lua::method<B, &B::getTypeByName>);
    t.add("getGroupByBuildingType", lua::method<B, &B::getGroupByBuildingType>);
}

// The academy, the machine shop and the vehicle factory: unit upgrades, then unlocks.
template <class C>
void addUnitResearchMethods(LuaMethodTable& t) {
    addUnitUpgradeMethods<C>(t);
    addResearchMethods<C>(t);
}

void describeCommandCenter(LuaMethodTable& t) {
    using C = gameAPI::CommandCenter;
    addCommonMethods<C>(t);
    t.add("getInfo_productionSpeedCoef", lua::method<C, &C::getInfo_productionSpeedCoef>);
    addResearchMethods<C>(t);
}

void describeHeadquarters(LuaMethodTable& t) {
    using H = gameAPI::Headquarters;
    addStorageMethods<H>(t);
    t.add("canDecreaseLevel", lua::method<H, &H::canDecreaseLevel>);
    t.add("getMinLevelWithCurrentStarbase", lua::method<H, &H::getMinLevelWithCurrentStarbase>);
}

void describeSpaceHeadquarters(LuaMethodTable& t) {
    using H = gameAPI::SpaceHeadquarters;
    addStorageMethods<H>(t);
    addResearchMethods<H>(t);
    t.add("canDecreaseLevel", lua::method<H, &H::canDecreaseLevel>);
}

// The unit type and count the building type's mercenaries bring.
template <class T>
void describeSquadron(LuaMethodTable& t) {
    using M = gameAPI::MercenariesBuildingBase;
    addCommonMethods<T>(t);
    t.add("getUnitType", lua::method<T, &M::getUnitType>);
    t.add("getUnitCount", lua::method<T, &M::getUnitCount>);
}

void describeHelicopterPlatform(LuaMethodTable& t) {
    using H = gameAPI::HelicopterPlatform;
    addCommonMethods<H>(t);
    t.add("getBoostLimitedTime", lua::method<H, &H::getBoostLimitedTime>);
    t.add("getBoostTotalTime", lua::method<H, &H::getBoostTotalTime>);  // also on the class table
}

// The corporation's reinforcements the base holds, up to the places its level gives.
void describeCorporateHQ(LuaMethodTable& t) {
    using C = gameAPI::CorporateHQ;
    addCommonMethods<C>(t);
    t.add("getCapacity", lua::method<C, &C::getCapacity>);
    t.add("getReinforcementsPlacesCount", lua::method<C, &C::getReinforcementsPlacesCount>);
    t.add("getReinforcementsCount", lua::method<C, &C::getReinforcementsCount>);
    t.add("getReinforcementUnitType", lua::method<C, &C::getReinforcementUnitType>);
    t.add("getReinforcementUnitLevel", lua::method<C, &C::getReinforcementUnitLevel>);
    t.add("getReinforcementUnitCount", lua::method<C, &C::getReinforcementUnitCount>);
    t.add("addReinforcement", lua::method<C, &C::addReinforcement>);
    t.add("getInfo_reinforcementCapacity", lua::method<C, &C::getInfo_reinforcementCapacity>);
}

// ---- a type's figures at a level, on the class table ----

void describeBaseStorage(LuaMethodTable& t) {
    using S = gameAPI::BaseStorage;
    t.add("getInfo_capacity", lua::method<S, &S::getInfo_capacity>);
    t.add("getInfo_am_capacity", lua::method<S, &S::getInfo_am_capacity>);
}

void describeBaseTotem(LuaMethodTable& t) {
    using T = gameAPI::BaseTotem;
    t.add("getInfo_targetType", lua::method<T, &T::getInfo_targetType>);
    t.add("getInfo_targetProperty", lua::method<T, &T::getInfo_targetProperty>);
    t.add("getInfo_actionRadius", lua::method<T, &T::getInfo_actionRadius>);
    t.add("getInfo_actionValue", lua::method<T, &T::getInfo_actionValue>);
}

void describeBaseTower(LuaMethodTable& t) {
    using T = gameAPI::BaseTower;
    t.add("getInfo_targetType", lua::method<T, &T::getInfo_targetType>);
    t.add("getInfo_damageType", lua::method<T, &T::getInfo_damageType>);
    t.add("getInfo_splashSize", lua::method<T, &T::getInfo_splashSize>);
    t.add("getInfo_priorityTarget", lua::method<T, &T::getInfo_priorityTarget>);
    t.add("getInfo_favoriteUnit", lua::method<T, &T::getInfo_favoriteUnit>);
    t.add("getInfo_maxDist", lua::method<T, &T::getInfo_maxDist>);
    t.add("getInfo_minDist", lua::method<T, &T::getInfo_minDist>);
    t.add("getInfo_DPS", lua::method<T, &T::getInfo_DPS>);
    t.add("getInfo_shotSpeed", lua::method<T, &T::getInfo_shotSpeed>);
}

void describeSpaceConcentrateMine(LuaMethodTable& t) {
    using M = gameAPI::SpaceConcentrateMine;
    t.add("getInfo_concentrateCost", lua::method<M, &M::getInfo_concentrateCost>);
    t.add("getInfo_concentrateResource", lua::method<M, &M::getInfo_concentrateResource>);
}

// The defending heroes' pad.
using gameAPI::HeroPad;

bool setHero(HeroPad& pad, int32_t heroType) {
    pad.setHero(heroType);
    return true;
}

void describeHeroPad(LuaMethodTable& t) {
    addCommonMethods<HeroPad>(t);
    t.add("getHeroType", lua::method<HeroPad, &HeroPad::getHeroType>);
    t.add("getHeroLevel", lua::method<HeroPad, &HeroPad::getHeroLevel>);
    t.add("getHeroGrade", lua::method<HeroPad, &HeroPad::getHeroGrade>);
    t.add("getHeroesSize", lua::method<HeroPad, &HeroPad::getHeroesSize>);
    t.add("getHero", lua::method<HeroPad, &HeroPad::getHero>);
    t.add("setHero", lua::method<HeroPad, &setHero>);
    t.add("setHeroToDefence", lua::method<HeroPad, &HeroPad::setHeroToDefence>);
    t.add("removeHero", lua::method<HeroPad, &HeroPad::removeHero>);
}

// The space base's shuttle: its unit and technology production and its heroes.
void describeSpaceShuttle(LuaMethodTable& t) {
    using S = gameAPI::SpaceShuttle;
    addCommonMethods<S>(t);
    t.add("getInfo_unitsCapacity", lua::method<S, &S::getInfo_unitsCapacity>);
    t.add("getInfo_techsCapacity", lua::method<S, &S::getInfo_techsCapacity>);
    t.add("getInfo_heroesCapacity", lua::method<S, &S::getInfo_heroesCapacity>);
    t.add("getInfo_productionTechSpeedCoef", lua::method<S, &S::getInfo_productionTechSpeedCoef>);
    t.add("getInfo_heroesSlotRequirementLevel", lua::method<S, &S::getInfo_heroesSlotRequirementLevel>);
    addUnitsMethods<S, UnitsHead::spaceShuttle>(t);
    addTechsMethods<S>(t, /*shuttle=*/true);
}

// A star port's unit store, its ships and its mercenaries' cooldown.
void describeStarPort(LuaMethodTable& t) {
    using S = gameAPI::StarPort;
    addCommonMethods<S>(t);
    addUnitsMethods<S, UnitsHead::starPort>(t);
    t.add("getNumShips", lua::method<S, &S::getNumShips>);
    t.add("getShipLevel", lua::method<S, &S::getShipLevel>);
    t.add("canShipUpgrade", lua::method<S, &S::canShipUpgrade>);
    t.add("canShipBuild", lua::method<S, &S::canShipBuild>);
    t.add("startShipUpgrade", lua::method<S, &S::startShipUpgrade>);
    t.add("cancelShipUpgrade", lua::method<S, &S::cancelShipUpgrade>);
    t.add("isShipUpgrading", lua::method<S, &S::isShipUpgrading>);
    t.add("getShipUpgradeTime", lua::method<S, &S::getShipUpgradeTime>);
    t.add("getShipUpgradeRemainedTime", lua::method<S, &S::getShipUpgradeRemainedTime>);
    t.add("isAnyShipUpgrading", lua::method<S, &S::isAnyShipUpgrading>);
    t.add("getUpgradingShipIndex", lua::method<S, &S::getUpgradingShipIndex>);
    t.add("getAnyShipUpgradePercent", lua::method<S, &S::getAnyShipUpgradePercent>);
    t.add("getAnyShipUpgradeRemainedTime", lua::method<S, &S::getAnyShipUpgradeRemainedTime>);
    t.add("canFinishShipUpgrade", lua::method<S, &S::canFinishShipUpgrade>);
    t.add("getNumCrystalsForFinishShipUpgrade", lua::method<S, &S::getNumCrystalsForFinishShipUpgrade>);
    t.add("finishShipUpgrade", lua::method<S, &S::finishShipUpgrade>);
    t.add("getInfo_shipsMaxCount", lua::method<S, &S::getInfo_shipsMaxCount>);
    t.add("getInfo_shipMaxLevel", lua::method<S, &S::getInfo_shipMaxLevel>);
    t.add("getInfo_shipMaxLevelForUI", lua::method<S, &S::getInfo_shipMaxLevelForUI>);
    t.add("getInfo_shipUpgradeMinStarPortLevel", lua::method<S, &S::getInfo_shipUpgradeMinStarPortLevel>);
    t.add("getInfo_shipUpgradeResourceType", lua::method<S, &S::getInfo_shipUpgradeResourceType>);
    t.add("getInfo_shipCapacity", lua::method<S, &S::getInfo_shipCapacity>);
    t.add("dev_setUnits", lua::method<S, &S::dev_setUnits>);
    t.add("getTotalMercenariesProcessTime", lua::method<S, &S::getTotalMercenariesProcessTime>);
    t.add("getRemainedMercenariesProcessTime", lua::method<S, &S::getRemainedMercenariesProcessTime>);
}

// The planet and space technology centers.
void describeTechCenter(LuaMethodTable& t) {
    using T = gameAPI::TechCenter;
    addCommonMethods<T>(t);
    t.add("getInfo_productionSpeedCoef", lua::method<T, &T::getInfo_productionSpeedCoef>);
    t.add("getInfo_capacity", lua::method<T, &T::getInfo_capacity>);
    addTechsMethods<T>(t);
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
    addResearchMethods<T>(t);
}

// The space base's antimatter generators (SpaceAntimatterEnergyGenerator and
// SpaceAntimatterTitanGenerator), mines that fill their store only while a paid
// concentration runs. One table bound for each class, so that each accepts only its own
// handles.
template <class C>
void describeGenerator(LuaMethodTable& t) {
    using M = gameAPI::SpaceConcentrateMine;
    addMiningMethods<C, &M::getConcentrationRPH>(t);
    t.add("canStartConcentratingProcess", lua::method<C, &M::canStartConcentratingProcess>);
    t.add("startConcentratingProcess", lua::method<C, &M::startConcentratingProcess>);
    t.add("isConcentrating", lua::method<C, &M::isConcentrating>);
    t.add("canFinishConcentrating", lua::method<C, &M::canFinishConcentrating>);
    t.add("getConcentrationRemainedTime", lua::method<C, &M::getConcentrationRemainedTime>);
    t.add("getNumCrystalsForFinishConcentrating", lua::method<C, &M::getNumCrystalsForFinishConcentrating>);
    t.add("finishConcentratingProcess", lua::method<C, &M::finishConcentratingProcess>);
    t.add("canConcentrateInstantly", lua::method<C, &M::canConcentrateInstantly>);
    t.add("getNumCrystalsForConcentrateInstantly", lua::method<C, &M::getNumCrystalsForConcentrateInstantly>);
    t.add("concentrateInstantly", lua::method<C, &M::concentrateInstantly>);
}

}  // namespace

// The classes whose table is one template over the class, then those with a table of their own.
#define QUV_RUNS_CLASS(Class, addRuns) QUV_LUA_CLASS(gameAPI::Class, #Class, void, addRuns<gameAPI::Class>)
QUV_RUNS_CLASS(DronPod, addCommonMethods)
QUV_RUNS_CLASS(SpacePlatform, addCommonMethods)
QUV_RUNS_CLASS(Wall, addCommonMethods)
QUV_RUNS_CLASS(AmplifyingTower, addCommonMethods)
#define QUV_TOWER_RUNS_CLASS(Class, ...) QUV_RUNS_CLASS(Class, addCommonMethods)
QUV_TOWER_CLASSES(QUV_TOWER_RUNS_CLASS)
#undef QUV_TOWER_RUNS_CLASS
QUV_RUNS_CLASS(TitanStorage, addStorageMethods)
QUV_RUNS_CLASS(EnergyStorage, addStorageMethods)
QUV_RUNS_CLASS(AntimatterStorage, addStorageMethods)
QUV_RUNS_CLASS(TitanMine, addMiningMethods)
QUV_RUNS_CLASS(EnergyGenerator, addMiningMethods)
QUV_RUNS_CLASS(BaseUnitResearch, addUnitUpgradeMethods)
QUV_RUNS_CLASS(Academy, addUnitResearchMethods)
QUV_RUNS_CLASS(MachineShop, addUnitResearchMethods)
QUV_RUNS_CLASS(HeavyVehicleFactory, addUnitResearchMethods)
QUV_RUNS_CLASS(ShellSquadron, describeSquadron)
QUV_RUNS_CLASS(AtomicCavalry, describeSquadron)
QUV_RUNS_CLASS(TechForceZeta, describeSquadron)
QUV_RUNS_CLASS(SpaceAntimatterEnergyGenerator, describeGenerator)
QUV_RUNS_CLASS(SpaceAntimatterTitanGenerator, describeGenerator)
#undef QUV_RUNS_CLASS

#define QUV_KIND_CLASS(Class) QUV_LUA_CLASS(gameAPI::Class, #Class, void, describe##Class)
QUV_KIND_CLASS(Building)
QUV_KIND_CLASS(CommandCenter)
QUV_KIND_CLASS(Headquarters)
QUV_KIND_CLASS(SpaceHeadquarters)
QUV_KIND_CLASS(HelicopterPlatform)
QUV_KIND_CLASS(CorporateHQ)
QUV_KIND_CLASS(BaseStorage)
QUV_KIND_CLASS(BaseTotem)
QUV_KIND_CLASS(BaseTower)
QUV_KIND_CLASS(SpaceConcentrateMine)
QUV_KIND_CLASS(HeroPad)
QUV_KIND_CLASS(SpaceShuttle)
QUV_KIND_CLASS(StarPort)
QUV_KIND_CLASS(TechCenter)
#undef QUV_KIND_CLASS

// ---- the class of a building type -------------------------------------------------------

namespace lua_support {

const lua::ClassInfo* buildingClassOf(int32_t buildingType) {
    const lua::ClassInfo* info = nullptr;
    gameAPI::onBuildingKind(
        buildingType, [&]<class, class Script, auto>() { info = &lua::classInfo<Script>(); });
    return info;
}

bool pushBuildingAsItsClass(lua_State* L, Building* building) {
    if (!building) {
        QUV_LOG_ERROR("no building to hand to a script\n");
        return false;
    }
    // The building as a handle of its type's class when it is one; nil otherwise.
    auto pushAs = [&]<class, class Script, auto>() {
        Script* object = dynamic_cast<Script*>(building);
        if (!object)
            QUV_LOG_ERROR("building %d of type %d is no %s object\n", building->getUID(), building->getBuildingType(),
                          lua::classInfo<Script>().name);
        lua::push(L, object);
    };
    if (gameAPI::onBuildingKind(building->getBuildingType(), pushAs)) return true;
    QUV_ASSERT(!"Unknown building type!");
    return false;
}

}  // namespace lua_support
