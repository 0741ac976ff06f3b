#pragma once
// The six kinds of defensive tower: how each orders its step, fires one shot and lets its
// body animation follow the shots. The gatling hits at once; the others fire bullets
// (bullet.h) that the tower steps until they land.

#include <cstdint>

#include "sources/gameplay/logic/tower_logic.h"

namespace towers_logic {

// A bullet speed a script sets must be a finite number above 0, a flight time or delay a
// finite number: anything else would give a bullet that never lands (or inf/NaN damage
// times). A refused value is logged and the old one kept. `what` names it in the log.
bool acceptSpeed(float value, const char* what);
bool acceptTime(float value, const char* what);
// d / speed; 0 when the speed is not a finite number above 0.
float flightTime(float distance, float speed);

class GatlingUpdateLogic : public TowerLogicBase {
public:
    explicit GatlingUpdateLogic(GamePosition* position) : TowerLogicBase(position) {}
    ~GatlingUpdateLogic() override;
    bool update(float dt) override;
    void attack() override;

private:
    int32_t mDirection = -1;
};

class RocketLauncherUpdateLogic : public TowerLogicBase {
public:
    explicit RocketLauncherUpdateLogic(GamePosition* position) : TowerLogicBase(position) {}
    ~RocketLauncherUpdateLogic() override;
    bool update(float dt) override;
    void attack() override;
    void hash(battle::StepHash& h) const override;

    void setBulletSpeed(float speed);
    float getBulletSpeed() const { return mBulletSpeed; }
    void setShootingAnimationTotalTime(float seconds) { mShootingAnimationTotalTime = seconds; }

private:
    float mBulletSpeed = 1.f;
    float mShootingAnimationTotalTime = 1.f;
    int32_t mDirection = -1;
};

class MultiRocketUpdateLogic : public TowerLogicBase {
public:
    enum PrepareState : int32_t { psIdle = 0, psChanging = 1, psPrepared = 2 };

    explicit MultiRocketUpdateLogic(GamePosition* position) : TowerLogicBase(position) {}
    ~MultiRocketUpdateLogic() override;
    bool update(float dt) override;
    void attack() override;
    // The attack step that fires only once prepared.
    virtual void updateMultiRocketAttack(float dt);
    void hash(battle::StepHash& h) const override;

    void setTimeToTarget(float seconds);
    float getTimeToTarget() const { return mTimeToTarget; }
    void setShootingAnimationTotalTime(float seconds) { mShootingAnimationTotalTime = seconds; }
    void setSplashRange(float range) { mSplashRange = range; }
    float getSplashRange() const { return mSplashRange; }
    // 1 always; 0 and 2 only from 1 (others assert and are applied all the same).
    void setPrepareForAttackState(int32_t state);
    int32_t getPrepareForAttackState() const { return mPreparedForAttackState; }

private:
    float mTimeToTarget = 1.f;
    float mShootingAnimationTotalTime = 1.f;
    float mSplashRange = 0.f;
    int32_t mPreparedForAttackState = psIdle;
};

class AntiAirUpdateLogic : public TowerLogicBase {
public:
    // Seconds from a cycle to its shot.
    static constexpr float kShotDelay = 0.3f;

    explicit AntiAirUpdateLogic(GamePosition* position) : TowerLogicBase(position) {}
    ~AntiAirUpdateLogic() override;
    bool update(float dt) override;
    void attack() override;
    void hash(battle::StepHash& h) const override;

    void setBulletSpeed(float speed);
    float getBulletSpeed() const { return mBulletSpeed; }
    void setShootingAnimationTotalTime(float seconds) { mShootingAnimationTotalTime = seconds; }
    void setSplashRange(float range) { mSplashRange = range; }
    float getShotDelay() const { return mShotDelay; }

private:
    void updateAnimation(float dt);

    float mBulletSpeed = 1.f;
    float mShotDelay = 0.f;
    float mSplashRange = 0.f;
    float mShootingAnimationTotalTime = 1.f;
    bool mPlayingShot = false;
    int32_t mDirection = -1;
};

class TeslaUpdateLogic : public TowerLogicBase {
public:
    explicit TeslaUpdateLogic(GamePosition* position) : TowerLogicBase(position) {}
    ~TeslaUpdateLogic() override;
    bool update(float dt) override;
    void attack() override;
    void hash(battle::StepHash& h) const override;

    void setLightningsDelays(float first, float child);
    void setAdditionalAttackRange(float range) { mAdditionalAttackRange = range; }
    float getAdditionalAttackRange() const { return mAdditionalAttackRange; }
    float getChildLightningDelay() const { return mChildLightningDelay; }

private:
    float mFirstLightningDelay = 1.f;
    float mChildLightningDelay = 1.f;
    float mAdditionalAttackRange = 1.f;
};

class PlasmaUpdateLogic : public TowerLogicBase {
public:
    // The attack's destruction percent from which a hidden plasma tower appears.
    static constexpr int32_t kAppearDestructionPercent = 51;

    explicit PlasmaUpdateLogic(GamePosition* position) : TowerLogicBase(position) {}
    ~PlasmaUpdateLogic() override;
    bool update(float dt) override;
    void attack() override;
    bool hasAppeared() const override { return mAppearTime >= mAppearDelay; }
    void hash(battle::StepHash& h) const override;

    void setAppeared();
    // The appearing starts over with this delay.
    void setAppearDelay(float seconds);
    void setBulletSpeed(float speed);
    void startAppearTowerSprite() { mAnimateAppearing = true; }
    bool isAppearing() const { return mAppearing; }

private:
    float mAppearTime = 0.f;
    float mAppearDelay = 0.f;
    float mBulletSpeed = 1.f;
    bool mAppearing = false;
    bool mAnimateAppearing = false;
};

}  // namespace towers_logic
