#pragma once
// The attack session as the star base uses it: its status, the loot rules of the attack
// answer, the amounts still lootable and looted per resource, the buildings hit and
// destroyed. And the defense mode's progress.

#include <cstdint>
#include <vector>

#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/resources.h"

namespace game_logic::defense_mode {
class DefenseModeData;
}
namespace game_logic::profile_data {
class AttackModeData;
}

namespace gameAPI {

class Building;
class StarBase;

class AttackInfo {
public:
    enum Status : int32_t { sInvalid = 0, sInited, sPreview, sGoingToBattle, sBattle, sFinishing, sFinished };

    struct BuildingStat {
        int32_t uid = 0;
        double damage = 0.0;
        double looted[resources::numResourceTypes] = {};
    };

    explicit AttackInfo(StarBase* starBase) : mStarBase(starBase), mAttackerInfo(starBase) {}

    // The loot rules and switches of an attack or replay answer.
    bool loadAttackModeData(const game_logic::profile_data::AttackModeData& data);
    void prepareDefenseMode();

    int32_t getStatus() const { return mStatus; }
    // The attacking player's record of the attack answer.
    PlayerInfo* getAttackerInfoPtr() { return &mAttackerInfo; }
    const PlayerInfo& getAttackerInfo() const { return mAttackerInfo; }
    void setStatus(int32_t status) { mStatus = status; }
    // Battle timer and per-item countdowns (seconds).
    void update(float x);
    float getBattleTime() const { return mBattleTime; }

    // Every building fixes its loot; the status becomes sPreview.
    void startPreview();
    void buildingHit(Building& building, float damage);
    BuildingStat* findStat(int32_t uid);

    int32_t getMinePercent() const { return mMinePercent; }
    int32_t getStoragePercent() const { return mStoragePercent; }
    bool isFullLoot() const { return mFullLoot; }
    bool isDefenseMode() const { return mDefenseMode; }
    int32_t getLootable(int32_t resourceType) const;
    int32_t getLooted(int32_t resourceType) const;
    void addLootable(int32_t resourceType, int32_t amount);
    // Moves `taken` from the lootable to the looted amount (lootable not below 0).
    void takeLoot(int32_t resourceType, int32_t taken);
    int32_t getDestroyedBuildings() const { return mDestroyedBuildings; }
    void countDestroyedBuilding(const Building& building);
    bool isHeadquartersDestroyed() const { return mHeadquartersDestroyed; }

private:
    StarBase* mStarBase;
    PlayerInfo mAttackerInfo;
    int32_t mStatus = sInvalid;
    float mBattleTime = 0.0f;
    int32_t mMinePercent = 0;
    int32_t mStoragePercent = 0;
    bool mFullLoot = false;
    bool mDefenseMode = false;
    int32_t mLootable[resources::numResourceTypes] = {};
    int32_t mLooted[resources::numResourceTypes] = {};
    int32_t mDestroyedBuildings = 0;
    bool mHeadquartersDestroyed = false;
    std::vector<BuildingStat> mStats;
};

class DefenseInfo {
public:
    void load(const game_logic::defense_mode::DefenseModeData& data);
    bool isEnabled() const { return mEnabled; }
    bool isFinished() const { return mFinished; }
    int64_t getEndTime() const { return mEndTime; }
    void setFinished(bool finished) { mFinished = finished; }

private:
    bool mEnabled = false;
    int64_t mEndTime = 0;
    bool mFinished = false;
};

}  // namespace gameAPI
