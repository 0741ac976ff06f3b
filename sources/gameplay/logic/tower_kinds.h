#pragma once
// The six kinds of defensive tower: how each orders its step, fires one shot and lets its
// body animation follow the shots. The gatling hits at once; the others fire bullets
// (bullet.h) that the tower steps until they land.

#include <cstdint>

#include "sources/gameplay/logic/tower_kind_names.h"
#include "sources/gameplay/logic/tower_logic.h"

namespace towers_logic {

// A bullet speed a script sets must be a finite number above 0, a flight time or delay a
// finite number: anything else would give a bullet that never lands (or inf/NaN damage
// times). A refused value is logged and the old one kept. `what` names it in the log.
bool acceptSpeed(float value, const char* what);
bool acceptTime(float value, const char* what);
// d / speed; 0 when the speed is not a finite number above 0.
float flightTime(float distance, float speed);

// What a kind keeps of its own beside the shared logic, and what its script sets on it.

// The gatling and the rocket launcher keep nothing of their own.
class GatlingState : public TowerLogicBase {
public:
    using TowerLogicBase::TowerLogicBase;
};

class RocketLauncherState : public TowerLogicBase {
public:
    using TowerLogicBase::TowerLogicBase;
};

class MultiRocketState : public TowerLogicBase {
public:
    enum PrepareState : int32_t { psIdle = 0, psChanging = 1, psPrepared = 2 };

    using TowerLogicBase::TowerLogicBase;
    void setTimeToTarget(float seconds);
    float getTimeToTarget() const { return mTimeToTarget; }
    // 1 always; 0 and 2 only from 1 (others assert and are applied all the same).
    void setPrepareForAttackState(int32_t state);
    int32_t getPrepareForAttackState() const { return mPreparedForAttackState; }
    // The attack step that fires only once prepared.
    void updateMultiRocketAttack(float dt);

protected:
    float mTimeToTarget = 1.f;
    int32_t mPreparedForAttackState = psIdle;
};

class AntiAirState : public TowerLogicBase {
public:
    // Seconds from a cycle to its shot.
    static constexpr float kShotDelay = 0.3f;

    using TowerLogicBase::TowerLogicBase;
    float getShotDelay() const { return mShotDelay; }

protected:
    // The head turned to the direction shown (`shown` follows), the shot played out.
    void updateAnimation(float dt, int32_t& shown);

    float mShotDelay = 0.f;
    bool mPlayingShot = false;
};

class TeslaState : public TowerLogicBase {
public:
    using TowerLogicBase::TowerLogicBase;
    void setLightningsDelays(float first, float child);
    void setAdditionalAttackRange(float range) { mAdditionalAttackRange = range; }
    float getAdditionalAttackRange() const { return mAdditionalAttackRange; }
    float getChildLightningDelay() const { return mChildLightningDelay; }

protected:
    float mFirstLightningDelay = 1.f;
    float mChildLightningDelay = 1.f;
    float mAdditionalAttackRange = 1.f;
};

class PlasmaState : public TowerLogicBase {
public:
    // The attack's destruction percent from which a hidden plasma tower appears.
    static constexpr int32_t kAppearDestructionPercent = 51;

    using TowerLogicBase::TowerLogicBase;
    bool hasAppeared() const override { return mAppearTime >= mAppearDelay; }
    void setAppeared();
    // The appearing starts over with this delay.
    void setAppearDelay(float seconds);
    void startAppearTowerSprite() { mAnimateAppearing = true; }
    bool isAppearing() const { return mAppearing; }

protected:
    float mAppearTime = 0.f;
    float mAppearDelay = 0.f;
    bool mAppearing = false;
    bool mAnimateAppearing = false;
};

// One kind of tower: its state, the values every kind's script may set (each kind's
// bindings name the ones it takes; one no step reads stays at its default), and its own
// step, shot and hash, which tower_kinds.cpp defines for each kind.
template <class State>
class TowerKind final : public State {
public:
    using State::State;
    ~TowerKind() override;

    bool update(float dt) override;
    void attack() override;
    void hash(battle::StepHash& h) const override;

    void setBulletSpeed(float speed) {
        if (acceptSpeed(speed, "bullet speed")) mBulletSpeed = speed;
    }
    float getBulletSpeed() const { return mBulletSpeed; }
    void setShootingAnimationTotalTime(float seconds) { mShootingAnimationTotalTime = seconds; }
    void setSplashRange(float range) { mSplashRange = range; }
    float getSplashRange() const { return mSplashRange; }

private:
    float mBulletSpeed = 1.f;
    float mShootingAnimationTotalTime = 1.f;
    float mSplashRange = 0.f;
    // The direction the body shows, for the kinds that turn.
    int32_t mDirection = -1;
};

template <class State>
TowerKind<State>::~TowerKind() = default;

// Each kind's own step, shot and hash (tower_kinds.cpp); the gatling also takes its plate
// along (the script's "destroyPlate") when it goes.
template <> GatlingUpdateLogic::~TowerKind();
template <> bool GatlingUpdateLogic::update(float dt);
template <> bool RocketLauncherUpdateLogic::update(float dt);
template <> bool MultiRocketUpdateLogic::update(float dt);
template <> bool AntiAirUpdateLogic::update(float dt);
template <> bool TeslaUpdateLogic::update(float dt);
template <> bool PlasmaUpdateLogic::update(float dt);
template <> void GatlingUpdateLogic::attack();
template <> void RocketLauncherUpdateLogic::attack();
template <> void MultiRocketUpdateLogic::attack();
template <> void AntiAirUpdateLogic::attack();
template <> void TeslaUpdateLogic::attack();
template <> void PlasmaUpdateLogic::attack();
template <> void GatlingUpdateLogic::hash(battle::StepHash& h) const;
template <> void RocketLauncherUpdateLogic::hash(battle::StepHash& h) const;
template <> void MultiRocketUpdateLogic::hash(battle::StepHash& h) const;
template <> void AntiAirUpdateLogic::hash(battle::StepHash& h) const;
template <> void TeslaUpdateLogic::hash(battle::StepHash& h) const;
template <> void PlasmaUpdateLogic::hash(battle::StepHash& h) const;

}  // namespace towers_logic
