#pragma once
// The player's VIP level: the experience gathered, the threshold of the next level, the
// level-up rewards not collected yet, and the level's percentage bonuses to times and
// amounts, all from the "vip" document. Scripts hold it by checked handle. Main thread
// only.

#include <cstdint>
#include <vector>

#include "core/enum_list.h"
#include "core/event_ids.h"
#include "core/live_object.h"

namespace game_logic::profile_data {
class PlayerVipLevel;
}

namespace gameAPI {

class BaseContext;

class Vip : public LiveObject {
public:
    // The ability types (the names are the keys under "bonuses") and their script names.
#define QUV_VIP_BONUSES(X)                                 \
    X(vbBuildingBuilds, atNonBattleBuildSpeedup, 0)        \
    X(vbBuildingTowers, atBattleBuildSpeedup, 1)           \
    X(vbHeroesUpgrade, atHeroUpgradeSpeedup, 2)            \
    X(vbUnitsUpgrade, atUnitUpgradeSpeedup, 3)             \
    X(vbTechnologiesUpgrade, atTechUpgradeSpeedup, 4)      \
    X(vbResearching, atResearchingSpeedup, 5)              \
    X(vbGenerateAmFromEnergy, atAMGenFromEnergySpeedup, 6) \
    X(vbGenerateAmFromTitan, atAMGenFromTitanSpeedup, 7)   \
    X(vbReceivingRedCredits, atRedCreditsBonus, 8)         \
    X(vbReceivingBlueCredits, atBlueCreditsBonus, 9)       \
    X(numBonuses, numAbilityTypes, 10)
    enum Bonus : int32_t { QUV_VIP_BONUSES(QUV_RENAMED_ENUMERATOR) };
    // Posted without data when a level is reached; the antimatter generators listen.
    static constexpr uint8_t kLevelUpEvent = EVENT_VIP_LEVEL_UP;
    // The answer of getInfo_abilityMinLevel for an ability no level grants.
    static constexpr int32_t kNeverLevel = 123;

    explicit Vip(BaseContext* starBase) : mStarBase(starBase) {}

    // False for a null record; otherwise level, experience, the next threshold and the
    // uncollected rewards are set again from it.
    bool load(const game_logic::profile_data::PlayerVipLevel* info);
    uint32_t getLevel() const { return mLevel; }
    uint32_t getExp() const { return mExp; }
    // The total experience of the next level; 0 at the highest level.
    uint32_t getExpToNextLevel() const { return mExpToNextLevel; }
    uint32_t getEarnedCrystals() const { return mEarnedCrystals; }
    // 0 for a type not earned.
    uint32_t getEarnedResourceWS(int32_t type) const;
    bool canCollectLevelUpReward() const { return mEarnedCrystals != 0 || !mEarnedResources.empty(); }

    // Adds experience and passes every level it reaches, each adding its reward; then
    // posts kLevelUpEvent and tells the scripts "onVipLevelUp".
    void addExp(uint32_t amount);
    // Hands the earned crystals and credits to the base and queues the action; false
    // (asserted) when nothing is earned.
    bool collectLevelUpReward();
    // Divides a time (types 0..5) or raises an amount (6..9) by the level's bonus; false
    // when nothing applies.
    bool applyBonus(int32_t& value, int32_t bonus) const;

    // "" for a type outside 0..9.
    static const char* getBonusName(int32_t bonus);
    // Readers of the "vip" document.
    static uint32_t getInfo_maxLevel();
    static uint32_t getInfo_expForLevel(uint32_t level);
    static int32_t getInfo_levelUpRewardInCrystals(uint32_t level);
    static int32_t getInfo_levelUpRewardInResourceWS(uint32_t level, int32_t type);
    static float getInfo_bonus(uint32_t level, int32_t bonus);
    // The bonus as a whole percent, nudged so that a stored 4.9999 reads 5.
    static int32_t getInfo_abilityValue(uint32_t level, int32_t bonus);
    static int32_t getInfo_abilityMinLevel(int32_t bonus);
    static uint32_t getInfo_expForPurchase(const char* product);
    // The resource-without-storage type of a name; 55 (asserted) for none.
    static int32_t getResourceWSTypeByName(const char* name);

private:
    struct Earned {
        int32_t type;
        uint32_t count;
    };
    void addEarned(int32_t type, uint32_t count);

    BaseContext* mStarBase;
    uint32_t mLevel = 0;
    uint32_t mExp = 0;
    uint32_t mExpToNextLevel = 0;
    uint32_t mEarnedCrystals = 0;
    std::vector<Earned> mEarnedResources;
};

}  // namespace gameAPI
