#pragma once
// Prices, durations and level caps of the base, with the player's reductions in their
// fixed order: builder drones, advisors, the command center or technology building, a
// mini boost and the VIP level. It reads the base it belongs to and changes nothing.

#include "sources/gameAPI/logic/BaseCosts.h"

namespace gameAPI {

class BaseContext;

// True for a type of the building table; otherwise asserted, and the caller answers its
// fallback.
bool checkBuildingType(int32_t buildingType);

class StarBaseCosts final : public BaseCosts {
public:
    explicit StarBaseCosts(const BaseContext& base) : mBase(base) {}

    int32_t getBuildingUpgradeCost(int32_t buildingType, int32_t level) const override;
    int32_t getBuildingUpgradeTime(int32_t buildingType, int32_t level) const override;
    int32_t getStarPortShipUpgradeCost(int32_t level) const override;
    int32_t getStarPortShipUpgradeTime(int32_t level) const override;
    int32_t getUnitResearchCost(int32_t unitType, int32_t level) const override;
    int32_t getUnitResearchTime(int32_t unitType, int32_t level) const override;
    int32_t getTechResearchCost(int32_t techType, int32_t level) const override;
    int32_t getTechResearchTime(int32_t techType, int32_t level) const override;
    int32_t getHeroLevelUpCost(int32_t heroType, int32_t level) const override;
    int32_t getHeroLevelUpTime(int32_t heroType, int32_t level) const override;
    int32_t getResearchUnlockCost(int32_t unlockType, int32_t target, int32_t level) const override;
    int32_t getResearchUnlockTime(int32_t unlockType, int32_t target, int32_t level) const override;
    int32_t getConcentrateAMDuration(int32_t buildingType, int32_t level) const override;
    int32_t getUnitProductionTime(int32_t unitType, int32_t level) const override;
    int32_t getUnitProductionTimeForCrystalsCost(int32_t time) const override;
    int32_t getTechProductionTime(int32_t techType, int32_t level, bool space) const override;
    int32_t getTechProductionTimeForCrystalsCost(int32_t techType, int32_t level, bool space) const override;
    // Level caps of researched unlocks and limits.
    int32_t getBuildingMaxLevel(int32_t buildingType) const override;
    int32_t getUnitMaxLevel(int32_t unitType) const override;
    int32_t getTechMaxLevel(int32_t techType) const override;
    int32_t getHeroMaxGrade(int32_t heroType) const override;

private:
    const BaseContext& mBase;
};

}  // namespace gameAPI
