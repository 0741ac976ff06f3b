#pragma once
// Shots of the towers that travel: a bullet carries its damage to one unit or building
// and lands when its flight time has run out. Bullets are owned and stepped by the tower
// that fired them; their targets are checked references, so a target destroyed during the
// flight takes nothing and the bullet still lands and goes.

#include <cstdint>

#include <glm/vec2.hpp>

#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/logic/tower_kind_names.h"
#include "sources/gameplay/logic/tower_logic.h"

class BuildingUpdateLogic;
class UnitUpdateLogic;

namespace towers_logic {

class LogicalBullet {
public:
    // A flight time that is not a finite number lands at once (logged). A null target
    // asserts and logs; such a bullet lands on nothing.
    LogicalBullet(float timeToHit, float damage, UnitUpdateLogic* unit, TowerLogicBase* tower);
    LogicalBullet(float timeToHit, float damage, BuildingUpdateLogic* building, TowerLogicBase* tower);
    virtual ~LogicalBullet() = default;
    LogicalBullet(const LogicalBullet&) = delete;
    LogicalBullet& operator=(const LogicalBullet&) = delete;

    // True while the bullet flies; on landing it hits its target and answers false.
    virtual bool update(float dt);
    virtual void hash(battle::StepHash& h) const;

    float getTimeToHit() const { return mTimeToHit; }
    float getDamage() const { return mDamage; }
    UnitUpdateLogic* getUnit() const { return mUnit.get(); }
    BuildingUpdateLogic* getBuilding() const { return mBuilding.get(); }
    bool isUnitShot() const { return mUnit.isSet(); }

protected:
    // The flight and the hit; false once landed.
    bool fly(float dt);
    void hit();
    // Where the unit target stands, or stood when last seen.
    glm::vec2 unitPoint();

    float mTimeToHit;
    float mDamage;
    LiveRef<UnitUpdateLogic> mUnit;
    LiveRef<BuildingUpdateLogic> mBuilding;
    TowerLogicBase* mTower;
    glm::vec2 mLastUnitPoint{0.f, 0.f};
};

// A multi-rocket's rocket: the hit, then the splash around the target.
class MultiRocketBullet : public LogicalBullet {
public:
    MultiRocketBullet(float timeToHit, float damage, UnitUpdateLogic* unit, MultiRocketUpdateLogic* owner);
    MultiRocketBullet(float timeToHit, float damage, BuildingUpdateLogic* building, MultiRocketUpdateLogic* owner);
    bool update(float dt) override;

private:
    void unitSplash(glm::vec2 center, const UnitUpdateLogic* main);
    void buildingSplash(glm::vec2 center, const BuildingUpdateLogic* main);

    MultiRocketUpdateLogic* mOwner;
};

// A Tesla's main lightning: the hit, then a chain lightning to every unit near the target.
class LightningBullet : public LogicalBullet {
public:
    LightningBullet(float timeToHit, float damage, UnitUpdateLogic* unit, TeslaUpdateLogic* owner);
    LightningBullet(float timeToHit, float damage, BuildingUpdateLogic* building, TeslaUpdateLogic* owner);
    bool update(float dt) override;

private:
    TeslaUpdateLogic* mOwner;
};

// A chain lightning from one unit to the next; it chains no further.
class ChildLightningBullet : public LogicalBullet {
public:
    ChildLightningBullet(float timeToHit, float damage, UnitUpdateLogic* unit, UnitUpdateLogic* sourceUnit,
                         TeslaUpdateLogic* owner);
    bool update(float dt) override;

private:
    TeslaUpdateLogic* mOwner;
    LiveRef<UnitUpdateLogic> mSourceUnit;
};

}  // namespace towers_logic
