#include "sources/gameplay/logic/bullet.h"

#include <cmath>
#include <vector>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/script_calls.h"

namespace towers_logic {

namespace {

float safeFlightTime(float t) {
    if (std::isfinite(t)) return t;
    QUV_LOG_ERROR("bullet with a flight time that never ends lands at once\n");
    return 0.f;
}

void analytics(float damage, const TowerLogicBase& tower) {
    if (environment().analyticsReceiveDamage)
        environment().analyticsReceiveDamage(damage, tower.getProtoBuildingType());
}

void recordCrit(const TowerLogicBase& tower, int32_t targetUid) {
    if (isRecordingBattle() && environment().recordTowerCrit)
        environment().recordTowerCrit(static_cast<uint16_t>(tower.getBaseTowerUID()), static_cast<uint16_t>(targetUid));
}


}  // namespace

LogicalBullet::LogicalBullet(float timeToHit, float damage, UnitUpdateLogic* unit, TowerLogicBase* tower)
    : mTimeToHit(safeFlightTime(timeToHit)), mDamage(damage), mUnit(unit), mTower(tower) {
    if (!unit) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mUnit");
        quv_log(elError, __FILE__, "towers_logic::LogicalBullet::LogicalBullet", __LINE__,
                "created bullet with target unit == NULL!\n");
    } else if (const GamePosition* p = unit->getPosition()) {
        mLastUnitPoint = {p->x, p->y};
    }
}

LogicalBullet::LogicalBullet(float timeToHit, float damage, BuildingUpdateLogic* building, TowerLogicBase* tower)
    : mTimeToHit(safeFlightTime(timeToHit)), mDamage(damage), mBuilding(building), mTower(tower) {
    if (!building) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mBuilding");
        quv_log(elError, __FILE__, "towers_logic::LogicalBullet::LogicalBullet", __LINE__,
                "created bullet with target building == NULL!\n");
    }
}

glm::vec2 LogicalBullet::unitPoint() {
    if (UnitUpdateLogic* u = mUnit.get())
        if (const GamePosition* p = u->getPosition()) mLastUnitPoint = {p->x, p->y};
    return mLastUnitPoint;
}

bool LogicalBullet::fly(float dt) {
    mTimeToHit -= dt;
    if (mUnit.isSet()) unitPoint();
    return mTimeToHit > 0.f;
}

void LogicalBullet::hit() {
    const int32_t towerRef = mTower->getScriptRef();
    UnitUpdateLogic* unit = mUnit.get();
    if (unit && unit->getState() == UpdateLogic::stateAlive && unit->isEnemy() && !unit->isHacked() &&
        isBattle()) {
        const float factor = mTower->drawCriticalFactor();
        analytics(mDamage, *mTower);
        const int32_t ref = unit->getScriptRef();
        const int32_t uid = unit->getUID();
        unit->receiveDamage(mDamage * factor, towerRef);
        if (factor != 1.f) {
            gameplay::callLuaObjProc(ref, "onCritDamage");
            recordCrit(*mTower, uid);
        }
    }
    BuildingUpdateLogic* building = mBuilding.get();
    const gameAPI::Building* api = building ? building->getBuildingApi() : nullptr;
    if (api && api->getHealth() >= 0.001) {
        const float factor = mTower->drawCriticalFactor();
        const float damage = mDamage * factor;
        analytics(damage, *mTower);
        const int32_t ref = building->getScriptRef();
        const int32_t uid = api->getUID();
        building->receiveDamage(damage, towerRef);
        if (factor != 1.f) {
            gameplay::callLuaObjProc(ref, "onCritDamage");
            recordCrit(*mTower, uid);
        }
    }
}

bool LogicalBullet::update(float dt) {
    if (fly(dt)) return true;
    hit();
    return false;
}

void LogicalBullet::hash(battle::StepHash& h) const {
    h.add(mTimeToHit);
    h.add(mDamage);
    const UnitUpdateLogic* u = mUnit.get();
    h.add(u ? u->getUID() : -1);
    const BuildingUpdateLogic* b = mBuilding.get();
    h.add(b ? b->getBuildingUID() : -1);
}

// ---- multi-rocket ----

MultiRocketBullet::MultiRocketBullet(float timeToHit, float damage, UnitUpdateLogic* unit,
                                     MultiRocketUpdateLogic* owner)
    : LogicalBullet(timeToHit, damage, unit, owner), mOwner(owner) {}

MultiRocketBullet::MultiRocketBullet(float timeToHit, float damage, BuildingUpdateLogic* building,
                                     MultiRocketUpdateLogic* owner)
    : LogicalBullet(timeToHit, damage, building, owner), mOwner(owner) {}

bool MultiRocketBullet::update(float dt) {
    if (fly(dt)) return true;
    hit();
    if (mUnit.isSet()) {
        unitSplash(unitPoint(), mUnit.get());
    } else if (BuildingUpdateLogic* b = mBuilding.get()) {
        const GamePosition* p = b->getPosition();
        buildingSplash(p ? glm::vec2(p->x, p->y) : glm::vec2(0.f, 0.f), b);
    }
    return false;
}

void MultiRocketBullet::unitSplash(glm::vec2 center, const UnitUpdateLogic* main) {
    if (mOwner->isIdleState()) return;
    const float factor = mOwner->drawCriticalFactor();
    const int32_t targetType = mOwner->getTarget().getTargetType();
    // The victims first: a script answering a hit may remove units from the registry.
    std::vector<LiveRef<UnitUpdateLogic>> victims;
    for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i) {
        UnitUpdateLogic* u = UnitUpdateLogic::getUnit(i);
        if (u && u != main && Target::isValidUnit(*u, center, mOwner->getSplashRange(), 0.f, targetType))
            victims.emplace_back(u);
    }
    const int32_t towerRef = mOwner->getScriptRef();
    for (const auto& link : victims) {
        UnitUpdateLogic* u = link.get();
        if (!u) continue;
        const float damage = mOwner->getShotDamage(u->getUnitType()) * factor;
        analytics(damage, *mOwner);
        const int32_t ref = u->getScriptRef();
        const int32_t uid = u->getUID();
        u->receiveDamage(damage, towerRef);
        mOwner->countTargetsHit(1);
        if (factor != 1.f) {
            gameplay::callLuaObjProc(ref, "onCritDamage");
            recordCrit(*mOwner, uid);
        }
    }
    mOwner->countTargetsHit(1);
    mOwner->countAttack();
}

void MultiRocketBullet::buildingSplash(glm::vec2 center, const BuildingUpdateLogic* main) {
    if (mOwner->isIdleState()) return;
    const int32_t kind = mOwner->getTarget().getKind();
    std::vector<LiveRef<BuildingUpdateLogic>> victims;
    for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
        BuildingUpdateLogic* b = BuildingUpdateLogic::getBuilding(i);
        if (b && b != main && Target::isValidBuilding(*b, center, mOwner->getSplashRange(), 0.f, kind))
            victims.emplace_back(b);
    }
    const int32_t towerRef = mOwner->getScriptRef();
    for (const auto& link : victims) {
        BuildingUpdateLogic* b = link.get();
        if (!b) continue;
        const float damage = mOwner->getBuildingShotDamage();
        analytics(damage, *mOwner);
        b->receiveDamage(damage, towerRef);
        mOwner->countTargetsHit(1);
    }
    mOwner->countTargetsHit(1);
    mOwner->countAttack();
}

// ---- lightning ----

LightningBullet::LightningBullet(float timeToHit, float damage, UnitUpdateLogic* unit, TeslaUpdateLogic* owner)
    : LogicalBullet(timeToHit, damage, unit, owner), mOwner(owner) {}

LightningBullet::LightningBullet(float timeToHit, float damage, BuildingUpdateLogic* building,
                                 TeslaUpdateLogic* owner)
    : LogicalBullet(timeToHit, damage, building, owner), mOwner(owner) {}

bool LightningBullet::update(float dt) {
    if (fly(dt)) return true;
    hit();
    const int32_t towerRef = mOwner->getScriptRef();
    if (UnitUpdateLogic* main = mUnit.get()) {
        mOwner->startAttackSound();
        gameplay::callLuaObjProc(towerRef, "startFirstLightningFx", gameAPI::ScriptArg::scriptObject(main->getScriptRef()));
        main = mUnit.get();
        if (!main) return false;
        const glm::vec2 center = unitPoint();
        const float damage = mOwner->getShotDamage(main->getUnitType());
        const int32_t targetType = mOwner->getTarget().getTargetType();
        for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i) {
            UnitUpdateLogic* u = UnitUpdateLogic::getUnit(i);
            if (u && u != main &&
                Target::isValidUnit(*u, center, mOwner->getAdditionalAttackRange(), 0.f, targetType))
                mOwner->addBullet(new ChildLightningBullet(mOwner->getChildLightningDelay(), damage, u, main, mOwner));
        }
    } else if (BuildingUpdateLogic* b = mBuilding.get()) {
        mOwner->startAttackSound();
        gameplay::callLuaObjProc(towerRef, "startFirstLightningFx", gameAPI::ScriptArg::scriptObject(b->getScriptRef()));
    }
    return false;
}

ChildLightningBullet::ChildLightningBullet(float timeToHit, float damage, UnitUpdateLogic* unit,
                                           UnitUpdateLogic* sourceUnit, TeslaUpdateLogic* owner)
    : LogicalBullet(timeToHit, damage, unit, owner), mOwner(owner), mSourceUnit(sourceUnit) {}

bool ChildLightningBullet::update(float dt) {
    if (fly(dt)) return true;
    hit();
    const UnitUpdateLogic* source = mSourceUnit.get();
    const UnitUpdateLogic* chained = mUnit.get();
    const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::scriptObject(source ? source->getScriptRef() : -1),
                                        gameAPI::ScriptArg::scriptObject(chained ? chained->getScriptRef() : -1)};
    gameplay::callLuaObjProc(mOwner->getScriptRef(), "startSmallChildLightningFx", args, 2);
    return false;
}

}  // namespace towers_logic
