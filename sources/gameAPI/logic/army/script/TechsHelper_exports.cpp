// Binding file of TechsHelper: the technology types' per-level parameters and their screen order.

#include <cstdint>

#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyTypeNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/script/army_bindings.h"

namespace {

using lua_support::TechsHelper;
namespace techs = gameAPI::techs;

// The flag is read and not used.
int32_t getTechResourceCount(int32_t type, int32_t level, bool) { return techs::getProdCost(type, level); }

// The technology centre researches every level of every technology.
int32_t getTechResearcher(int32_t, int32_t) { return gameAPI::Building::btTechCenter; }

void describeTechsHelper(LuaMethodTable& t) {
    using H = TechsHelper;
    t.add("getTechName", lua::method<H, &techs::getTypeNameChecked>);
    t.add("getTechType", lua::method<H, &techs::getTypeByNameChecked>);
    t.add("getTechMaxLevel", lua::method<H, lua::withLast<&techs::getMaxLevel, false>>);
    t.add("getTechProductionTime", lua::method<H, &techs::getProdTime>);
    t.add("getTechResourceType", lua::method<H, &techs::getProdCostResource>);
    t.add("getTechResourceCount", lua::method<H, &getTechResourceCount>);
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
    t.add("getTechResearcher", lua::method<H, &getTechResearcher>);
    t.add("getTechResearcherLevel", lua::method<H, &techs::getResearcherLevel>);
    t.add("getTechResearchTime", lua::method<H, &techs::getResearchTime>);
    t.add("getTechResearchResouceType", lua::method<H, &techs::getResearchCostResource>);
    t.add("getTechResearchResouceCount", lua::method<H, &techs::getResearchCost>);
    t.add("getTechOrder", lua::method<H, &techs::getListOrder>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::TechsHelper, "TechsHelper", void, describeTechsHelper)
