// Binding file of UnitsHelper: the unit types' per-level parameters from the units document.

#include <cstdint>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyTypeNames.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/script/army_bindings.h"

namespace {

using lua_support::UnitsHelper;
namespace units = gameAPI::units;

// The first space marines of the tutorial are free until the first energy generator.
int32_t getUnitResourceCount(int32_t type, int32_t level, bool) {
    gameAPI::BaseContext* base = gameAPI::currentBase();
    if (base && type == 0 && level <= 1 && base->getTutorial().isActive() &&
        base->getBuildingsCount(gameAPI::Building::btEnergyGenerator) == 0)
        return 0;
    return units::getProdCost(type, level);
}

void describeUnitsHelper(LuaMethodTable& t) {
    using H = UnitsHelper;
    t.add("getUnitName", lua::method<H, &units::getTypeNameChecked>);
    t.add("getUnitType", lua::method<H, &units::getTypeByNameChecked>);
    t.add("getUnitMaxLevel", lua::method<H, lua::withLast<&units::getMaxLevel, false>>);
    t.add("getUnitWithoutResearchMaxLevel", lua::method<H, lua::withLast<&units::getMaxLevel, true>>);
    t.add("getUnitProductionTime", lua::method<H, &units::getProdTime>);
    t.add("getUnitResourceType", lua::method<H, &units::getProdCostResource>);
    t.add("getUnitResourceCount", lua::method<H, &getUnitResourceCount>);
    t.add("getUnitHealth", lua::method<H, &units::getHealth>);
    t.add("getUnitSpeed", lua::method<H, &units::getSpeed>);
    t.add("getUnitRange", lua::method<H, &units::getRange>);
    t.add("getUnitDPS", lua::method<H, &units::getDPS>);
    t.add("getUnitAttackSpeed", lua::method<H, &units::getAttackSpeed>);
    t.add("getUnitSplashSize", lua::method<H, &units::getSplashSize>);
    t.add("getUnitTargetType", lua::method<H, &units::getTargetType>);
    t.add("getUnitPriorityTargetType", lua::method<H, &units::getPriorityTargetType>);
    t.add("getUnitPlacesCount", lua::method<H, &units::getPlacesCount>);
    t.add("getUnitShootOverWall", lua::method<H, &units::getShootOverWall>);
    t.add("getUnitFavoriteTarget", lua::method<H, &units::getFavoriteTarget>);
    t.add("getUnitFavoriteTargetDamageCoef", lua::method<H, &units::getFavoriteTargetDamageCoef>);
    t.add("getUnitResearcher", lua::method<H, &units::getResearcherType>);
    t.add("getUnitResearcherLevel", lua::method<H, &units::getResearcherLevel>);
    t.add("getUnitResearchResouceType", lua::method<H, &units::getResearchCostResource>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::UnitsHelper, "UnitsHelper", void, describeUnitsHelper)
