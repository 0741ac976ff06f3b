#pragma once
// The base's two advisors (premium and special): time left, the level's bonuses to
// mining, unit production, loot and resource exchange, the purchase of a level, and the
// drone discounts of the premium configuration.

#include <cstdint>

#include "core/enum_list.h"
#include "core/plist/plist.h"

namespace game_logic::advisers {
class PremiumAdviser;
}

namespace gameAPI {

class BaseContext;

class PremiumAdvisor {
public:
    enum AdvisorType : int32_t { atPremium = 0, atSpecial = 1, atNum = 2 };
#define QUV_ADVISOR_LEVELS(X) X(alLevel1, 0) X(alLevel2, 1) X(alLevel3, 2) X(alSpecial1, 3) X(alSpecial2, 4)
    enum Level : int32_t { QUV_ADVISOR_LEVELS(QUV_ENUMERATOR) numAdvisorLevels };
#define QUV_ADVISOR_BONUS_TYPES(X) X(btDron, 1) X(btMining, 2) X(btUnits, 3) X(btExchange, 4) X(btLoot, 5)
    enum BonusType : int32_t { QUV_ADVISOR_BONUS_TYPES(QUV_ENUMERATOR) numBonusTypes };

    // Seconds of an advisor enabled without a finish time.
    static constexpr int32_t kNoFinishTime = 7776000;
    // What debugBuy leaves on the clock.
    static constexpr int32_t kDebugBuyTime = 120;

    PremiumAdvisor(BaseContext* starBase, int32_t advisorType);

    bool load(const game_logic::advisers::PremiumAdviser& info);
    // Counts the time left down in whole seconds.
    void update(float dt);

    int32_t getAdvisorType() const { return mAdvisorType; }
    int32_t getTimeLeft() const { return mTimeLeft; }
    bool isActive() const { return mTimeLeft > 0; }
    int32_t getLevel() const { return mLevel; }
    bool isEnabled() const { return mEnabled; }
    bool hasFinishTime() const { return mHasFinishTime; }
    bool canBuy() const { return mCanBuy; }
    int32_t getCanBuyUntil() const { return mCanBuyUntil; }
    double getExchangeCoeff() const { return mExchangeCoeff; }
    double getMiningRatio() const { return mMiningRatio; }
    double getUnitsSpeedup() const { return mUnitsSpeedup; }
    double getLootCoeff() const { return mLootCoeff; }

    bool canExchange(int32_t resourceTypeSrc, int32_t count, int32_t resourceTypeDest) const;
    // Credits the destination, then takes the source, and reports the exchange.
    bool exchange(int32_t resourceTypeSrc, int32_t count, int32_t resourceTypeDest);
    // A store purchase of `item` ("advisor" ... "advisor_special_2"). A paid purchase
    // (with a transaction) of the level held extends it.
    bool buy(const char* transaction, bool extend, const char* item);
    // A purchase without the store for the developer tools; refused in other builds.
    bool debugBuy(int32_t level);
    // A hire the server granted, for `seconds` from now, keeping the level held. False
    // (and nothing changes) when the advisor already has at least that long left.
    bool hireFor(int32_t seconds);

    // Script readers: 0 (or false) while the advisor is inactive or the types are bad.
    float getActiveExchangeRatio() const;
    int32_t getMaxNumResourceForExchange(int32_t resourceTypeSrc, int32_t resourceTypeDest) const;
    int32_t getNumDestResourceAfterExchange(int32_t resourceTypeSrc, int32_t resourceTypeDest, int32_t count) const;
    bool isActiveBonus(int32_t kind) const;
    int32_t canBuyTimeLeft() const;

    static plist::Elem getLevelInfo(int32_t level, const char* key);
    // The level's value rounded to two decimals in single precision.
    static float getLevelInfoRounded(int32_t level, const char* key);
    static bool getLevelExchangeEnabled(int32_t level);
    static int32_t getLevelDailyCrystals(int32_t level);
    static uint32_t getLevelDailyResourceWS(int32_t level, int32_t resourceWSType);
    // Seconds of one purchase ("buy_extend_time"); 30 days when unreadable.
    static int32_t getFullTime();
    static const char* getLevelName(int32_t level);
    static int32_t getDronesBuildCostDecreasePercent(int32_t droneCount);
    static int32_t getDronesBuildTimeSpeedupPercent(int32_t droneCount);
    static int32_t getDronesUnitsUpgradeCostDecreasePercent(int32_t droneCount);
    static int32_t getDronesUnitsUpgradeTimeSpeedupPercent(int32_t droneCount);

private:
    void readLevel();
    void onFinish();
    void onHire();
    bool validExchangeTypes(int32_t resourceTypeSrc, int32_t resourceTypeDest) const;

    BaseContext* mStarBase;
    int32_t mAdvisorType;
    float mAccumulator = 0.0f;
    int32_t mTimeLeft = 0;
    int32_t mLevel = numAdvisorLevels;
    bool mEnabled = false;
    bool mHasFinishTime = false;
    bool mCanBuy = false;
    int32_t mCanBuyUntil = 0;
    double mExchangeCoeff = 1.0;
    double mMiningRatio = 1.0;
    double mUnitsSpeedup = 0.0;
    double mLootCoeff = 0.0;
};

}  // namespace gameAPI
