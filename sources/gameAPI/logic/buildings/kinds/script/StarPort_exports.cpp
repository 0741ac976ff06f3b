// Binding file of StarPort: a star port's unit store, its ships and its mercenaries' cooldown.

#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/unit_runs.h"

namespace {

void describeStarPort(LuaMethodTable& t) {
    using S = gameAPI::StarPort;
    lua_support::runs::addCommonMethods<S>(t);
    lua_support::runs::addUnitsMethods<S, lua_support::runs::UnitsHead::starPort>(t);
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

}  // namespace

QUV_LUA_CLASS(gameAPI::StarPort, "StarPort", void, describeStarPort)
