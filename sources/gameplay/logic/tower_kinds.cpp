#include "sources/gameplay/logic/tower_kinds.h"

#include <cmath>

#include "core/live_ref.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/logic/bullet.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/script_calls.h"

namespace towers_logic {

namespace {

float distanceTo(glm::vec2 a, glm::vec2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// The script object of the current target; -1 without one.
int32_t targetRef(const Target& target) {
    if (target.getKind() == Target::kUnit) {
        const UnitUpdateLogic* u = target.getUnit();
        return u ? u->getScriptRef() : -1;
    }
    const BuildingUpdateLogic* b = target.getBuilding();
    return b ? b->getScriptRef() : -1;
}

bool checkTarget(const Target& target) {
    if (target.hasTarget()) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "mTarget.hasTarget()");
    return false;
}

// A step calls scripts, and a script may remove the tower: the step goes on only while
// this still finds it.
using Self = LiveRef<const TowerLogicBase>;

// The script shows a shot's flight to `ref`; the turning kinds hand it their current turn.
enum class Turn { kWith, kWithout };
void spawnBulletEffects(const TowerLogicBase& tower, float flight, int32_t ref, Turn turn = Turn::kWith) {
    const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::num(flight), gameAPI::ScriptArg::scriptObject(ref),
                                        gameAPI::ScriptArg::num(tower.getRotation())};
    gameplay::callLuaObjProc(tower.getScriptRef(), "spawnBulletEffects", args, turn == Turn::kWith ? 3 : 2);
}

// The body plays while the last shot is within its animation and rests on its first
// frame otherwise.
void followShots(const TowerLogicBase& tower, float shootingAnimationTime, float dt) {
    if (tower.getTarget().hasTarget() &&
        shootingAnimationTime > tower.getAttackCycleTime() - tower.getAttackCooldown())
        battle::view().advanceAnimation(tower.getSprite(), dt);
    else
        battle::view().setFrame(tower.getSprite(), 0);
}

}  // namespace

bool acceptSpeed(float value, const char* what) {
    if (std::isfinite(value) && value > 0.f) return true;
    QUV_LOG_ERROR("%s of %f refused: it must be above 0\n", what, static_cast<double>(value));
    return false;
}

bool acceptTime(float value, const char* what) {
    if (std::isfinite(value)) return true;
    QUV_LOG_ERROR("%s of %f refused: it must be a finite number of seconds\n", what, static_cast<double>(value));
    return false;
}

float flightTime(float distance, float speed) {
    if (!std::isfinite(speed) || speed <= 0.f) return 0.f;
    const float t = distance / speed;
    return std::isfinite(t) ? t : 0.f;
}

// ---- gatling ----

template <>
GatlingUpdateLogic::~TowerKind() {
    stopAttackSound();
    deleteBullets();
    destroySprites();
}

template <>
bool GatlingUpdateLogic::update(float dt) {
    const Self self(this);
    updateAttack(dt);
    if (!self.get()) return false;
    updateIdleRotation(dt);
    updateDirectionFrames(mDirection);
    if (!getTarget().hasTarget())
        battle::view().setFrame(mBodySprite, 0);
    else
        battle::view().advanceAnimation(mBodySprite, dt);
    updateHeadPosition();
    return TowerLogicBase::update(dt);
}

template <>
void GatlingUpdateLogic::attack() {
    if (!checkTarget(getTarget())) return;
    gameplay::callLuaObjProc(getScriptRef(), "startHitAnimation", gameAPI::ScriptArg::scriptObject(targetRef(getTarget())));
    if (!getTarget().hasTarget()) return;
    const UnitUpdateLogic* u = getTarget().getUnit();
    const float damage = getTarget().getKind() == Target::kUnit && u
                             ? getShotDamage(const_cast<UnitUpdateLogic*>(u)->getUnitType())
                             : getBuildingShotDamage();
    getTarget().applyDamage(damage, *this);
}

template <>
void GatlingUpdateLogic::hash(battle::StepHash& h) const {
    TowerLogicBase::hash(h);
}

// ---- rocket launcher ----

namespace {

// A bullet at the current target: flight time by distance and speed, the damage of its kind.
template <class Make>
float fireAt(TowerLogicBase& tower, float flight, Make make) {
    Target& target = tower.getTarget();
    if (target.getKind() == Target::kUnit) {
        UnitUpdateLogic* u = target.getUnit();
        tower.addBullet(make(flight, tower.getShotDamage(u->getUnitType()), u));
    } else {
        tower.addBullet(make(flight, tower.getBuildingShotDamage(), target.getBuilding()));
    }
    return flight;
}

// A bullet at the current target, which the caller made sure of, and its effects.
template <class Make>
void fireWithEffects(TowerLogicBase& tower, float flight, Make make, Turn turn = Turn::kWith) {
    const int32_t ref = targetRef(tower.getTarget());
    fireAt(tower, flight, make);
    spawnBulletEffects(tower, flight, ref, turn);
}

// A plain bullet at the current target, flying at `speed`; false without a target.
bool shootAt(TowerLogicBase& tower, float speed, Turn turn) {
    if (!checkTarget(tower.getTarget())) return false;
    const float flight = flightTime(distanceTo(tower.getMapPosition(), tower.getTarget().getPosition()), speed);
    fireWithEffects(
        tower, flight,
        [&tower](float t, float damage, auto* target) { return new LogicalBullet(t, damage, target, &tower); }, turn);
    return true;
}

}  // namespace

template <>
bool RocketLauncherUpdateLogic::update(float dt) {
    const Self self(this);
    updateBullets(dt);
    if (!self.get()) return false;
    updateAttack(dt);
    if (!self.get()) return false;
    updateIdleRotation(dt);
    updateDirectionFrames(mDirection);
    followShots(*this, mShootingAnimationTotalTime, dt);
    updateHeadPosition();
    return TowerLogicBase::update(dt);
}

template <>
void RocketLauncherUpdateLogic::attack() { shootAt(*this, mBulletSpeed, Turn::kWith); }

template <>
void RocketLauncherUpdateLogic::hash(battle::StepHash& h) const {
    TowerLogicBase::hash(h);
    h.add(mBulletSpeed);
    h.add(mDirection);
}

// ---- multi-rocket ----

void MultiRocketState::setTimeToTarget(float seconds) {
    if (acceptTime(seconds, "time to target")) mTimeToTarget = seconds;
}

void MultiRocketState::setPrepareForAttackState(int32_t state) {
    if (!(state == psChanging || (state == psIdle && mPreparedForAttackState == psChanging) ||
          (state == psPrepared && mPreparedForAttackState == psChanging)))
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "prepareState==1 || (prepareState==0 && mPreparedForAttackState==1) || (prepareState==2 && "
                      "mPreparedForAttackState==1)");
    mPreparedForAttackState = state;
}

template <>
bool MultiRocketUpdateLogic::update(float dt) {
    const Self self(this);
    const bool hasTarget = getTarget().hasTarget();
    if (hasTarget && mPreparedForAttackState == psIdle)
        callScript("prepareForAttack");
    else if (!hasTarget && mPreparedForAttackState == psPrepared)
        callScript("setupIdleState");
    if (!self.get()) return false;
    updateBullets(dt);
    if (!self.get()) return false;
    updateMultiRocketAttack(dt);
    if (!self.get()) return false;
    updateIdleRotation(dt);
    followShots(*this, mShootingAnimationTotalTime, dt);
    updateHeadPosition();
    return TowerLogicBase::update(dt);
}

void MultiRocketState::updateMultiRocketAttack(float dt) {
    updateAttackCycle(dt, mPreparedForAttackState == psPrepared);
}

template <>
void MultiRocketUpdateLogic::attack() {
    battle::view().setFrame(mBodySprite, 0);
    if (!checkTarget(getTarget())) return;
    fireWithEffects(*this, mTimeToTarget,
                    [this](float t, float damage, auto* target) { return new MultiRocketBullet(t, damage, target, this); });
}

template <>
void MultiRocketUpdateLogic::hash(battle::StepHash& h) const {
    TowerLogicBase::hash(h);
    h.add(mTimeToTarget);
    h.add(mSplashRange);
    h.add(mPreparedForAttackState);
}

// ---- anti-air ----

template <>
bool AntiAirUpdateLogic::update(float dt) {
    const Self self(this);
    updateBullets(dt);
    if (!self.get()) return false;
    if (mShotDelay > 0.f) {
        mShotDelay -= dt;
        if (mShotDelay <= 0.f) {
            const UnitUpdateLogic* unit = getTarget().getUnit();
            const BuildingUpdateLogic* building = getTarget().getBuilding();
            const gameAPI::Building* api = building ? building->getBuildingApi() : nullptr;
            const bool unitMissing = !unit || unit->getState() != UpdateLogic::stateAlive;
            const bool buildingMissing = !building || (api && api->getHealth() < 0.001);
            if (unitMissing && buildingMissing) {
                // The armed shot waits for a valid target.
                mShotDelay = 0.0001f;
            } else {
                attack();
                if (!self.get()) return false;
                startAttackSound();
            }
        }
    }
    if (!isIdleState()) {
        getTarget().update(*this, getMapPosition(), getAttackRange(), getDeadZone());
        if (mAttackCooldown >= 0.f) mAttackCooldown -= dt;
        if (getEmpTime() > 0.f) clearTarget();
        if (getTarget().hasTarget()) {
            while (mAttackCooldown < 0.f) {
                mShotDelay = kShotDelay;
                mAttackCooldown += getAttackCycleTime();
            }
        }
    }
    updateIdleRotation(dt);
    updateAnimation(dt, mDirection);
    updateHeadPosition();
    return TowerLogicBase::update(dt);
}

void AntiAirState::updateAnimation(float dt, int32_t& shown) {
    battle::View& v = battle::view();
    if (getDirection() != shown) {
        updateDirectionFrames(shown);
        if (mCanRotate) {
            char name[128];
            const int32_t values[] = {getVisualLevel(), shown + 1};
            if (formatFramePattern(mHeadSpriteName.c_str(), values, 2, name, sizeof(name))) {
                battle::ViewSprite* head = v.createSprite(name, 1010);
                if (head) {
                    v.setAlpha(head, mHeadSprite ? v.getAlpha(mHeadSprite) : mHeadAlpha);
                    v.setPosition(head, mHeadSprite ? v.getPosition(mHeadSprite) : v.getPosition(mBodySprite));
                    v.setVisible(head, v.isVisible(mBodySprite));
                }
                if (mHeadSprite) v.deleteSprite(mHeadSprite);
                mHeadSprite = head;
            }
        }
    }
    if (v.isAtLastFrame(mBodySprite)) mPlayingShot = false;
    if (mPlayingShot) v.advanceAnimation(mBodySprite, dt);
}

template <>
void AntiAirUpdateLogic::attack() {
    UnitUpdateLogic* unit = getTarget().getKind() == Target::kUnit ? getTarget().getUnit() : nullptr;
    if (!unit) return;
    faceTarget();
    mPlayingShot = true;
    battle::view().setFrame(mBodySprite, 0);
    const glm::vec2 center = getTarget().getPosition();
    const float flight = flightTime(distanceTo(getMapPosition(), center), mBulletSpeed);
    addBullet(new LogicalBullet(flight, getShotDamage(unit->getUnitType()), unit, this));
    spawnBulletEffects(*this, flight, unit->getScriptRef());
    mIdleTime = 0.f;
    if (mSplashRange > 0.001f) {
        const int32_t targetType = getTarget().getTargetType();
        for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i) {
            UnitUpdateLogic* u = UnitUpdateLogic::getUnit(i);
            if (!u || u == unit || !Target::isValidUnit(*u, center, mSplashRange, 0.f, targetType)) continue;
            addBullet(new LogicalBullet(flight, getShotDamage(u->getUnitType()), u, this));
            countTargetsHit(1);
        }
    }
    countTargetsHit(1);
    countAttack();
}

template <>
void AntiAirUpdateLogic::hash(battle::StepHash& h) const {
    TowerLogicBase::hash(h);
    h.add(mBulletSpeed);
    h.add(mShotDelay);
    h.add(mSplashRange);
}

// ---- Tesla ----

void TeslaState::setLightningsDelays(float first, float child) {
    if (!acceptTime(first, "first lightning delay") || !acceptTime(child, "child lightning delay")) return;
    mFirstLightningDelay = first;
    mChildLightningDelay = child;
}

template <>
bool TeslaUpdateLogic::update(float dt) {
    const Self self(this);
    updateBullets(dt);
    if (!self.get()) return false;
    const bool replay = isReplayPlaying();
    // A paused or destroyed tower neither targets nor fires.
    if (!isIdleState()) {
        if (!replay) getTarget().update(*this, getMapPosition(), getAttackRange(), getDeadZone());
        if (mAttackCooldown >= 0.f) mAttackCooldown -= dt;
        if (getEmpTime() > 0.f) clearTarget();
        if (getTarget().hasTarget()) faceTarget();
        while (mAttackCooldown <= 0.f && getTarget().isShotValid(replay)) {
            mAttackCooldown += getAttackCycleTime();
            attack();
            if (!self.get()) return false;
        }
    }
    battle::view().advanceAnimation(mBodySprite, dt);
    updateHeadPosition();
    updateIdleRotation(dt);
    return TowerLogicBase::update(dt);
}

template <>
void TeslaUpdateLogic::attack() {
    battle::view().setFrame(mBodySprite, 0);
    gameplay::callLuaObjProc(getScriptRef(), "startedAttack", gameAPI::ScriptArg::viewSprite(mBodySprite));
    if (!checkTarget(getTarget())) return;
    fireAt(*this, mFirstLightningDelay,
           [this](float t, float damage, auto* target) { return new LightningBullet(t, damage, target, this); });
}

template <>
void TeslaUpdateLogic::hash(battle::StepHash& h) const {
    TowerLogicBase::hash(h);
    h.add(mFirstLightningDelay);
    h.add(mChildLightningDelay);
    h.add(mAdditionalAttackRange);
}

// ---- plasma ----

void PlasmaState::setAppearDelay(float seconds) {
    if (!acceptTime(seconds, "appear delay")) return;
    mAppearTime = 0.f;
    mAppearDelay = seconds;
}

void PlasmaState::setAppeared() {
    mAppearTime = mAppearDelay;
    mAppearing = true;
    battle::View& v = battle::view();
    v.setAlpha(mBodySprite, 1.f);
    v.setFrame(mBodySprite, battle::View::kLastFrame);
    v.setAlpha(mHeadSprite, mHeadAlpha);
}

template <>
bool PlasmaUpdateLogic::update(float dt) {
    const Self self(this);
    updateBullets(dt);
    if (!self.get()) return false;
    TowerLogicBase::update(dt);
    battle::View& v = battle::view();
    if (hasAppeared()) {
        updateAttack(dt);
        if (!self.get()) return false;
        updateIdleRotation(dt);
        v.setFrame(mBodySprite, battle::View::kLastFrame);
    } else {
        if (!isReplayPlaying()) {
            getTarget().update(*this, getMapPosition(), getAttackRange(), getDeadZone());
            if (getEmpTime() > 0.f) clearTarget();
        }
        if (!mAppearing) {
            const int32_t percent = environment().destructionPercent ? environment().destructionPercent() : -1;
            if (getTarget().hasTarget() || percent >= kAppearDestructionPercent) {
                mAppearing = true;
                const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::viewSprite(mBodySprite),
                                                    gameAPI::ScriptArg::viewSprite(mHeadSprite)};
                gameplay::callLuaObjProc(getScriptRef(), "startAppearAnimation", args, 2);
                if (!self.get()) return false;
                v.setFrame(mBodySprite, 0);
            }
        }
        if (mAppearing) {
            mAppearTime += dt;
            if (mAppearTime >= mAppearDelay) setAppeared();
        }
        if (mAnimateAppearing) v.advanceAnimation(mBodySprite, dt);
    }
    updateHeadPosition();
    return true;
}

template <>
void PlasmaUpdateLogic::attack() {
    if (!shootAt(*this, mBulletSpeed, Turn::kWithout)) return;
    gameplay::callLuaObjProc(getScriptRef(), "startShootFx", gameAPI::ScriptArg::viewSprite(mBodySprite));
}

template <>
void PlasmaUpdateLogic::hash(battle::StepHash& h) const {
    TowerLogicBase::hash(h);
    h.add(mAppearTime);
    h.add(mAppearDelay);
    h.add(mBulletSpeed);
    h.add(mAppearing);
}

}  // namespace towers_logic
