#pragma once
// The logic of a unit on the battle map (heroes and drones derive from it): identity,
// state, side and target type, the step along its path, its sprite list, the time-limited
// shield, its buffs and the intake of damage through them, shield-breaking buildings and
// the quantum and reflection artifacts, and the searches for targets and free points. The
// unit's script object decides; this logic supplies queries, timers and bookkeeping and
// calls back into the script at fixed points.
//
// Registered units (and heroes) are kept in msUnits in order of creation and take their
// uid from the running battle's counter (10000 at each battle start). msUnits is a battle
// part: emptied when a battle begins and added to every step's hash.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/unit_buff.h"
#include "sources/gameplay/logic/unit_sprite_list.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

class GameLuaObject;
class GamePosition;

class UnitUpdateLogic : public UpdateLogic {
public:
    // stateAlive 0 and stateDead 1 are UpdateLogic's.
    enum UnitState : int32_t { stateRising = 2, stateDurability = 3, statePaused = 4, stateNumStates = 5 };
    // What a unit can attack (script table "units").
    enum TargetType : int32_t { ttGround = 0, ttAir = 1, ttAll = 2 };

    static constexpr int32_t kMaxVisitedPoints = 128;
    // Uids travel in 16 bits in the replay record.
    static constexpr int32_t kMaxUid = 65535;

    // `position` is the map object's record (it outlives the logic); `path` may be null.
    // A registered unit takes the next uid and joins msUnits (refused, logged, past kMaxUid).
    UnitUpdateLogic(GamePosition* position, Path* path, bool registerUnit);
    ~UnitUpdateLogic() override;

    // The registry. getUnit out of range asserts, logs and answers null.
    static UnitUpdateLogic* getUnit(int32_t index);
    static int32_t getUnitCount();
    // The registry itself, for the searches that walk it every step.
    static const std::vector<UnitUpdateLogic*>& units() { return msUnits; }
    // The registry's flying units, in its order: an anti-air search walks these alone.
    static const std::vector<UnitUpdateLogic*>& flyingUnits() { return msFlying; }
    // Calls fn(unit) for each registered unit in order; stops at the first false.
    template <class Fn>
    static void forEachUnit(Fn&& fn) {
        for (int32_t i = 0; i < getUnitCount(); ++i)
            if (!fn(*getUnit(i))) break;
    }
    // Adds msUnits to the battle's parts (reset at begin, hashed each step); idempotent.
    static void addBattlePart();
    // An attacker was wounded: every healer whose script answered that it had nobody to
    // heal is asked again from its next step on.
    static void wakeHealers() { ++msHealEpoch; }

    bool update(float dt) override;
    LogicType getType() const override { return LogicType::ltUnit; }
    int32_t getState() const override { return mState; }
    void hash(battle::StepHash& h) const override;

    virtual bool isHero() const { return false; }
    virtual void setState(int32_t state) { mState = state; }
    // Tells the script of a new direction, then places the sprites.
    virtual void updateSprites(float dt);
    // The script reference of the closest target, or -1.
    virtual int32_t findClosestTarget(float range);
    // After every path step.
    virtual void onMoved() {}

    // Searches.
    int32_t findNearestHero(float range);
    // A free point near `point` from which `target` can be hit within `range`, fresh for
    // this target; (-1, -1) when none (or when the best one repeats).
    glm::vec2 gotoAnotherPointNearTarget(glm::vec2 point, GameLuaObject* target, float range);
    // A random free point of the ring minRange..maxRange around the unit; its own position
    // when none, or when the ring or the step (<= 0) is refused.
    glm::vec2 getFreePosNearInRange(float maxRange, float minRange, float step);
    // At least two other registered units stand exactly here.
    bool mayBeNeedAnotherPosNearTarget() const;
    int32_t findClosestTargetOnAttackLines(bool decreasingRow, bool increasingRow, bool decreasingColumn,
                                           bool increasingColumn) const;

    bool canBeAttackedBy(int32_t targetType) const;
    void setupShield(float time);
    void setShieldActive(bool active);
    // Damage from the map object whose script reference is `attacker` (-1 for none); the
    // script's answer, false when the damage did not get through.
    bool receiveDamage(float damage, int32_t attacker);
    bool receiveDamageForTechs(float damage) { return receiveDamage(damage, -1); }
    int32_t getUnitType();
    // Read once from the unit type, then kept.
    float getDeadZone() { return mDeadZone >= 0.f ? mDeadZone : readDeadZone(); }
    bool hasReadDeadZone() const { return mDeadZone >= 0.f; }

    // Sprite list (a null sprite is ignored).
    void addSpriteToUpdateList(battle::ViewSprite* sprite, glm::vec2 offset, int16_t depthOffset, bool keepDepth,
                               bool animate);
    void removeSpriteFromUpdateList(battle::ViewSprite* sprite);
    // Empties the list and makes the unit inert for good.
    void removeAllSpritesFromUpdateList();
    const UnitSpriteList& getSprites() const { return mSprites; }

    // Buffs. getBuff answers null for a type outside 0..6. addBuff takes one reference
    // (UnitBuff::add); the caller tells the script. removeBuff drops one and tells the
    // script ("onRemoveBuff") when the slot empties.
    UnitBuff* getBuff(int32_t type);
    const UnitBuff* getBuff(int32_t type) const;
    bool hasBuff(int32_t type) const;
    // Whether the step hash's kept block of this unit's fields still matches them (tests).
    bool hashHeadIsCurrent() const;
    bool addBuff(int32_t type, float value, float time);
    bool removeBuff(int32_t type);

    int32_t getUID() const { return mUID; }
    bool isEnemy() const { return mIsEnemy; }
    void setIsEnemy(bool enemy) { noteHashed(mIsEnemy, enemy); }
    bool isFlying() const { return mIsFlying; }
    void setIsFlying(bool flying);
    int32_t getTargetType() const { return mTargetType; }
    void setTargetType(int32_t type) { noteHashed(mTargetType, type); }
    bool hasQuantumArtifact() const { return mHasQuantumArtifact; }
    void setHasQuantumArtifact(bool has) { noteHashed(mHasQuantumArtifact, has); }
    bool hasReflectionArtifact() const { return mHasReflectionArtifact; }
    void setHasReflectionArtifact(bool has) { noteHashed(mHasReflectionArtifact, has); }
    float getEmpTime() const { return mEmpTime; }
    void setEmpTime(float time) { noteHashed(mEmpTime, time); }
    float getHackTime() const { return mHackTime; }
    void setHackTime(float time) { noteHashed(mHackTime, time); }
    float getHackingPerformance() const { return mHackingPerformance; }
    void setHackingPerformance(float performance) { noteHashed(mHackingPerformance, performance); }
    // A hero with hacking time left.
    bool isHacked() const { return isHero() && mHackTime > 0.f; }
    float getLifeTime() const { return mLifeTime; }
    void setLifeTime(float time) { noteHashed(mLifeTime, time); }
    bool isInert() const { return mInert; }
    bool isReplay() const { return mIsReplay; }
    bool isShieldSetUp() const { return mShieldSetUp; }
    bool isShieldActive() const { return mUseShield; }
    float getShieldTime() const { return mShieldTime; }
    int32_t getPriorityBuildingGroup() const { return mPriorityBuildingGroup; }
    // Null once the script destroyed it.
    Path* getPath() const { return mPath.get(); }
    GamePosition* getPosition() const { return mPosition; }
    const std::vector<glm::vec2>& getVisitedPoints() const { return mVisitedPoints; }

    // Defense mode's count of damage dealt to attacking units, installed by defense mode.
    using EnemyDamageHook = void (*)(float damage);
    static void setEnemyDamageHook(EnemyDamageHook hook);

protected:
    // Places the sprites, every one without keep-depth at `*forcedDepth` when given.
    void placeSprites(float dt, const int32_t* forcedDepth);
    void callScript(const char* method) const;

private:
    static constexpr size_t kHashedWords = 8;
    // Every write of a field in the hash's block goes through noteHashed(), or, for the
    // visited points' list, markHashHeadStale().
    void markHashHeadStale() { mHashHeadStale = true; }
    template <class T>
    void noteHashed(T& field, T value) {
        field = value;
        markHashHeadStale();
    }
    // `withLiveOnly` false: what a replay reproduces (see hash()).
    battle::StepHash::Block hashHead(uint32_t blank, bool hasTarget, bool hasPath, bool withLiveOnly) const;
    // A bit for each buff slot that is blank, the first slot in the lowest bit.
    static constexpr uint32_t kAllBlankBuffs = (1u << BuffType::NUM) - 1u;
    uint32_t blankBuffMask() const;
    float readDeadZone();
    void activateShield();
    // Ends the shield; `byBuilding` tells the script a building broke it.
    void endShield(bool byBuilding);
    void stepPath(float dt);

    std::vector<glm::vec2> mVisitedPoints;  // reserved to kMaxVisitedPoints
    pathfinder::MapObjectRef mLastTarget;
    PathRef mPath;
    GamePosition* mPosition;
    int32_t mUID = 0;
    int32_t mPriorityBuildingGroup = -1;
    int32_t mTargetType = ttGround;
    int32_t mUnitType;
    float mDeadZone = -1.f;
    int32_t mState = stateAlive;
    bool mIsEnemy = false;
    int32_t mLastDir = 0;
    UnitSpriteList mSprites;
    bool mIsReplay;
    bool mShieldSetUp = false;
    bool mUseShield = false;
    float mShieldTime = -1.f;
    std::array<UnitBuff, BuffType::NUM> mBuffs{};
    bool mInert = false;
    float mEmpTime = 0.f;
    float mHackTime = 0.f;
    float mHackingPerformance = 1.f;
    bool mIsFlying = false;
    bool mHasQuantumArtifact = false;
    bool mHasReflectionArtifact = false;
    float mLifeTime = -1.f;
    // The step hash's block of this unit's own fields, carried up to its last word (the
    // target's place, read at each hash). Kept while none of those fields is written (see
    // noteHashed()) and the target's and path's presence and the blank buffs are the same.
    mutable battle::StepHash::Block mHashHead{kHashedWords};
    mutable uint32_t mHashHeadKey = 0;
    mutable bool mHashHeadStale = true;
    bool mRegistered = false;
    // The msHealEpoch in which the script's onMakeHeal last answered that it had nobody to
    // heal; 0 while it has not. The healer is not called again until the epoch moves.
    uint64_t mHealIdleEpoch = 0;

    // Every registered unit and hero, in order of creation.
    static std::vector<UnitUpdateLogic*> msUnits;
    static std::vector<UnitUpdateLogic*> msFlying;
    static uint64_t msHealEpoch;
};

// The tower-shield debug settings the damage intake reads (script globals debug_logic_*).
namespace debug_logic {
void setTowerShieldAttackType(int32_t type);
int32_t getTowerShieldAttackType();
void setTowerShieldAttackFor(int32_t buildingType, bool enabled);
// False for a building type never set.
bool canUseTowerShieldAttackFor(int32_t buildingType);
}  // namespace debug_logic
