#pragma once
// The attack session of a star base: one battle from its preview through the start
// request, the armies, technologies and heroes spent, the building hits and the loot, to
// the finish request and its answer. Valid only in a base entered to attack (or for the
// defense-mode battle) or to replay. Main thread only.
//
// The session sits below the profile module and the battle: what it needs of them (the
// start and finish requests, the script functions that return texts, the battle speed,
// the defense waves) it reaches through hooks those layers install. The battle timer
// moves on battle steps once the battle clock drives it, so its value and the log's
// timer records do not depend on the frame rate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/Defense/DefenseInfo.h"
#include "sources/gameAPI/logic/MatchLogs/MatchLog.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

namespace game_logic::profile_data {
class AttackModeData;
}
namespace game_logic::pvp_match {
class PVPMatch;
}

namespace gameAPI {

class ArtifactList;
class Building;
class Inventory;
class StarBase;

// What the session reaches in the layers above it; every member may stay null (a missing
// request function counts as a request that could not be sent).
struct AttackHooks {
    // The profile's attack start ("/enter") and finish ("/finish") requests.
    bool (*requestStart)(int32_t starPortBuildId) = nullptr;
    bool (*requestFinish)(bool suka, const char* stats, const char* savedUnits, const char* endReason,
                          int32_t battleTime) = nullptr;
    void (*setBattleSpeed)(int speed) = nullptr;
    // The device's background mode: true while no battle is in progress.
    void (*setBackgroundMode)(bool noBattle) = nullptr;
    // The attack is a corporation-war or massacre attack (its preview does not end by itself).
    bool (*isWarOrMassacreAttack)() = nullptr;
    // The defense battle of the battle logic: start (state reset, waves installed, status
    // followed), stop, its remaining limit in seconds, its current wave, and one defender
    // hero of the hero pads gone.
    void (*defenseBegin)() = nullptr;
    void (*defenseEnd)() = nullptr;
    int32_t (*defenseBattleLimit)() = nullptr;
    int32_t (*defenseWave)() = nullptr;
    void (*defenderHeroDied)() = nullptr;
};

class AttackInfo : public event::Listener {
public:
    enum Status : int32_t { sInvalid = 0, sInited, sPreview, sGoingToBattle, sBattle, sFinishing, sFinished };
    enum ArmyType : int32_t { armyMain = 0, armyReinforcements = 1, armyMercenaries = 2, armyDaily = 3, numArmies = 4 };
    // Which value of a group countUnitsOfType sums.
    enum GroupValue : int32_t { gvCount = 0, gvSpawned = 1, gvKilled = 2 };
    static constexpr int32_t kMaxStarports = 5;
    static constexpr int32_t kBaseObjectIdOffset = 10000;
    static constexpr int32_t kNumStars = 4;

    struct UnitGroup {
        int32_t unitType;
        int32_t level;
        int32_t count;
        int32_t spawned;
        int32_t killed;
        int32_t unreported;
    };
    struct TechGroup {
        int32_t techType;
        int32_t level;
        int32_t size;
        int32_t used;
    };
    struct Starport {
        int32_t buildId = 0;
        int32_t capacity = 0;
        float cooldown = 0.0f;
    };
    struct HeroCounts {
        int32_t onField = 0;
        int32_t dead = 0;
        int32_t owned = 0;
    };
    struct SpawnedUnit {
        bool isHero = false;
        bool isDefender = false;
        int32_t group = -1;
        int32_t army = 0;
        float maxHealth = 0.0f;
        float health = 0.0f;
        int64_t value64 = 0;
        int32_t value32 = -1;
        int32_t cloneUID = -1;
        bool reportMark = false;
    };
    // Damage and loot of one building in this battle.
    struct BuildingStat {
        int32_t uid = 0;
        double damage = 0.0;
        double looted[resources::numResourceTypes] = {};
    };

    explicit AttackInfo(StarBase* starBase);
    ~AttackInfo() override;
    AttackInfo(const AttackInfo&) = delete;
    AttackInfo& operator=(const AttackInfo&) = delete;

    static void setHooks(const AttackHooks& hooks);
    static const AttackHooks& getHooks();
    // The revenge feature's tutorial state (the timer never ends the battle then).
    static void setRevengeTutorial(bool tutorial);
    // Set while the battle clock calls updateBattleTimer once per battle step: the star
    // base's per-frame update then leaves the battle's timer alone.
    static void setSteppedByBattle(bool stepped);
    static bool isSteppedByBattle();
    // The remembered star port (process-wide, -1 none).
    static int32_t getRememberedStarPort();
    static void setRememberedStarPort(int32_t index);

    // ---- initialisation (the star base's constructor) ----
    bool initAttack(const game_logic::profile_data::AttackModeData& data);
    bool initReplay(const game_logic::profile_data::AttackModeData& data, const void* record, uint32_t size);
    bool initDefense();
    bool loadAttackModeData(const game_logic::profile_data::AttackModeData& data);

    // ---- flow ----
    int32_t getStatus() const { return mStatus; }
    bool isValid() const { return mStatus >= sInited && mStatus <= sFinished; }
    bool inBattle() const { return mStatus == sBattle; }
    bool startPreview();
    bool goToBattle();
    bool finishBattle(const char* reason);
    int32_t getBattleTime() const;
    float getBattleTimer() const { return mBattleTimer; }
    void updateBattleTimer(float dt);
    // The star base's per-frame update.
    void updateFrame(float dt);
    void setBattleTimerSeconds(float seconds);
    void onEvent(uint8_t id, void* data) override;

    // ---- plain members ----
    PlayerInfo* getAttackerInfoPtr() { return &mAttackerInfo; }
    const PlayerInfo& getAttackerInfo() const { return mAttackerInfo; }
    int32_t getHQLevel() const { return mHQLevel; }
    const char* getQuerySession() const { return mQuerySession.c_str(); }
    bool canSearchOther() const { return mCanSearchOther; }
    int32_t getBattleWindowStart() const { return mBattleWindowStart; }
    int32_t getBattleWindowEnd() const { return mBattleWindowEnd; }
    bool getHasNext() const { return mHasNext; }
    bool getIgnoreResourceLootCoef() const { return mIgnoreResourceLootCoef; }
    bool getTimerEnabled() const { return mTimerEnabled; }
    bool getAllowEmptyStarport() const { return mAllowEmptyStarport; }
    bool isDefenseMode() const { return mDefenseMode; }
    int32_t getPlatformBuildCount() const { return mPlatformBuildCount; }
    void setSukaMark(bool mark) { mSukaMark = mark; }
    bool getSukaMark() const { return mSukaMark; }
    int32_t getBaseObjectIdOffset() const { return mBaseObjectIdOffset; }
    int32_t getFinalBattleTime() const { return mFinalBattleTime; }
    CorporationInfo& getCorporationInfo() { return mCorporationInfo; }
    const PremiumAdvisor& getAdvisor(int32_t index) const { return index == 0 ? mAdvisor0 : mAdvisor1; }
    float getLootCoefficient() const { return mLootCoef; }
    AttackInfoAdsHelper* getAdsHelperPtr() { return &mAdsHelper; }
    AttackLog* getAttackLogPtr() { return &mLog; }
    MatchLog* getMatchLogPtr() { return &mMatchLog; }
    // The attacker's module inventory and artifact list (field 17 of the attack-mode
    // data); null while the session is not valid.
    Inventory* getAttackerInventory() const;
    ArtifactList* getAttackerArtifactList() const;

    // ---- armies ----
    bool addUnitGroup(int32_t armyType, int32_t unitType, int32_t level, int32_t count, int32_t starPortIndex);
    bool addTechGroup(int32_t techType, int32_t level, int32_t size);
    bool addUnitGroupTutorial(int32_t armyType, int32_t unitType, int32_t level, int32_t count);
    void clearUnitGroups(int32_t armyType);

    int32_t getNumStarports() const { return static_cast<int32_t>(mStarports.size()); }
    int32_t getStarPortUID(int32_t index) const;
    int32_t getStarPortUnitsCapacity(int32_t index) const;
    int32_t getSelectedStarPortIndex() const { return mSelectedStarPortIndex; }
    bool selectStartPort(int32_t index);
    int32_t getMercenariesCooldown() const;
    void setMaxMercenariesCooldown();
    static int32_t getInfo_MercenrariesCooldownTime();

    int32_t getNumUnitGroups(int32_t armyType) const;
    int32_t getUnitGroupByType(int32_t armyType, int32_t unitType) const;
    int32_t getUnitGroupLevel(int32_t armyType, int32_t group) const;
    int32_t getUnitGroupType(int32_t armyType, int32_t group) const;
    const UnitGroup* getUnitGroup(int32_t armyType, int32_t group) const;
    int32_t countUnitsOfType(int32_t unitType, int32_t value, bool reinforcementsOnly) const;
    bool isAnyUnitSpawned(int32_t armyType) const;

    int32_t getNumTechGroups(int32_t armyType) const;
    int32_t getTechGroupByType(int32_t armyType, int32_t techType) const;
    int32_t getTechGroupType(int32_t armyType, int32_t group) const;
    int32_t getTechGroupLevel(int32_t armyType, int32_t group) const;
    int32_t getTechGroupSize(int32_t armyType, int32_t group) const;
    int32_t getTechGroupNumUsed(int32_t armyType, int32_t group) const;
    bool isAnyTechUsed(int32_t armyType) const;
    bool isAllTechsUsed(int32_t armyType) const;

    int32_t getNumHeroes() const { return mHeroes.getCount(); }
    int32_t getNumHeroesByType(int32_t type) const;
    int32_t getAvailableHeroesSizeByType(int32_t type) const;
    Hero* getHeroByID(int32_t index) const { return mHeroes.getHeroByID(index); }
    Hero* getHeroByType(int32_t type) const;
    int32_t getHeroLevelByType(int32_t type) const;
    int32_t getHeroGradeByType(int32_t type) const;
    HeroesInventory& getHeroesInventory() { return mHeroes; }
    const HeroCounts& getHeroCounts(int32_t type) const;

    int32_t getAvailableResource(int32_t type) const;
    int32_t getLootedResource(int32_t type) const;
    int32_t getLootedResourceWithBonuses(int32_t type) const;
    int32_t getResultResource(int32_t type, bool withBonuses) const;

    int32_t getAttackerMinTrophies() const { return getAttackerTrophiesForStar(0); }
    int32_t getAttackerMaxTrophies() const { return getAttackerTrophiesForStar(kNumStars - 1); }
    int32_t getAttackerTrophiesForStar(int32_t star) const;
    int32_t getAttackerMinWarPoints() const { return getAttackerWarPointsForStar(0); }
    int32_t getAttackerMaxWarPoints() const { return getAttackerWarPointsForStar(kNumStars - 1); }
    int32_t getAttackerWarPointsForStar(int32_t star) const;

    int32_t getAliveBuildingsCount(int32_t buildingType) const;
    int32_t getBuildingsToDestroy() const { return mBuildingsToDestroy; }
    int32_t getBuildingsDestroyed() const { return mBuildingsDestroyed; }
    bool getHQDestroyed() const { return mHQDestroyed; }
    int32_t getDestroyedPercent() const;
    const SpawnedUnit* getSpawnedUnit(int32_t objectId) const;
    int32_t getNumSpawnedUnits() const { return static_cast<int32_t>(mSpawnedUnits.size()); }

    // ---- battle operations ----
    bool spawnUnit(int32_t armyType, int32_t group, int32_t x, int32_t y, bool clone);
    bool spawnUnitAll(int32_t unitType, int32_t x, int32_t y, bool clone);
    bool spawnMercs(int32_t group, int32_t x, int32_t y) { return spawnUnit(armyMercenaries, group, x, y, false); }
    bool techUse(int32_t armyType, int32_t group, int32_t x, int32_t y);
    bool canUseHero(int32_t type) const;
    bool spawnHero(int32_t type, int32_t x, int32_t y);
    bool hitHero(int32_t type, int32_t objectId, float healthPercent);
    void restoreHero(int32_t type);
    // False outside sBattle or for a hero type out of range, with nothing appended.
    bool defenderSpawn(int32_t x, int32_t y, int32_t heroType, int32_t level, int32_t grade, int32_t cloneNumber);
    // In any status; false when the id is not the next record's or the base lacks the hero.
    bool onDefenderStartBattle(int32_t heroType, int32_t objectId);
    bool hitUnit(int32_t objectId, float percent);
    bool respawnUnit(int32_t objectId);
    bool reversibilityUnit(int32_t objectId);
    bool buildingHit(Building* building, float damage);
    bool buildingHit(Building& building, float damage) { return buildingHit(&building, damage); }
    // Storage loot: `count` leaves the available amount and joins the looted one; the
    // building's id (0 none) names it in the action queue's loot tally.
    void lootResource(int32_t resourceType, int32_t count, int32_t buildingUID = 0);

    // ---- battle records: written only while the log records; false outside sBattle
    // (towerStartBerserkEffect excepted) and, for the unit ones, for an id that is no
    // spawned record ----
    bool unitAttack(int32_t objectId);
    bool unitMove(int32_t objectId, const vec2& curPos, const vec2* path, int32_t pathLen, float speed);
    bool unitTarget(int32_t objectId, int32_t targetKind, int32_t target);
    bool towerTarget(int32_t tower, int32_t target, bool targetIsUnit);
    bool logTowerDurability(int32_t tower, int32_t value);
    bool anabiosisUnit(int32_t objectId);
    bool durabilityUnit(int32_t objectId, bool on);
    bool absorbDamageUnit(int32_t objectId);
    bool reactivityUnit(int32_t objectId, float value);
    bool healEffect(int32_t objectId);
    bool techAction(int32_t kind, int32_t object, bool on);
    bool techUpdateBuff(int32_t kind, int32_t a, int32_t b, int32_t c);
    bool heroGoToHeroPad(int32_t objectId);
    bool unitTargetCrit(int32_t objectId);
    bool unitStartBerserkEffect(int32_t objectId);
    bool unitStartQuantumEffect(int32_t objectId);
    bool unitReflectDamage(int32_t objectId, int32_t value);
    bool towerStartBerserkEffect(int32_t tower);
    bool towerReflectDamage(int32_t tower, int32_t value);

    // ---- what the storages read and report (Part of the star base's buildings) ----
    int32_t getMinePercent() const { return mMinePercent; }
    int32_t getStoragePercent() const { return mStoragePercent; }
    bool isFullLoot() const { return mIgnoreResourceLootCoef; }
    void addLootable(int32_t resourceType, int32_t amount);
    BuildingStat* findStat(int32_t uid);
    // A building the server reports destroyed when the base loads.
    void countDestroyedBuilding(const Building& building);
    int32_t getDestroyedBuildings() const { return mBuildingsDestroyed; }
    bool isHeadquartersDestroyed() const { return mHQDestroyed; }

    // Posts event 137 and tells the platform whether a battle is in progress; the battle
    // tests also set a state directly.
    void setStatus(int32_t status);

private:
    bool startBattle();
    void onLoadingFinished(void* data);
    void onFinishAnswer(void* data);
    // The finish answer into the match record.
    void loadMatch(const game_logic::pvp_match::PVPMatch& match);
    void checkStart();
    void registerFor(uint8_t id);
    void unregisterFrom(uint8_t id);
    bool isRegisteredFor(uint8_t id) const;
    void callScript(const char* method);
    // A user action of the attack, only while the action queue serves an attack base.
    static bool attackActionsOpen();
    std::vector<UnitGroup>* army(int32_t armyType);
    const std::vector<UnitGroup>* army(int32_t armyType) const;
    UnitGroup* unitGroup(int32_t armyType, int32_t group);
    TechGroup* techGroup(int32_t armyType, int32_t group);
    const TechGroup* techGroup(int32_t armyType, int32_t group) const;
    SpawnedUnit* spawnedUnit(int32_t objectId);
    void selectDefaultStarport();
    bool loadUnits(int32_t armyType, const void* repeatedUnits);
    bool allMercsSpawned() const;
    int32_t nextObjectId() const;
    bool logRecording() const { return mLog.isRecording(); }
    // A spawned record's id in the battle, without the lookup's assertions.
    bool isSpawnedRecord(int32_t objectId) const;
    int32_t defenseUnitLevel() const;
    // Made with the first load: a base that is never attacked carries none.
    void makeAttackerLists();

    StarBase* mStarBase;
    int32_t mStatus = sInvalid;
    float mBattleTimer = 0.0f;
    int32_t mFinalBattleTime = 0;
    PlayerInfo mAttackerInfo;
    int32_t mHQLevel = 0;
    simple_string<512> mQuerySession;
    bool mCanSearchOther = false;
    int32_t mBattleWindowStart = 0;
    int32_t mBattleWindowEnd = 0;
    bool mHasNext = true;
    bool mIgnoreResourceLootCoef = false;
    bool mTimerEnabled = true;
    bool mAllowEmptyStarport = false;
    bool mDefenseMode = false;
    bool mHeroesFromAttackData = false;
    int32_t mPlatformBuildCount = 0;
    bool mStartAnswered = false;
    bool mLoadingFinished = false;
    bool mSukaMark = false;
    int32_t mBaseObjectIdOffset = -1;
    int32_t mBuildingsToDestroy = 0;
    int32_t mBuildingsDestroyed = 0;
    bool mHQDestroyed = false;
    bool mRegistered[256] = {};

    std::vector<UnitGroup> mArmies[numArmies];
    std::vector<TechGroup> mTechs[numArmies];
    simple_array<Starport, kMaxStarports> mStarports;
    std::vector<UnitGroup> mArmiesByStarport[kMaxStarports];
    int32_t mSelectedStarPortIndex = -1;

    HeroesInventory mHeroes;
    int32_t mAvailableHeroes[Hero::numTypes] = {};
    HeroCounts mHeroCounts[Hero::numTypes];
    std::vector<SpawnedUnit> mSpawnedUnits;

    int32_t mAvailable[resources::numResourceTypes] = {};
    int32_t mLooted[resources::numResourceTypes] = {};
    float mLootCoef = 1.0f;
    int32_t mStoragePercent = 0;
    int32_t mMinePercent = 0;
    int32_t mTrophiesByStars[kNumStars] = {};
    int32_t mWarPointsByStars[kNumStars] = {};
    PremiumAdvisor mAdvisor0;
    PremiumAdvisor mAdvisor1;
    CorporationInfo mCorporationInfo;
    std::unique_ptr<Inventory> mAttackerInventory;
    std::unique_ptr<ArtifactList> mAttackerArtifacts;
    std::vector<BuildingStat> mStats;
    AttackInfoAdsHelper mAdsHelper;
    AttackLog mLog;
    MatchLog mMatchLog;
};

}  // namespace gameAPI
