#pragma once
// The base's two advisors (premium and special): time left and the level's bonuses to
// mining and unit production, and the drone discounts of the premium configuration.

#include <cstdint>

#include "core/plist/plist.h"

namespace game_logic::advisers {
class PremiumAdviser;
}

namespace gameAPI {

class StarBase;

class PremiumAdvisor {
public:
    enum AdvisorType : int32_t { atPremium = 0, atSpecial = 1, atNum = 2 };
    enum Level : int32_t { alLevel1 = 0, alLevel2, alLevel3, alSpecial1, alSpecial2, numAdvisorLevels };

    PremiumAdvisor(StarBase* starBase, int32_t advisorType);

    bool load(const game_logic::advisers::PremiumAdviser& info);
    // Counts the time left down in whole seconds.
    void update(float dt);

    int32_t getAdvisorType() const { return mAdvisorType; }
    int32_t getTimeLeft() const { return mTimeLeft; }
    bool isActive() const { return mTimeLeft > 0; }
    int32_t getLevel() const { return mLevel; }
    double getMiningRatio() const { return mMiningRatio; }
    double getUnitsSpeedup() const { return mUnitsSpeedup; }

    static plist::Elem getLevelInfo(int32_t level, const char* key);
    static int32_t getDronesBuildCostDecreasePercent(int32_t droneCount);
    static int32_t getDronesBuildTimeSpeedupPercent(int32_t droneCount);
    static int32_t getDronesUnitsUpgradeCostDecreasePercent(int32_t droneCount);
    static int32_t getDronesUnitsUpgradeTimeSpeedupPercent(int32_t droneCount);

private:
    void readLevel();
    void onFinish();

    StarBase* mStarBase;
    int32_t mAdvisorType;
    float mAccumulator = 0.0f;
    int32_t mTimeLeft = 0;
    int32_t mLevel = numAdvisorLevels;
    bool mEnabled = false;
    double mMiningRatio = 1.0;
    double mUnitsSpeedup = 0.0;
};

}  // namespace gameAPI
