#pragma once
// What an attack session stakes and wins: the resources the base offers and those
// looted, the loot bonuses of the attacker's advisers, the trophies and war points per
// star, and the buildings hit and destroyed. The session (AttackInfo) loads it and says
// whether a battle runs. Main thread only.

#include <cstdint>
#include <vector>

#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

namespace game_logic::profile_data {
class AttackModeData;
}

namespace gameAPI {

class AttackInfo;
class Building;
class BaseContext;

class AttackLedger {
public:
    static constexpr int32_t kNumStars = 4;

    // Damage and loot of one building in this battle.
    struct BuildingStat {
        int32_t uid = 0;
        double damage = 0.0;
        double looted[resources::numResourceTypes] = {};
    };

    AttackLedger(BaseContext* starBase, const AttackInfo& session);
    AttackLedger(const AttackLedger&) = delete;
    AttackLedger& operator=(const AttackLedger&) = delete;

    // The stakes of the attack-mode data; a base in space has no advisers.
    void load(const game_logic::profile_data::AttackModeData& data, bool inSpace);
    // Counts the buildings the battle can destroy.
    void beginBattle();

    // ---- resources ----
    int32_t getAvailableResource(int32_t type) const;
    int32_t getLootedResource(int32_t type) const;
    int32_t getLootedResourceWithBonuses(int32_t type) const;
    // The looted amount added to what the attacker holds.
    int32_t getResultResource(int32_t type, bool withBonuses) const;
    float getLootCoefficient() const { return mLootCoef; }
    const PremiumAdvisor& getAdvisor(int32_t index) const { return index == 0 ? mAdvisor0 : mAdvisor1; }

    // What the storages read and report.
    int32_t getMinePercent() const { return mMinePercent; }
    int32_t getStoragePercent() const { return mStoragePercent; }
    bool isFullLoot() const { return mFullLoot; }
    void addLootable(int32_t resourceType, int32_t amount);
    // Storage loot: `count` leaves the available amount and joins the looted one; the
    // building's id (0 none) names it in the action queue's loot tally.
    void lootResource(int32_t resourceType, int32_t count, int32_t buildingUID = 0);
    BuildingStat* findStat(int32_t uid);

    // ---- stars ----
    int32_t getAttackerMinTrophies() const { return getAttackerTrophiesForStar(0); }
    int32_t getAttackerMaxTrophies() const { return getAttackerTrophiesForStar(kNumStars - 1); }
    int32_t getAttackerTrophiesForStar(int32_t star) const;
    int32_t getAttackerMinWarPoints() const { return getAttackerWarPointsForStar(0); }
    int32_t getAttackerMaxWarPoints() const { return getAttackerWarPointsForStar(kNumStars - 1); }
    int32_t getAttackerWarPointsForStar(int32_t star) const;

    // ---- destruction ----
    int32_t getAliveBuildingsCount(int32_t buildingType) const;
    int32_t getBuildingsToDestroy() const { return mBuildingsToDestroy; }
    int32_t getBuildingsDestroyed() const { return mBuildingsDestroyed; }
    bool getHQDestroyed() const { return mHQDestroyed; }
    int32_t getDestroyedPercent() const;
    // A building the server reports destroyed when the base loads.
    void countDestroyedBuilding(const Building& building);
    // False outside the session's battle.
    bool buildingHit(Building* building, float damage);
    bool buildingHit(Building& building, float damage) { return buildingHit(&building, damage); }

private:
    BaseContext* mStarBase;
    const AttackInfo& mSession;
    int32_t mAvailable[resources::numResourceTypes] = {};
    int32_t mLooted[resources::numResourceTypes] = {};
    float mLootCoef = 1.0f;
    bool mFullLoot = false;
    int32_t mStoragePercent = 0;
    int32_t mMinePercent = 0;
    int32_t mTrophiesByStars[kNumStars] = {};
    int32_t mWarPointsByStars[kNumStars] = {};
    PremiumAdvisor mAdvisor0;
    PremiumAdvisor mAdvisor1;
    std::vector<BuildingStat> mStats;
    int32_t mBuildingsToDestroy = 0;
    int32_t mBuildingsDestroyed = 0;
    bool mHQDestroyed = false;
};

}  // namespace gameAPI
