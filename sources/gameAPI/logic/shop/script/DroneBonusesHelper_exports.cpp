// Binding file of DroneBonusesHelper: the drone bonuses on the class table, for a number
// of drones or for the current base's drone pods; 0 without a current base.

#include "sources/gameAPI/logic/shop/DroneBonusesHelper.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using H = gameAPI::DroneBonusesHelper;

template <int32_t Bonus>
int32_t forDrones(gameAPI::StarBase& base, int32_t drones) { return H::get(base, Bonus, drones); }
template <int32_t Bonus>
int32_t forCurrent(gameAPI::StarBase& base) { return H::getCurrent(base, Bonus); }

template <auto F>
inline constexpr lua::Method onDroneBase = lua::method<H, lua::onFound<&lua_support::currentBase, F, 0>>;

void describeDroneBonusesHelper(LuaMethodTable& t) {
    t.add("getBuildingUpgradeTimeBonus", onDroneBase<&forDrones<H::BuildingUpgradeTime>>);
    t.add("getBuildingUpgradeCostBonus", onDroneBase<&forDrones<H::BuildingUpgradeCost>>);
    t.add("getUnitResearchTimeBonus", onDroneBase<&forDrones<H::UnitResearchTime>>);
    t.add("getUnitResearchCostBonus", onDroneBase<&forDrones<H::UnitResearchCost>>);
    t.add("getCurrentBuildingUpgradeTimeBonus", onDroneBase<&forCurrent<H::BuildingUpgradeTime>>);
    t.add("getCurrentBuildingUpgradeCostBonus", onDroneBase<&forCurrent<H::BuildingUpgradeCost>>);
    t.add("getCurrentUnitResearchTimeBonus", onDroneBase<&forCurrent<H::UnitResearchTime>>);
    t.add("getCurrentUnitResearchCostBonus", onDroneBase<&forCurrent<H::UnitResearchCost>>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::DroneBonusesHelper, "DroneBonusesHelper", void, describeDroneBonusesHelper)
