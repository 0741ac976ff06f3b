#pragma once
// The logic every defensive tower shares: its combat values, the choice of a target among
// the attacking units (or, while hacked, the defending buildings), the attack cycle, the
// damage of one shot with the favourite unit, critical hits and the other tower
// artifacts, the EMP and hacking states, idle turning and the eight-way direction, the
// body and head sprites, the attack sound and the bullets in flight. The six kinds of
// tower_kinds.h decide how a shot is fired.
//
// Targets, the star-base tower and the bullets' targets are held by checked references:
// a unit or building destroyed by its script reads as gone, never as freed memory.
// Towers are kept in a registry of at most 64, emptied at every battle start.

#include <cstdint>
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "core/live_object.h"
#include "core/live_ref.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"

class GamePosition;
class UnitUpdateLogic;

namespace gameAPI {
class Artifact;
class BaseTower;
class Building;
class StarBase;
}  // namespace gameAPI

namespace towers_logic {

class LogicalBullet;
class TowerLogicBase;


// What a tower asks of the attack around the battle. Every hook is optional.
struct Environment {
    // A replay plays (its listener is installed); default false.
    bool (*isReplayPlaying)() = nullptr;
    // The attack session is in its battle; default: the current base's attack status.
    bool (*isBattle)() = nullptr;
    // The attack log records; default false (nothing is recorded).
    bool (*isLogRecording)() = nullptr;
    // Action 11: the tower fired.
    void (*recordTowerAttack)(uint16_t towerUid) = nullptr;
    // Action 42: a critical hit of the tower on a target.
    void (*recordTowerCrit)(uint16_t towerUid, uint16_t targetUid) = nullptr;
    // Action 41: the quantum artifact cancelled a hit on the tower.
    void (*recordTowerQuantum)(uint16_t towerUid) = nullptr;
    // The tower's target changed (AttackInfo::towerTarget): -1 for none.
    void (*recordTowerTarget)(const gameAPI::BaseTower* tower, int32_t targetUid, bool targetIsUnit) = nullptr;
    // The attack's destruction percent; below 0 when no building counts.
    int32_t (*destructionPercent)() = nullptr;
    // The script global onAnalyticsReceiveDamage(damage, protocol building type).
    void (*analyticsReceiveDamage)(float damage, int32_t protoBuildingType) = nullptr;
};
void setEnvironment(const Environment& environment);
// The tower registry's part of the battle: emptied when a battle begins, hashed each step.
void addBattlePart();
const Environment& environment();
bool isReplayPlaying();
// The attack session is in its battle.
bool isBattle();
// In the battle and the attack log records.
bool isRecordingBattle();

// Fills a script's sprite pattern with integer values. Only integer conversions (d, i, u,
// x, X, o with flags, width and precision digits) and "%%" are taken, and no more of them
// than values given; any other pattern is refused with a logged error (out empty).
bool formatFramePattern(const char* pattern, const int32_t* values, int32_t count, char* out, size_t outSize);

// math::wrapToRange(v, 0, end): v - floor(v / end) * end; end 0 asserts and gives 0.
float wrapToRange(float v, float end);
// The direction index 0..7 of an angle, each sector centred on a multiple of pi/4.
int32_t directionOf(float rotation);
// The screen point of a map position.
glm::vec2 screenOf(glm::vec2 cell);

// The holder of a tower's current target.
class Target {
public:
    enum Kind : int32_t { kUnit = 0, kBuilding = 1 };

    virtual ~Target() = default;

    bool hasTarget() const { return mKind == kUnit ? getUnit() != nullptr : getBuilding() != nullptr; }
    UnitUpdateLogic* getUnit() const { return mUnit.get(); }
    BuildingUpdateLogic* getBuilding() const { return mBuilding.get(); }
    int32_t getKind() const { return mKind; }
    void setKind(int32_t kind) { mKind = kind; }
    int32_t getTargetType() const { return mTargetType; }
    void setTargetType(int32_t type) { mTargetType = type; }
    // The target's map position; (0, 0) without one.
    glm::vec2 getPosition() const;
    // A target that can still take a shot: a unit alive (or, in a replay, in its durability
    // state), or a building missing or with health of at least 0.001.
    bool isShotValid(bool durabilityCounts) const;

    // Keeps a still valid target, else takes the nearest valid one (ties to the earlier in
    // the registry); a change is recorded.
    void update(TowerLogicBase& tower, glm::vec2 point, float range, float deadZone);
    // Drops both targets, recording each that was set.
    void clear(TowerLogicBase& tower);
    // A replay sets what the record says, unchecked and unrecorded (null allowed).
    void setUnit(UnitUpdateLogic* unit);
    void setBuilding(BuildingUpdateLogic* building);
    // An instant hit (critical rule included).
    void applyDamage(float damage, TowerLogicBase& tower);

    static bool isValidUnit(UnitUpdateLogic& unit, glm::vec2 point, float range, float deadZone, int32_t targetType);
    static bool isValidBuilding(const BuildingUpdateLogic& building, glm::vec2 point, float range, float deadZone,
                                int32_t kind);

    void hash(battle::StepHash& h) const;

private:
    int32_t mKind = kUnit;
    LiveRef<UnitUpdateLogic> mUnit;
    int32_t mTargetType = 2;  // ttAll
    LiveRef<BuildingUpdateLogic> mBuilding;
};

class TowerLogicBase : public BuildingUpdateLogic {
public:
    static constexpr int32_t kMaxTowers = 64;
    static constexpr int32_t kMaxBullets = 300;
    static constexpr int32_t kNoFavoriteUnit = 10;
    static constexpr int32_t kNumDirections = 8;

    explicit TowerLogicBase(GamePosition* position);
    ~TowerLogicBase() override;

    // The base step: the EMP and hacking countdowns, then the building step. True.
    bool update(float dt) override;
    void hash(battle::StepHash& h) const override;

    bool IsAttackUnitShieldDeactivated() const override { return mAttackUnitShieldDeactivated; }
    bool receiveDamage(double damage, int32_t attacker) override;
    bool canUseDurabilityArtifact() const override;
    bool isUsingArtifact(int32_t artifactType) const override;
    int32_t getDurabilityDuration() const override { return static_cast<int32_t>(mDurabilityDuration); }
    bool canDeactivateUnitShield() const override { return mAttackUnitShieldDeactivated; }
    bool isEmpBlocking() const override { return mEmpTime > 0.f; }
    bool isHacking() const override { return mHackTime > 0.f; }
    void onBuildingSet() override;
    // Fires one shot at the current target.
    virtual void attack() = 0;

    // ---- the registry ----
    static int32_t getTowersCount();
    static TowerLogicBase* getTower(int32_t index);
    // The first tower whose star-base tower has that uid (none counts as uid 0).
    static TowerLogicBase* findTowerByBaseObjectUID(int32_t uid);

    // ---- script methods ----
    void pause();
    bool isActive() const;
    void setDestroyed();
    bool isDestroyed() const { return mDestroyed; }
    void setAttackRange(float range) { mAttackRange = range; }
    float getAttackRange() const { return mAttackRange; }
    void setDeadZone(float zone) { mDeadZone = zone; }
    float getDeadZone() const { return mDeadZone; }
    void setDPS(float dps) { mDPS = dps; }
    float getDPS() const { return mDPS; }
    void setAttackUnitShieldDeactivated(bool value) { mAttackUnitShieldDeactivated = value; }
    void configureAttackSound(const char* templateName, bool looping);
    void configureAnimation(const char* bodyPattern, const char* headPattern, glm::vec2 offset, float frameRate,
                            int32_t lastFrame, float headAlpha);
    void setSpriteNames(const char* bodyPattern, const char* headPattern);
    void createSprites();
    void destroySprites();
    battle::ViewSprite* getSprite() const { return mBodySprite; }
    battle::ViewSprite* getShadowSprite() const { return mHeadSprite; }
    void setCanRotate(bool value) { mCanRotate = value; }
    float getShadowAlpha() const { return mHeadAlpha; }
    // A cycle of 0 or less (or not finite) is refused, logged: it would fire without end.
    void setAttackCycleTime(float seconds);
    float getAttackCycleTime() const { return mAttackCycleTime; }
    void setTargetType(int32_t type) { mTarget.setTargetType(type); }
    float getRotation() const { return mRotation; }
    void setRotation(float rotation);
    void setVisible(bool visible);
    // Keeps `base`'s tower of that uid (none without a base) and its favourite unit.
    void setGameAPIBaseObjectUniqueID(gameAPI::StarBase* base, int32_t uid);
    void updateSpritePosition(int32_t depth);
    int32_t getDirection() const { return directionOf(mRotation); }
    float getTargetsAvg() const;
    void clearTarget() { mTarget.clear(*this); }

    // ---- for the kinds, the technologies and the replay bridge ----
    void startAttackSound();
    void stopAttackSound();
    float getShotDamage(int32_t unitType) const;
    // The damage of a shot at a building.
    float getBuildingShotDamage() const;
    // Takes ownership; a full array (or null) is logged and the bullet deleted.
    void addBullet(LogicalBullet* bullet);
    int32_t getBulletsCount() const { return mBulletsCount; }
    LogicalBullet* getBullet(int32_t index) const;

    // The critical draw of the towers_destruction artifact: the factor of the hit.
    float drawCriticalFactor();
    // Unfinished process of the star-base tower, pause or destruction: the tower does nothing.
    bool isIdleState() const;
    // The star-base tower's uid; 0 without one.
    int32_t getBaseTowerUID() const;
    gameAPI::BaseTower* getBaseTower() const;
    // The protocol building type of the bound tower (for analytics); 0 without one.
    int32_t getProtoBuildingType() const;
    glm::vec2 getMapPosition() const;

    Target& getTarget() { return mTarget; }
    const Target& getTarget() const { return mTarget; }
    float getEmpTime() const { return mEmpTime; }
    void setEmpTime(float time) { mEmpTime = time; }
    float getHackTime() const { return mHackTime; }
    void setHackTime(float time) { mHackTime = time; }
    float getHackDamageCoef() const { return mHackDamageCoef; }
    void setHackDamageCoef(float coef) { mHackDamageCoef = coef; }
    // Hacking as the technology starts it: the time and factor, targets dropped, buildings next.
    void startHacking(float time, float damageCoef);
    float getAttackCooldown() const { return mAttackCooldown; }
    int32_t getFavoriteUnit() const { return mFavoriteUnit; }
    float getFavoriteDamageCoef() const { return mFavoriteDamageCoef; }
    float getRampageCoef() const { return mRampageCoef; }
    bool isRampageActive() const { return mRampageActive; }
    bool isQuantumEnabled() const { return mQuantumEnabled; }
    int32_t getPauseCount() const { return mPauseCount; }
    void countTargetsHit(int32_t targets) { mTargetsHit += targets; }
    void countAttack() { ++mAttacksCount; }
    bool isSoundConfigured() const { return mHasAttackSound; }
    bool isAttackSoundPlaying() const { return mAttackSoundInstance != nullptr; }

protected:
    // The attack step shared by gatling, rocket launcher and plasma.
    void updateAttack(float dt);
    void updateIdleRotation(float dt);
    void updateHeadPosition();
    void placePlate(glm::vec2 at);
    void updateBullets(float dt);
    void deleteBullets();
    // The step ordered for the kinds that fire a multi-rocket: the firing loop only when
    // `mayFire`.
    void updateAttackCycle(float dt, bool mayFire);
    // Body frames of the direction of mRotation; `direction` is the shown one.
    void updateDirectionFrames(int32_t& direction);
    void faceTarget();
    glm::vec2 screenPosition() const;
    int32_t getVisualLevel() const { return mVisualLevel; }
    bool fillPattern(const std::string& pattern, int32_t a, int32_t b, bool two, char* out, size_t size) const;
    // The body pattern filled in, refused unless what is left takes a frame number safely.
    bool fillFramePattern(int32_t a, int32_t b, bool two, char* out, size_t size) const;
    void callScript(const char* method) const;

    battle::ViewSprite* mBodySprite = nullptr;
    battle::ViewSprite* mHeadSprite = nullptr;
    int32_t mSpriteFrameStorageIds[kNumDirections] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::string mBodyAnimName;
    std::string mHeadSpriteName;
    glm::vec2 mSpriteOffset{0.f, 0.f};
    // Where the plate was last placed, while it is.
    glm::vec2 mPlateAt{0.f, 0.f};
    bool mPlatePlaced = false;
    float mBodyFrameRate = 0.f;
    int32_t mBodyLastFrame = 0;
    bool mCanRotate = false;
    float mHeadAlpha = 1.f;
    float mIdleTime = 0.f;
    float mAttackCooldown = 0.f;
    float mRotation = 0.f;
    int32_t mPauseCount = 0;
    bool mDestroyed = false;

private:
    gameAPI::Artifact* findArtifact(int32_t type) const;
    bool drawArtifact(int32_t type) const;
    void registerTower();

    float mAttackRange = 1.f;
    float mDeadZone = 0.f;
    float mDPS = 0.f;
    int32_t mVisualLevel = 1;
    battle::ViewSound* mAttackSoundInstance = nullptr;
    LiveRef<gameAPI::Building> mBaseTower;
    Target mTarget;
    int32_t mFavoriteUnit = kNoFavoriteUnit;
    float mFavoriteDamageCoef = 1.f;
    float mAttackCycleTime = 1.f;
    std::string mAttackSound;
    bool mHasAttackSound = false;
    bool mAttackSoundLooping = false;
    LogicalBullet* mBullets[kMaxBullets] = {};
    int32_t mBulletsCount = 0;
    bool mRampageActive = false;
    bool mQuantumEnabled = false;
    float mRampageCoef = 1.f;
    // Artifact type -> artifact, held by checked reference (a list reload deletes them).
    std::map<int32_t, LiveRef<gameAPI::Artifact>> mArtifacts;
    float mDurabilityDuration = 0.f;
    bool mAttackUnitShieldDeactivated = false;
    int32_t mTargetsHit = 0;
    int32_t mAttacksCount = 0;
    float mEmpTime = 0.f;
    float mHackTime = 0.f;
    float mHackDamageCoef = 1.f;
};

}  // namespace towers_logic
