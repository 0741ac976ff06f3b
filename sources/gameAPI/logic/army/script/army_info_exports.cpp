// Binding file of the army's catalogue: the unit and technology types' per-level parameters
// from their documents, and who researches the unlocks of their levels.

#include <cstdint>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyTypeNames.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/script/army_bindings.h"

namespace {

namespace units = gameAPI::units;
namespace techs = gameAPI::techs;
using lua::unread;

// The tutorial's price where there is a base.
int32_t getUnitResourceCount(int32_t type, int32_t level) {
    return gameAPI::Tutorial::getUnitProdCost(gameAPI::currentBase(), type, level);
}

void describeUnitsHelper(LuaMethodTable& t) {
    using H = lua_support::UnitsHelper;
    t.add("getUnitName", lua::method<H, &units::getTypeNameChecked>);
    t.add("getUnitType", lua::method<H, &units::getTypeByNameChecked>);
    t.add("getUnitMaxLevel", lua::method<H, lua::withLast<&units::getMaxLevel, false>>);
    t.add("getUnitWithoutResearchMaxLevel", lua::method<H, lua::withLast<&units::getMaxLevel, true>>);
    t.add("getUnitProductionTime", lua::method<H, &units::getProdTime>);
    t.add("getUnitResourceType", lua::method<H, &units::getProdCostResource>);
    t.add("getUnitResourceCount", lua::method<H, unread<&getUnitResourceCount, 2, bool>>);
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

void describeTechsHelper(LuaMethodTable& t) {
    using H = lua_support::TechsHelper;
    t.add("getTechName", lua::method<H, &techs::getTypeNameChecked>);
    t.add("getTechType", lua::method<H, &techs::getTypeByNameChecked>);
    t.add("getTechMaxLevel", lua::method<H, lua::withLast<&techs::getMaxLevel, false>>);
    t.add("getTechProductionTime", lua::method<H, &techs::getProdTime>);
    t.add("getTechResourceType", lua::method<H, &techs::getProdCostResource>);
    t.add("getTechResourceCount", lua::method<H, unread<&techs::getProdCost, 2, bool>>);
    t.add("getTechPlacesCount", lua::method<H, &techs::getPlacesCount>);
    t.add("getTechDamage", lua::method<H, &techs::getDamage>);
    t.add("getTechDPS", lua::method<H, &techs::getDps>);
    t.add("getTechHPS", lua::method<H, &techs::getHps>);
    t.add("getTechShield", lua::method<H, &techs::getShield>);
    t.add("getTechRange", lua::method<H, &techs::getRadius>);
    t.add("getTechDuration", lua::method<H, &techs::getDuration>);
    t.add("getTechPerfomance", lua::method<H, &techs::getPerfomance>);
    t.add("getTechWorkTime", lua::method<H, &techs::getWorkTime>);
    t.add("getTechCapacity", lua::method<H, &techs::getCapacity>);
    t.add("getTechTarget", lua::method<H, &techs::getTargetType>);
    t.add("getTechResearcher", lua::method<H, &techs::getResearcherType>);
    t.add("getTechResearcherLevel", lua::method<H, &techs::getResearcherLevel>);
    t.add("getTechResearchTime", lua::method<H, &techs::getResearchTime>);
    t.add("getTechResearchResouceType", lua::method<H, &techs::getResearchCostResource>);
    t.add("getTechResearchResouceCount", lua::method<H, &techs::getResearchCost>);
    t.add("getTechOrder", lua::method<H, &techs::getListOrder>);
}

void describeResearchedUnlocksHelper(LuaMethodTable& t) {
    using H = lua_support::ResearchedUnlocksHelper;
    t.add("getResearcherType", lua::method<H, &gameAPI::ResearchedUnlocks::getResearcherType>);
    t.add("getResearcherLevel", lua::method<H, &gameAPI::ResearchedUnlocks::getResearcherLevel>);
    t.add("getResearchResouceType", lua::method<H, &gameAPI::ResearchedUnlocks::getResearchResourceType>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::UnitsHelper, "UnitsHelper", void, describeUnitsHelper)
QUV_LUA_CLASS(lua_support::TechsHelper, "TechsHelper", void, describeTechsHelper)
QUV_LUA_CLASS(lua_support::ResearchedUnlocksHelper, "ResearchedUnlocksHelper", void, describeResearchedUnlocksHelper)
