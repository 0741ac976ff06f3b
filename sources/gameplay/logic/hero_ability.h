#pragma once
// A hero's timed abilities: a full shield of absorbing armour, a critical-damage burst the
// hero's script fires, and a healing pulse for the hero's own side. Each waits a first
// countdown once the hero is in battle, runs for its duration and comes back after a reload
// countdown; its strength scales with the hero's hacking performance. Parameters come from
// "abilities".<name> of the heroes document.

#include <cstdint>

#include "core/plist/plist.h"
#include "sources/gameplay/battle/step_hash.h"

class HeroUpdateLogic;

class HeroAbility {
public:
    enum Type : int32_t { fullShield = 0, criticalDamage = 1, healing = 2, numHeroAbilities = 3 };

    HeroAbility(int32_t type, HeroUpdateLogic& owner) : mType(type), mOwner(owner) {}
    HeroAbility(const HeroAbility&) = delete;
    HeroAbility& operator=(const HeroAbility&) = delete;
    virtual ~HeroAbility() = default;

    // Reads the timers and the kind's own keys; false (construction values kept) without the
    // ability's configuration entry.
    virtual bool setup(int32_t level);
    // One step of dt: counts the first start, the active time and the reload down and starts
    // the ability when due. Whether the ability is active after the step.
    virtual bool update(float dt, float power);
    virtual void onStartAbility(float power) = 0;
    virtual void onEndAbility() {}
    virtual void onAbilityStep() {}

    // An EMP block: an active ability stops, and the full reload and duration start over.
    void reset();

    // Gives `hero` an ability of `type` at `level` (recorded in a live attack's log); false
    // for a fourth ability, a second of one type or an unknown type.
    static bool createAbility(HeroUpdateLogic& hero, int32_t type, int32_t level);
    // The ability of that kind made for `hero`; null for an unknown type.
    static HeroAbility* make(HeroUpdateLogic& hero, int32_t type);

    int32_t getType() const { return mType; }
    bool isActive() const { return mActive; }
    bool isStarted() const { return mStarted; }
    int32_t getLevel() const { return mLevel; }
    float getFirstStartCountdown() const { return mFirstStartCountdown; }
    float getReloadCountdown() const { return mReloadCountdown; }
    float getDuration() const { return mDuration; }
    float getFirstStartTimer() const { return mFirstStartTimer; }
    float getReloadTimer() const { return mReloadTimer; }
    float getActiveTimeLeft() const { return mActiveTimeLeft; }
    // The replay bridge restores the recorded timing.
    void setTiming(float firstStartCountdown, float duration, float reloadCountdown);

    void hash(battle::StepHash& h) const;

protected:
    virtual void setupOwn(const plist::Elem& params) = 0;
    HeroUpdateLogic& owner() const { return mOwner; }

private:
    int32_t mType;
    bool mActive = false;
    bool mStarted = false;
    HeroUpdateLogic& mOwner;
    float mFirstStartCountdown = 1000.f;
    float mReloadCountdown = 1000.f;
    float mDuration = 0.f;
    float mFirstStartTimer = 1000.f;
    float mReloadTimer = 1000.f;
    float mActiveTimeLeft = 0.f;
    int32_t mLevel = 0;
};

class FullShield : public HeroAbility {
public:
    explicit FullShield(HeroUpdateLogic& owner) : HeroAbility(fullShield, owner) {}
    // The hero's armour buff of shield percent of its maximum health times the power.
    void onStartAbility(float power) override;
    float getShieldPercent() const { return mShieldPercent; }

private:
    void setupOwn(const plist::Elem& params) override;
    float mShieldPercent = 0.f;
};

class CriticalDamage : public HeroAbility {
public:
    explicit CriticalDamage(HeroUpdateLogic& owner) : HeroAbility(criticalDamage, owner) {}
    // The hero's script fires the burst: onStartAbility(type, power x coefficient, shots).
    void onStartAbility(float power) override;

private:
    void setupOwn(const plist::Elem& params) override;
    float mDamageCoef = 0.f;
    int32_t mShots = 0;
};

class Healing : public HeroAbility {
public:
    explicit Healing(HeroUpdateLogic& owner) : HeroAbility(healing, owner) {}
    // Heals the living units and heroes of the hero's side within the radius (and, for a
    // defending hero, the buildings), each once.
    void onStartAbility(float power) override;
    float getRadius() const { return mRadius; }

private:
    void setupOwn(const plist::Elem& params) override;
    float mRadius = 1.f;
    float mHealthPercent = 0.f;
};

namespace hero_log {

// The attack log's record of a hero's ability (action 34), installed by the attack log; a
// null hook records nothing. Answers whether the log took it.
using AbilityRecorder = bool (*)(uint16_t heroUid, uint8_t type, float firstStartCountdown, float duration,
                                 float reloadCountdown);
void setAbilityRecorder(AbilityRecorder recorder);

}  // namespace hero_log
