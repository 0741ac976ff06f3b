#pragma once
// The base's heroes: kind, level, grade, clone, damage and repair, attack slots and hero
// pads, the level-up and repair flows that the headquarters runs, and the readers of the
// "heroes" document. A hero's changes apply at once and are queued as user actions while
// the action queue serves the own base. HeroesInventory is the base's list of heroes,
// with the hero cards that unlock and upgrade them and the numbered attack slots.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/enum_list.h"
#include "core/live_object.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace game_logic::heroes {
class Hero;
}

namespace gameAPI {

class Building;
class BaseContext;

class Hero : public LiveObject {
public:
    // The kinds with their script names, in the scripts' (falling) order.
#define QUV_HERO_TYPES(X) X(htHealer, healer, 2) X(htKiller, killer, 1) X(htTank, tank, 0) X(numTypes, numTypes, 3)
    enum Type : int32_t { QUV_HERO_TYPES(QUV_RENAMED_ENUMERATOR) };
#define QUV_HERO_ABILITIES(X)              \
    X(atFullShield, fullShield, 0)         \
    X(atCriticalDamage, criticalDamage, 1) \
    X(atHealing, healing, 2)               \
    X(numAbilityTypes, numHeroAbilities, 3)
    enum AbilityType : int32_t { QUV_HERO_ABILITIES(QUV_RENAMED_ENUMERATOR) };
    static constexpr int32_t numDamageTypes = 2;

    // mHQ is the base's headquarters in the own mode, else null.
    explicit Hero(BaseContext* starBase = nullptr);

    // ---- the "heroes" document ----
    // Protocol 1..3 give 0..2; anything else "Unknown hero type from proto!" and numTypes.
    static int32_t typeFromProto(int32_t protoType);
    static int32_t getTypeFromProto(int32_t protoType) { return typeFromProto(protoType); }
    // "" (asserted) outside 0..2.
    static const char* getTypeName(int32_t type);
    static const char* getAbilityTypeName(int32_t abilityType);
    // numTypes with "Unknown hero type name!" for another name.
    static int32_t getTypeByName(const char* name);
    static int32_t getAbilityTypeByHeroType(int32_t type);
    static const char* getDamageTypeName(int32_t damageType);
    // "heroes_params".<type>[max(level, 1) - 1].
    static plist::Elem getLevelParams(int32_t type, int32_t level);
    // "heroes_research_price"[max(level, 1) - 1]; shared by all types.
    static plist::Elem getResearchPrice(int32_t level);
    // "grade_info".<type>[max(grade, 1) - 1].
    static plist::Elem getGradeInfo(int32_t type, int32_t grade);
    // "abilities".<ability name>.
    static plist::Elem getAbilityParams(int32_t abilityType);
    static int32_t getHealth(int32_t type, int32_t level, int32_t grade);
    static int32_t getDPS(int32_t type, int32_t level, int32_t grade);
    static float getLevelFloat(int32_t type, int32_t level, const char* key);
    static float getSpeed(int32_t type, int32_t level) { return getLevelFloat(type, level, "speed"); }
    static float getRange(int32_t type, int32_t level) { return getLevelFloat(type, level, "range"); }
    static float getAttackSpeed(int32_t type, int32_t level) { return getLevelFloat(type, level, "attack_speed"); }
    static float getSplashSize(int32_t type, int32_t level) { return getLevelFloat(type, level, "splash_size"); }
    static bool getShootOverWall(int32_t type, int32_t level);
    static int32_t getTargetType(int32_t type, int32_t level);
    // 2 for an empty or missing text, 1 (asserted) for an unknown one.
    static int32_t getPriorityTargetType(int32_t type, int32_t level);
    static int32_t getFavoriteTarget(int32_t type, int32_t level);
    static float getFavoriteTargetDamageCoef(int32_t type, int32_t level);
    static int32_t getAbilityParameterInt(int32_t abilityType, const char* key);
    static float getAbilityParameterFloat(int32_t abilityType, const char* key);
    static int32_t getLevelUpResourceType(int32_t level);
    static int32_t getNumCardForUpgrade(int32_t type, int32_t grade);
    static int32_t getNumModuleSlot(int32_t type, int32_t grade);
    // min("max_hero_level" of the grade, number of level entries - 1).
    static int32_t getMaxLevel(int32_t type, int32_t grade);
    // Number of grade entries; with the flag, those before the first needing a space unlock.
    static int32_t getMaxGrade(int32_t type, bool stopAtResearch);

    // ---- one hero ----
    // From a hero record; false ("Fail to load, invalid hero params!") for a bad type,
    // level or grade. Repair values and the clone uid are the inventory's.
    bool load(const game_logic::heroes::Hero& info);

    BaseContext* getStarBase() const { return mStarBase; }
    int32_t getType() const { return mType; }
    int32_t getLevel() const { return mLevel; }
    int32_t getGrade() const { return mGrade; }
    int32_t getMaxLevel() const { return getMaxLevel(mType, mGrade); }
    int32_t getFinishRepairTimestamp() const { return mFinishRepairTimestamp; }
    int32_t getRepairTotalTime() const { return mRepairTotalTime; }
    int32_t getReceiveDamage() const { return mReceiveDamage; }
    int32_t getCloneUID() const { return mCloneUID; }
    bool isAddedClone() const { return mIsAddedClone; }
    bool isEnabledForAttack(bool space) const { return space ? mEnabledForSpaceAttack : mEnabledForAttack; }
    int32_t getAttackSlotNumber(bool space) const { return space ? mSpaceAttackSlot : mAttackSlot; }
    // The hero pad of the base's current state (the space one in the space state).
    uint32_t getHeroPadUID() const;
    bool isEnabledForDefense() const { return getHeroPadUID() != 0; }
    int32_t getHeroAbility() const { return getAbilityTypeByHeroType(mType); }
    bool setToAttack(bool space, int32_t slot, bool enable);

    bool isRepairInProgress() const { return mRepairProcess != nullptr; }
    bool isLevelUpInProgress() const { return mLevelUpProcess != nullptr; }
    bool canFinishRepair() const;
    bool canFinishLevelUp() const;
    int32_t getNumCrystalsForFinishRepair() const;
    int32_t getNumCrystalsForFinishLevelUp() const;
    bool finishRepair();
    bool finishLevelUp();
    // -1 ("mRepairProcess" / "mLevelUpProcess") without the process.
    float getRepairRemainedTime() const;
    float getLevelUpRemainedTime() const;
    float getLevelUpTotalTime() const;

    bool isLevelUpAvailable() const { return mLevel < getMaxLevel(); }
    bool canLevelUp() const;
    bool startLevelUp();
    bool cancelLevelUp();
    int32_t getNumCrystalsForLevelUpInstantly() const;
    bool canLevelUpInstantly() const;
    bool levelUpInstantly();
    bool isUpgradeAvailable() const { return mGrade < getMaxGrade(mType, false); }
    bool canUpgrade() const;
    bool upgrade();
    bool hasDrone() const;
    bool isNeedShowNewLevel() const { return mIsNeedShowNewLevel; }
    void newLevelShowed();

    // The headquarters' side of the processes: the end of a level-up or a repair, and the
    // processes it hands back when it loads.
    void onLevelUpFinished(bool canceled);
    void onRepairFinished();
    void setLevelUpProcess(HeroLevelUpProcess* process);
    void setRepairProcess(HeroRepairProcess* process);

    // Public for the headquarters, the hero pads, the attack session and the power.
    BaseContext* mStarBase = nullptr;
    Building* mHQ = nullptr;
    int32_t mType = numTypes;
    int32_t mGrade = -1;
    int32_t mLevel = -1;
    int32_t mFinishRepairTimestamp = 0;
    int32_t mRepairTotalTime = 0;
    int32_t mReceiveDamage = 0;
    bool mEnabledForAttack = false;
    int32_t mAttackSlot = -1;
    bool mEnabledForSpaceAttack = false;
    int32_t mSpaceAttackSlot = -1;
    bool mSpawned = false;
    bool mIsAddedClone = false;
    int32_t mDefencePadUID = 0;
    int32_t mSpaceDefencePadUID = 0;
    int32_t mCloneUID = 0;
    HeroLevelUpProcess* mLevelUpProcess = nullptr;
    HeroRepairProcess* mRepairProcess = nullptr;
    bool mIsNeedShowNewLevel = false;

private:
    // Queues an action with `hero_type` (and more) in the own mode of the queue.
    void queue(const char* action) const;
    // The base's power of "heroes" recalculated, and "onUpdatePower".
    void updatePower() const;
};

// The hero's timers at its headquarters, which makes them and hears when they end.
class HeroLevelUpProcess : public Process {
public:
    HeroLevelUpProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return HeroLevelUp; }
    bool update(float dt) override;
    bool canFinishNow() const override;
    float getRemainedTime() const override;
    bool cancel() override;
    void complete() override;

    void setup(int32_t heroType, int32_t level);
    int32_t getHeroType() const { return mHeroType; }
    int32_t getTargetLevel() const { return mTargetLevel; }

private:
    int32_t mTargetLevel = 0;
    int32_t mHeroType;
};

class HeroRepairProcess : public Process {
public:
    HeroRepairProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return HeroRepair; }
    bool update(float dt) override;
    bool canFinishNow() const override;
    float getRemainedTime() const override;
    void complete() override;

    int32_t getHeroType() const { return mHeroType; }
    int32_t getHeroClone() const { return mHeroClone; }
    void setHero(int32_t heroType, int32_t clone) {
        mHeroType = heroType;
        mHeroClone = clone;
    }

private:
    int32_t mHeroType;
    int32_t mHeroClone = -1;
};

class HeroesInventory : public LiveObject {
public:
    explicit HeroesInventory(BaseContext* starBase = nullptr) : mStarBase(starBase) {}

    // The heroes (one per clone) that a record describes; skipRepairing leaves out clones
    // under repair, firstCloneOnly takes only the first clone (defense mode).
    bool load(const game_logic::heroes::Hero& info, bool skipRepairing, bool firstCloneOnly);
    bool isLoaded() const { return mLoaded; }
    bool isTutorial() const { return mIsTutorial; }
    BaseContext* getStarBase() const { return mStarBase; }
    int32_t getCount() const { return static_cast<int32_t>(mHeroes.size()); }
    Hero* getHero(int32_t index) const;
    // As getHero, with the logged error for a wrong index.
    Hero* getHeroByID(int32_t index) const;
    Hero* getFirstHero(int32_t type) const;
    Hero* findHero(int32_t type, int32_t cloneNumber) const;
    int32_t getHeroesCountByType(int32_t type) const;
    std::vector<std::shared_ptr<Hero>> getHeroesByType(int32_t type) const;
    // The clones of a type under repair and ready to fight. Clones repair side by side, so
    // the type is back when its longest repair ends.
    Hero* getFirstHeroInRepair(int32_t type) const;
    int32_t getAvailableHeroesCount(int32_t type) const;
    int32_t getTotalHeroRepairTime(int32_t type) const;
    float getTotalHeroRepairRemainedTime(int32_t type) const;
    // Starts the level-up of the type's first hero: 1, or 0 without one.
    int32_t startLevelUp(int32_t type);

    int32_t getFreeAttackerSlot(bool space) const;
    uint32_t getHeroCardNum(int32_t type) const;
    bool addHeroCards(int32_t type, int32_t cardNum);
    bool hasHeroCards(int32_t type, int32_t cardNum) const;
    bool spendHeroCards(int32_t type, int32_t cardNum);
    bool canUnlockHero(int32_t type) const;
    // Whether the first hero of some type can be upgraded or levelled up.
    bool canUpgradeOrLevelUpAny() const;
    Hero* unlockHero(int32_t type);
    Hero* addHero(int32_t type);
    // Drops every hero (a new profile answer); handles of the old heroes go stale.
    void clear();

private:
    std::shared_ptr<Hero> createHero(int32_t type) const;

    BaseContext* mStarBase;
    bool mLoaded = false;
    bool mIsTutorial = false;
    std::vector<std::shared_ptr<Hero>> mHeroes;
};

}  // namespace gameAPI
