#include "sources/gameAPI/logic/shop/DroneBonusesHelper.h"

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

namespace gameAPI {

int32_t DroneBonusesHelper::get(const BaseContext& base, int32_t bonus, int32_t drones) {
    if (base.getState() == BaseContext::stateSpace || drones < 0) return 0;
    switch (bonus) {
        case BuildingUpgradeTime: return PremiumAdvisor::getDronesBuildTimeSpeedupPercent(drones);
        case BuildingUpgradeCost: return PremiumAdvisor::getDronesBuildCostDecreasePercent(drones);
        case UnitResearchTime: return PremiumAdvisor::getDronesUnitsUpgradeTimeSpeedupPercent(drones);
        case UnitResearchCost: return PremiumAdvisor::getDronesUnitsUpgradeCostDecreasePercent(drones);
        default: return 0;
    }
}

int32_t DroneBonusesHelper::getCurrent(const BaseContext& base, int32_t bonus) {
    return get(base, bonus, static_cast<int32_t>(base.getBuildings(Building::btDronPod).size()));
}

}  // namespace gameAPI
