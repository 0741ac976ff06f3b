#pragma once
// How much the builder drones cut building upgrades and unit research, by the number of
// drones ("drones" of the premium advisor's configuration). Nothing in the space state.

#include <cstdint>

namespace gameAPI {

class BaseContext;

struct DroneBonusesHelper {
    enum Bonus : int32_t { BuildingUpgradeTime, BuildingUpgradeCost, UnitResearchTime, UnitResearchCost };

    // The bonus for `drones` drones; a negative count names no element and gives 0.
    static int32_t get(const BaseContext& base, int32_t bonus, int32_t drones);
    // The bonus for the base's own drone pods.
    static int32_t getCurrent(const BaseContext& base, int32_t bonus);
};

}  // namespace gameAPI
