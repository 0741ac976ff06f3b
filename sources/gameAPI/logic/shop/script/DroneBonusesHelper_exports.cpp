// Binding file of DroneBonusesHelper: the drone bonuses.

#include "sources/gameAPI/logic/shop/DroneBonusesHelper.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using H = gameAPI::DroneBonusesHelper;

template <int32_t Bonus>
int32_t forDrones(gameAPI::StarBase& base, int32_t drones) { return H::get(base, Bonus, drones); }
template <int32_t Bonus>
int32_t forCurrent(gameAPI::StarBase& base) { return H::getCurrent(base, Bonus); }

using lua_support::onCurrent;

void describeDroneBonusesHelper(LuaMethodTable& t) {
    t.add("getBuildingUpgradeTimeBonus", onCurrent<H, &forDrones<H::BuildingUpgradeTime>, 0>);
    t.add("getBuildingUpgradeCostBonus", onCurrent<H, &forDrones<H::BuildingUpgradeCost>, 0>);
    t.add("getUnitResearchTimeBonus", onCurrent<H, &forDrones<H::UnitResearchTime>, 0>);
    t.add("getUnitResearchCostBonus", onCurrent<H, &forDrones<H::UnitResearchCost>, 0>);
    t.add("getCurrentBuildingUpgradeTimeBonus", onCurrent<H, &forCurrent<H::BuildingUpgradeTime>, 0>);
    t.add("getCurrentBuildingUpgradeCostBonus", onCurrent<H, &forCurrent<H::BuildingUpgradeCost>, 0>);
    t.add("getCurrentUnitResearchTimeBonus", onCurrent<H, &forCurrent<H::UnitResearchTime>, 0>);
    t.add("getCurrentUnitResearchCostBonus", onCurrent<H, &forCurrent<H::UnitResearchCost>, 0>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::DroneBonusesHelper, "DroneBonusesHelper", void, describeDroneBonusesHelper)
