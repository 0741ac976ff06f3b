// Binding file of the building classes of a few methods each: the shared runs of
// building_runs.h (the common building methods first), then the class's own rows. The
// class tables of BaseStorage, BaseTotem, BaseTower and SpaceConcentrateMine answer a
// type's figures at a level on the class table.

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using namespace lua_support::runs;

// ---- runs and rows of their own ----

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

// ---- a type's figures at a level ----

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
#undef QUV_RUNS_CLASS

#define QUV_KIND_CLASS(Class) QUV_LUA_CLASS(gameAPI::Class, #Class, void, describe##Class)
QUV_KIND_CLASS(CommandCenter)
QUV_KIND_CLASS(Headquarters)
QUV_KIND_CLASS(SpaceHeadquarters)
QUV_KIND_CLASS(HelicopterPlatform)
QUV_KIND_CLASS(CorporateHQ)
QUV_KIND_CLASS(BaseStorage)
QUV_KIND_CLASS(BaseTotem)
QUV_KIND_CLASS(BaseTower)
QUV_KIND_CLASS(SpaceConcentrateMine)
#undef QUV_KIND_CLASS
