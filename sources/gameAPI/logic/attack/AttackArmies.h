#pragma once
// The attacker's side of an attack session: the unit and technology groups of each army,
// the star ports, the heroes, and a record of every unit and hero put on the field. What
// a spawn or a hit changes here is decided here; the session (AttackInfo) says whether a
// battle runs and holds the log the records go to. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/enum_list.h"
#include "sources/gameAPI/logic/army/Heroes.h"

namespace game_logic::profile_data {
class AttackModeData;
}

namespace gameAPI {

class AttackInfo;
class AttackLog;
class BaseContext;

class AttackArmies {
public:
    // The army kinds with their script names.
#define QUV_ARMY_TYPES(X)             \
    X(armyMain, atOwn, 0)             \
    X(armyReinforcements, atReinf, 1) \
    X(armyMercenaries, atMerc, 2)     \
    X(armyDaily, atDailyUnits, 3)     \
    X(numArmies, numArmyTypes, 4)
    enum ArmyType : int32_t { QUV_ARMY_TYPES(QUV_RENAMED_ENUMERATOR) };
    // Which value of a group countUnitsOfType sums.
    enum GroupValue : int32_t { gvCount = 0, gvSpawned = 1, gvKilled = 2 };
    static constexpr int32_t kMaxStarports = 5;
    static constexpr int32_t kBaseObjectIdOffset = 10000;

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

    AttackArmies(BaseContext* starBase, AttackInfo& session);
    AttackArmies(const AttackArmies&) = delete;
    AttackArmies& operator=(const AttackArmies&) = delete;

    // The remembered star port (process-wide, -1 none).
    static int32_t getRememberedStarPort();
    static void setRememberedStarPort(int32_t index);
    static int32_t getInfo_MercenrariesCooldownTime();

    // ---- set-up by the session ----
    // The star ports, groups, technologies and heroes of the attack-mode data.
    bool load(const game_logic::profile_data::AttackModeData& data);
    // The defense battle's army from the "defense_mode" configuration.
    void addDefenseArmy();
    void setAllowEmptyStarport(bool allow) { mAllowEmptyStarport = allow; }
    bool getAllowEmptyStarport() const { return mAllowEmptyStarport; }
    bool getHeroesFromAttackData() const { return mHeroesFromAttackData; }
    // Spawned records get object ids from the battle's start on.
    void beginBattle() { mBaseObjectIdOffset = kBaseObjectIdOffset; }
    int32_t getBaseObjectIdOffset() const { return mBaseObjectIdOffset; }
    void updateCooldowns(float dt);
    // The groups an army holds, for the log's player; -1 for no army.
    int32_t countGroups(int32_t armyType, bool techs) const;

    // ---- groups ----
    bool addUnitGroup(int32_t armyType, int32_t unitType, int32_t level, int32_t count, int32_t starPortIndex);
    bool addTechGroup(int32_t techType, int32_t level, int32_t size);
    bool addUnitGroupTutorial(int32_t armyType, int32_t unitType, int32_t level, int32_t count);
    void clearUnitGroups(int32_t armyType);

    int32_t getNumStarports() const { return static_cast<int32_t>(mStarports.size()); }
    int32_t getStarPortUID(int32_t index) const;
    int32_t getStarPortUnitsCapacity(int32_t index) const;
    int32_t getSelectedStarPortIndex() const { return mSelectedStarPortIndex; }
    // The selected port's build id; -1 without one.
    int32_t getSelectedStarPortUID() const;
    bool selectStartPort(int32_t index);
    int32_t getMercenariesCooldown() const;
    void setMaxMercenariesCooldown();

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

    // ---- heroes ----
    int32_t getNumHeroes() const { return mHeroes.getCount(); }
    int32_t getNumHeroesByType(int32_t type) const { return mHeroes.getHeroesCountByType(type); }
    int32_t getAvailableHeroesSizeByType(int32_t type) const;
    Hero* getHeroByID(int32_t index) const { return mHeroes.getHeroByID(index); }
    Hero* getHeroByType(int32_t type) const { return mHeroes.getFirstHero(type); }
    int32_t getHeroLevelByType(int32_t type) const;
    int32_t getHeroGradeByType(int32_t type) const;
    HeroesInventory& getHeroesInventory() { return mHeroes; }
    const HeroCounts& getHeroCounts(int32_t type) const;

    const SpawnedUnit* getSpawnedUnit(int32_t objectId) const;
    int32_t getNumSpawnedUnits() const { return static_cast<int32_t>(mSpawnedUnits.size()); }
    // A spawned record's id in the battle, without the lookup's assertions.
    bool isSpawnedRecord(int32_t objectId) const;

    // ---- battle operations: false outside the session's battle ----
    bool spawnUnit(int32_t armyType, int32_t group, int32_t x, int32_t y, bool clone);
    bool spawnUnitAll(int32_t unitType, int32_t x, int32_t y, bool clone);
    bool spawnMercs(int32_t group, int32_t x, int32_t y) { return spawnUnit(armyMercenaries, group, x, y, false); }
    bool techUse(int32_t armyType, int32_t group, int32_t x, int32_t y);
    bool canUseHero(int32_t type) const;
    bool spawnHero(int32_t type, int32_t x, int32_t y);
    bool hitHero(int32_t type, int32_t objectId, float healthPercent);
    void restoreHero(int32_t type);
    // False for a hero type out of range, with nothing appended.
    bool defenderSpawn(int32_t x, int32_t y, int32_t heroType, int32_t level, int32_t grade, int32_t cloneNumber);
    // In any status; false when the id is not the next record's or the base lacks the hero.
    bool onDefenderStartBattle(int32_t heroType, int32_t objectId);
    bool hitUnit(int32_t objectId, float percent);
    bool respawnUnit(int32_t objectId);
    bool reversibilityUnit(int32_t objectId);

private:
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
    AttackLog& log() const;
    bool recording() const;
    int32_t defenseUnitLevel() const;

    BaseContext* mStarBase;
    AttackInfo& mSession;
    bool mAllowEmptyStarport = false;
    bool mHeroesFromAttackData = false;
    int32_t mBaseObjectIdOffset = -1;

    std::vector<UnitGroup> mArmies[numArmies];
    std::vector<TechGroup> mTechs[numArmies];
    simple_array<Starport, kMaxStarports> mStarports;
    std::vector<UnitGroup> mArmiesByStarport[kMaxStarports];
    int32_t mSelectedStarPortIndex = -1;

    HeroesInventory mHeroes;
    int32_t mAvailableHeroes[Hero::numTypes] = {};
    HeroCounts mHeroCounts[Hero::numTypes];
    std::vector<SpawnedUnit> mSpawnedUnits;
};

}  // namespace gameAPI
