#pragma once
// The base's prices, durations and level caps as its parts read them. The base's own
// reckoning (StarBaseCosts) reads nearly every part; the parts see only this.

#include <cstdint>

namespace gameAPI {

class BaseCosts {
public:
    virtual ~BaseCosts() = default;

    virtual int32_t getBuildingUpgradeCost(int32_t buildingType, int32_t level) const = 0;
    virtual int32_t getBuildingUpgradeTime(int32_t buildingType, int32_t level) const = 0;
    virtual int32_t getStarPortShipUpgradeCost(int32_t level) const = 0;
    virtual int32_t getStarPortShipUpgradeTime(int32_t level) const = 0;
    virtual int32_t getUnitResearchCost(int32_t unitType, int32_t level) const = 0;
    virtual int32_t getUnitResearchTime(int32_t unitType, int32_t level) const = 0;
    virtual int32_t getTechResearchCost(int32_t techType, int32_t level) const = 0;
    virtual int32_t getTechResearchTime(int32_t techType, int32_t level) const = 0;
    virtual int32_t getHeroLevelUpCost(int32_t heroType, int32_t level) const = 0;
    virtual int32_t getHeroLevelUpTime(int32_t heroType, int32_t level) const = 0;
    virtual int32_t getResearchUnlockCost(int32_t unlockType, int32_t target, int32_t level) const = 0;
    virtual int32_t getResearchUnlockTime(int32_t unlockType, int32_t target, int32_t level) const = 0;
    virtual int32_t getConcentrateAMDuration(int32_t buildingType, int32_t level) const = 0;
    virtual int32_t getUnitProductionTime(int32_t unitType, int32_t level) const = 0;
    virtual int32_t getUnitProductionTimeForCrystalsCost(int32_t time) const = 0;
    virtual int32_t getTechProductionTime(int32_t techType, int32_t level, bool space) const = 0;
    virtual int32_t getTechProductionTimeForCrystalsCost(int32_t techType, int32_t level, bool space) const = 0;
    // Level caps of researched unlocks and limits.
    virtual int32_t getBuildingMaxLevel(int32_t buildingType) const = 0;
    virtual int32_t getUnitMaxLevel(int32_t unitType) const = 0;
    virtual int32_t getTechMaxLevel(int32_t techType) const = 0;
    virtual int32_t getHeroMaxGrade(int32_t heroType) const = 0;
};

}  // namespace gameAPI
