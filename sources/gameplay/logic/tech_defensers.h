#pragma once
// Technologies thrown at the defended base: the air strike, the earthquake, the EMP
// strike, the durty bomb and the hacking. The map object's script hands them the
// defending buildings and heroes of their area (addTarget); they damage, block or turn
// those targets in their own rhythm. Damage to a defender goes through the script global
// procedures "inflictDamageToDefenser" and "techDebug_inflictDamageToDefenser", scaled by
// the technology's damage rate of the target's category. In defense mode the air strike
// and the durty bomb hit the attacking units instead.

#include <cstdint>
#include <vector>

#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_update_logic.h"

namespace techs_logic {

class TechUpdateLogicForDefensers : public TechUpdateLogic {
public:
    // A building logic or a hero, held by a checked reference: one its script destroyed
    // reads as gone.
    struct Target {
        LiveRef<BuildingUpdateLogic> building;
        LiveRef<HeroUpdateLogic> hero;
        int32_t scriptRef = -1;
    };

    explicit TechUpdateLogicForDefensers(GamePosition* position) : TechUpdateLogic(position) {}
    void hash(battle::StepHash& h) const override;

    // Appends the building logic (when canAffect) or else the defending hero whose script
    // reference is `scriptRef`; nothing when neither is found. Each call is an entry of its
    // own: a target added twice is struck twice by each pass.
    virtual void addTarget(int32_t scriptRef);
    // Whether the technology may take this building logic as a target.
    virtual bool canAffect(BuildingUpdateLogic& logic);

    int32_t getTargetCount() const { return static_cast<int32_t>(mTargets.size()); }
    const Target& getTarget(int32_t index) const { return mTargets[static_cast<size_t>(index)]; }
    const float* getDamageRates() const { return mRates; }

protected:
    // One target of a damage pass: a standing, appeared building or a defending hero gets
    // `amount` times its rate. False when the entry was skipped.
    bool hitTarget(const Target& target, float amount);
    void damagePass(float amount);
    // "inflictDamageToDefenser", then "techDebug_inflictDamageToDefenser".
    static void inflictDamage(int32_t scriptRef, float amount);
    void loadRates() { loadBuildingsDamageRates(mRates, getTechType(), mLevel, getModule()); }

    std::vector<Target> mTargets;
    float mRates[kNumDamageRates] = {};
};

class AirStrikeUpdateLogic : public TechUpdateLogicForDefensers {
public:
    // Copies the current star base's defense-mode flag for its whole life.
    explicit AirStrikeUpdateLogic(GamePosition* position);
    void setLevel(int32_t level) override;
    void end() override;
    void addTarget(int32_t scriptRef) override;
    int32_t getTechType() const override { return ttAirStrike; }
    void hash(battle::StepHash& h) const override;
    float getDamage() const { return mDamage; }
    bool isDefenseMode() const { return mDefenseMode; }

private:
    float mDamage = 0.f;
    bool mDefenseMode;
};

class EarthquakeUpdateLogic : public TechUpdateLogicForDefensers {
public:
    explicit EarthquakeUpdateLogic(GamePosition* position) : TechUpdateLogicForDefensers(position) {}
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void end() override;
    int32_t getTechType() const override { return ttEarthQuake; }
    void hash(battle::StepHash& h) const override;
    int32_t getNextTarget() const { return mNextTarget; }

private:
    float mElapsed = 0.f;
    float mDamage = 0.f;
    int32_t mNextTarget = 0;
    float mHitInterval = 0.f;
};

// Blocks the towers among its targets and the defending heroes for its live time and
// takes a share of their maximum health in ticks spread over it.
class EmpStrikeUpdateLogic : public TechUpdateLogicForDefensers {
public:
    explicit EmpStrikeUpdateLogic(GamePosition* position) : TechUpdateLogicForDefensers(position) {}
    ~EmpStrikeUpdateLogic() override;
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    bool canAffect(BuildingUpdateLogic& logic) override;
    int32_t getTechType() const override { return ttEMPBlock; }
    void hash(battle::StepHash& h) const override;
    int32_t getTicksLeft() const { return mTicksLeft; }
    int32_t getTicksInAll() const { return mTicksInAll; }
    // EMP strikes started with targets and not yet ended.
    static int32_t getStrikesInProgress();

private:
    int32_t mTicksLeft = 0;
    int32_t mTicksInAll = 0;
    float mDamage = 0.f;
    bool mInProgress = false;
};

class DurtyBombUpdateLogic : public TechUpdateLogicForDefensers {
public:
    // Copies the current star base's defense-mode flag for its whole life.
    explicit DurtyBombUpdateLogic(GamePosition* position);
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    int32_t getTechType() const override { return ttDurtyBomb; }
    void hash(battle::StepHash& h) const override;
    bool isDefenseMode() const { return mDefenseMode; }
    int32_t getDefenseDamage() const { return mDefenseDamage; }

private:
    void refreshHeroes();
    bool* trackedFlag(int32_t heroType);

    float mDamage = 0.f;
    float mDps = 0.f;
    float mTickTimer = 1.f;
    bool mFirstTick = true;
    // By hero type (tank, killer, healer): whether the bomb follows a hero of that type.
    bool mTrackedHeroTypes[gameAPI::Hero::numTypes] = {};
    bool mDefenseMode;
    int32_t mDefenseDamage = 0;
};

// Turns the towers among its targets against the other buildings for its live time.
class HackingUpdateLogic : public TechUpdateLogicForDefensers {
public:
    explicit HackingUpdateLogic(GamePosition* position) : TechUpdateLogicForDefensers(position) {}
    ~HackingUpdateLogic() override;
    void setLevel(int32_t level) override;
    // Asks only that a star base is current: the towers count the hacking down.
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    bool canAffect(BuildingUpdateLogic& logic) override;
    int32_t getTechType() const override { return ttHacking; }
    void hash(battle::StepHash& h) const override;
    float getPerformance() const { return mPerformance; }
    // Hackings started with targets and not yet ended.
    static int32_t getHackingsInProgress();

private:
    float mPerformance = 0.f;
    bool mInProgress = false;
};

}  // namespace techs_logic
