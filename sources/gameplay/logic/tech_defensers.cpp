#include "sources/gameplay/logic/tech_defensers.h"

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_battle_state.h"
#include "sources/gameplay/logic/tower_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

namespace techs_logic {
namespace {

using gameAPI::ScriptArg;

// A loop sound shared by every strike of one kind: it plays from the first start with
// targets to the last end with targets.
struct SharedLoop {
    const char* templateName;
    int32_t inProgress = 0;
    bool playing = false;

    void begin() {
        if (inProgress++ == 0 && !playing) {
            battle::view().startLoopSound(templateName);
            playing = true;
        }
    }
    void finish() {
        if (inProgress > 0 && --inProgress == 0 && playing) {
            battle::view().stopLoopSound(templateName, 0.4f);
            playing = false;
        }
    }
    // A strike that goes without ending: the loop stops at once when none is left.
    void drop(bool counted) {
        if (counted && inProgress > 0) --inProgress;
        if (inProgress == 0 && playing) {
            battle::view().stopLoopSound(templateName, 0.f);
            playing = false;
        }
    }
};

SharedLoop gEmpLoop{"tech_emp_loop"};
SharedLoop gHackingLoop{"tech_hacking_loop"};

float defenseParam(int32_t type, const char* name, float def) {
    const Environment& env = detail::environment();
    return env.defenseParam ? env.defenseParam(type, name, def) : def;
}

float defenseReferenceHp() {
    const Environment& env = detail::environment();
    return env.defenseReferenceHp ? env.defenseReferenceHp() : 0.f;
}

// The heroes of msHeroes in order, until fn answers false.
template <class Fn>
void forEachHero(Fn&& fn) {
    for (int32_t i = 0; i < HeroUpdateLogic::getHeroCount(); ++i) {
        HeroUpdateLogic* hero = HeroUpdateLogic::getHero(i);
        if (hero && !fn(*hero)) return;
    }
}

towers_logic::TowerLogicBase* asTower(BuildingUpdateLogic* logic) {
    return dynamic_cast<towers_logic::TowerLogicBase*>(logic);
}

glm::vec2 screenOf(const BuildingUpdateLogic& logic) {
    const GamePosition* p = logic.getPosition();
    return p ? map::toScreen(*p) : map::toScreen(-1.f, -1.f);
}

bool isStanding(const BuildingUpdateLogic& logic) { return !logic.isStateDestroyed() && logic.hasAppeared(); }

// A building whose upgrade the base has not finished stands as a construction site.
bool isUpgrading(const BuildingUpdateLogic& logic) {
    const gameAPI::Building* building = logic.getBuildingApi();
    const gameAPI::UpgradeProcess* upgrade = building ? building->getUpgradeProcess() : nullptr;
    return upgrade && !upgrade->isFinished();
}

}  // namespace

namespace detail {

void resetDefenderState() {
    // Strikes of an earlier battle are gone with their map objects; nothing plays on.
    gEmpLoop.drop(false);
    gHackingLoop.drop(false);
    gEmpLoop.inProgress = 0;
    gHackingLoop.inProgress = 0;
}

void hashDefenderState(battle::StepHash& h) {
    // The strikes' counts follow their starts, which a replay does not run.
    if (!h.withLiveOnly()) return;
    h.add(gEmpLoop.inProgress);
    h.add(gHackingLoop.inProgress);
}

}  // namespace detail

// TechUpdateLogicForDefensers

void TechUpdateLogicForDefensers::hash(battle::StepHash& h) const {
    TechUpdateLogic::hash(h);
    h.add(static_cast<int32_t>(mTargets.size()));
    for (const Target& t : mTargets) {
        h.add(t.building.get() != nullptr);
        h.add(t.hero.get() != nullptr);
        h.add(t.scriptRef);
    }
    for (float r : mRates) h.add(r);
}

bool TechUpdateLogicForDefensers::canAffect(BuildingUpdateLogic& logic) { return !logic.isStateDestroyed(); }

void TechUpdateLogicForDefensers::addTarget(int32_t scriptRef) {
    for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
        BuildingUpdateLogic* logic = BuildingUpdateLogic::getBuilding(i);
        if (!logic || logic->getScriptRef() != scriptRef) continue;
        if (canAffect(*logic)) mTargets.push_back({LiveRef<BuildingUpdateLogic>(logic), {}, scriptRef});
        return;
    }
    forEachHero([&](HeroUpdateLogic& hero) {
        if (hero.isEnemy() || hero.getScriptRef() != scriptRef) return true;
        mTargets.push_back({{}, LiveRef<HeroUpdateLogic>(&hero), scriptRef});
        return false;
    });
}

void TechUpdateLogicForDefensers::inflictDamage(int32_t scriptRef, float amount) {
    const Environment& env = detail::environment();
    const ScriptArg args[] = {ScriptArg::scriptObject(scriptRef), ScriptArg::num(amount)};
    if (!env.callGlobalProc) {
        QUV_LOG_ERROR("techs_logic: no script layer for inflictDamageToDefenser\n");
        return;
    }
    battle::checkGlobalCall("inflictDamageToDefenser", args);
    env.callGlobalProc("inflictDamageToDefenser", args, 2);
    battle::checkGlobalCall("techDebug_inflictDamageToDefenser", args);
    env.callGlobalProc("techDebug_inflictDamageToDefenser", args, 2);
}

bool TechUpdateLogicForDefensers::hitTarget(const Target& target, float amount) {
    float rate = 0.f;
    if (BuildingUpdateLogic* logic = target.building.get()) {
        if (!isStanding(*logic)) return false;
        const gameAPI::Building* building = logic->getBuildingApi();
        const int32_t type = building ? building->getBuildingType() : -1;
        if (type < 0 || type >= kNumBuildingRates) return false;
        rate = mRates[type];
    } else if (HeroUpdateLogic* hero = target.hero.get()) {
        const int32_t heroType = hero->getHeroType();
        if (hero->isEnemy() || heroType < 0 || heroType > 2) return false;
        rate = mRates[kHeroRatesBase + heroType];
    } else {
        return false;
    }
    inflictDamage(target.scriptRef, amount * rate);
    return true;
}

void TechUpdateLogicForDefensers::damagePass(float amount) {
    // A script call may add targets: walk by index over a count read anew.
    for (size_t i = 0; i < mTargets.size(); ++i) {
        const Target target = mTargets[i];
        hitTarget(target, amount);
    }
}

// AirStrikeUpdateLogic

AirStrikeUpdateLogic::AirStrikeUpdateLogic(GamePosition* position)
    : TechUpdateLogicForDefensers(position), mDefenseMode(techs_logic::isDefenseMode()) {}

void AirStrikeUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    if (mDefenseMode) {
        mRange = defenseParam(dttAirStrike, "radius", 0.f);
        mDamage = defenseReferenceHp() * 0.01f * defenseParam(dttAirStrike, "damagePercent", 0.f);
        return;
    }
    mDamage = gameAPI::techs::getDamage(getTechType(), level);
    loadRates();
}

void AirStrikeUpdateLogic::addTarget(int32_t scriptRef) {
    if (!mDefenseMode) TechUpdateLogicForDefensers::addTarget(scriptRef);
}

void AirStrikeUpdateLogic::end() {
    if (isReplay()) return;
    if (!mDefenseMode) {
        damagePass(mDamage);
        return;
    }
    const float rangeSq = mRange * mRange;
    UnitUpdateLogic::forEachUnit([&](UnitUpdateLogic& unit) {
        const GamePosition* p = unit.getPosition();
        if (unit.getState() == UnitUpdateLogic::stateAlive && unit.isEnemy() && p &&
            rangeSq >= distanceSquaredTo(glm::vec2(p->x, p->y)))
            unit.receiveDamage(mDamage, getScriptRef());
        return true;
    });
}

void AirStrikeUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForDefensers::hash(h);
    h.add(mDamage);
    h.add(mDefenseMode);
}

// EarthquakeUpdateLogic

void EarthquakeUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    mDamage = gameAPI::techs::getDamage(getTechType(), level);
    mNextTarget = 0;
    mElapsed = 0.f;
    loadRates();
}

bool EarthquakeUpdateLogic::onUpdate(float dt) {
    if (isReplay()) return true;
    if (mNextTarget >= getTargetCount()) return true;
    mElapsed += dt;
    while (mElapsed >= mHitInterval && mNextTarget < getTargetCount()) {
        mElapsed -= mHitInterval;
        const Target target = mTargets[static_cast<size_t>(mNextTarget)];
        ++mNextTarget;
        hitTarget(target, mDamage);
    }
    return true;
}

void EarthquakeUpdateLogic::end() {
    while (mNextTarget < getTargetCount()) {
        const Target target = mTargets[static_cast<size_t>(mNextTarget)];
        ++mNextTarget;
        hitTarget(target, mDamage);
    }
}

void EarthquakeUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForDefensers::hash(h);
    // Its hits while it lives run outside replays only (its end catches a replay up).
    const bool live = h.withLiveOnly();
    if (live) h.add(mElapsed);
    h.add(mDamage);
    if (live) h.add(mNextTarget);
    h.add(mHitInterval);
}

// EmpStrikeUpdateLogic

EmpStrikeUpdateLogic::~EmpStrikeUpdateLogic() { gEmpLoop.drop(mInProgress); }

int32_t EmpStrikeUpdateLogic::getStrikesInProgress() { return gEmpLoop.inProgress; }

void EmpStrikeUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    mDamage = gameAPI::techs::getDamage(getTechType(), level);
    loadRates();
    const int32_t whole = static_cast<int32_t>(mFullLiveTime);
    mTicksInAll = mTicksLeft = whole <= 1 ? whole + 1 : whole;
}

bool EmpStrikeUpdateLogic::canAffect(BuildingUpdateLogic& logic) {
    if (logic.isStateDestroyed() || isUpgrading(logic) || logic.isHacking()) return false;
    return asTower(&logic) != nullptr;
}

void EmpStrikeUpdateLogic::start() {
    if (isReplay()) return;
    for (size_t i = 0; i < mTargets.size(); ++i) {
        const Target target = mTargets[i];
        if (BuildingUpdateLogic* logic = target.building.get()) {
            towers_logic::TowerLogicBase* tower = asTower(logic);
            if (!tower || !isStanding(*logic)) continue;
            const ScriptArg args[] = {ScriptArg::vec2(screenOf(*logic)), ScriptArg::b(tower->getEmpTime() > 0.f)};
            gameplay::callLuaObjProc(logic->getScriptRef(), "addEmpBlock", args, 2);
            tower->setEmpTime(mLiveTime);
        } else if (HeroUpdateLogic* hero = target.hero.get()) {
            if (!hero->isEnemy()) hero->startEmpBlock(mLiveTime);
        }
    }
    if (mTargets.empty() || mInProgress) return;
    battle::view().playSound("tech_emp_hit");
    battle::view().playSound("tech_emp_drop");
    mInProgress = true;
    gEmpLoop.begin();
}

bool EmpStrikeUpdateLogic::onUpdate(float) {
    if (isReplay()) return true;
    if (mTicksLeft <= 0 || !(static_cast<float>(mTicksLeft) > mLiveTime)) return true;
    for (size_t i = 0; i < mTargets.size(); ++i) {
        const Target target = mTargets[i];
        float amount = 0.f;
        if (HeroUpdateLogic* hero = target.hero.get()) {
            const int32_t heroType = hero->getHeroType();
            if (hero->isEnemy() || heroType < 0 || heroType > 2) continue;
            const float maxHealth = static_cast<float>(gameplay::callLuaObjNumber(target.scriptRef, "getMaxHealth"));
            amount = mRates[kHeroRatesBase + heroType] * mDamage * maxHealth;
        } else if (BuildingUpdateLogic* logic = target.building.get()) {
            const gameAPI::Building* building = logic->getBuildingApi();
            if (!isStanding(*logic) || !building || building->getBuildingType() < 0 ||
                building->getBuildingType() >= kNumBuildingRates)
                continue;
            amount = mRates[building->getBuildingType()] * mDamage * static_cast<float>(building->getMaxHealth());
        } else {
            continue;
        }
        inflictDamage(target.scriptRef, amount / static_cast<float>(mTicksInAll));
    }
    --mTicksLeft;
    return true;
}

void EmpStrikeUpdateLogic::end() {
    if (isReplay() || mTargets.empty() || !mInProgress) return;
    // A forced end and the end of the live time both come here: the strike leaves the
    // count once.
    mInProgress = false;
    gEmpLoop.finish();
}

void EmpStrikeUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForDefensers::hash(h);
    // Its ticks and its count in the strikes run outside replays only.
    const bool live = h.withLiveOnly();
    if (live) h.add(mTicksLeft);
    h.add(mTicksInAll);
    h.add(mDamage);
    if (live) h.add(mInProgress);
}

// DurtyBombUpdateLogic

DurtyBombUpdateLogic::DurtyBombUpdateLogic(GamePosition* position)
    : TechUpdateLogicForDefensers(position), mDefenseMode(techs_logic::isDefenseMode()) {}

void DurtyBombUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    if (mDefenseMode) {
        mDefenseDamage =
            static_cast<int32_t>(defenseReferenceHp() * 0.01f * defenseParam(dttDurtyBomb, "damagePercent", 0.f));
        mLiveTime = mFullLiveTime = 2.f;
        return;
    }
    mDamage = gameAPI::techs::getDamage(getTechType(), level);
    mDps = gameAPI::techs::getDps(getTechType(), level);
    loadRates();
}

bool* DurtyBombUpdateLogic::trackedFlag(int32_t heroType) {
    return heroType >= 0 && heroType < gameAPI::Hero::numTypes ? &mTrackedHeroTypes[heroType] : nullptr;
}

void DurtyBombUpdateLogic::start() {
    if (mDefenseMode) return;
    for (const Target& target : mTargets) {
        const HeroUpdateLogic* hero = target.hero.get();
        if (bool* tracked = hero ? trackedFlag(hero->getHeroType()) : nullptr) *tracked = true;
    }
}

void DurtyBombUpdateLogic::refreshHeroes() {
    // The bomb follows one hero per type: a hero of a followed type walking in is not
    // added again.
    const float rangeSq = mRange * mRange;
    forEachHero([&](HeroUpdateLogic& hero) {
        bool* tracked = trackedFlag(hero.getHeroType());
        if (!tracked) return true;
        const int32_t ref = hero.getScriptRef();
        const GamePosition* p = hero.getPosition();
        const bool inside = hero.getState() == UnitUpdateLogic::stateAlive && !hero.isEnemy() && p &&
                            distanceSquaredTo(glm::vec2(p->x, p->y)) < rangeSq;
        if (inside && !*tracked) {
            *tracked = true;
            mTargets.push_back({{}, LiveRef<HeroUpdateLogic>(&hero), ref});
        } else if (!inside && *tracked) {
            // Only the followed hero's own leaving frees its type: an attacking hero or a
            // second defender of that type elsewhere would otherwise free it every second,
            // and the followed one, still inside, came back as one more entry each time.
            if (std::erase_if(mTargets, [ref](const Target& t) { return t.scriptRef == ref; }) > 0)
                *tracked = false;
        }
        return true;
    });
}

bool DurtyBombUpdateLogic::onUpdate(float dt) {
    if (isReplay() || mDefenseMode) return true;
    mTickTimer -= dt;
    while (mTickTimer <= 0.f) {
        mTickTimer += 1.f;
        const float amount = mFirstTick ? mDamage : mDps;
        if (!mFirstTick) refreshHeroes();
        mFirstTick = false;
        damagePass(amount);
    }
    return true;
}

void DurtyBombUpdateLogic::end() {
    if (!mDefenseMode) return;
    UnitUpdateLogic::forEachUnit([&](UnitUpdateLogic& unit) {
        if (unit.getState() == UnitUpdateLogic::stateAlive && unit.isEnemy())
            unit.receiveDamage(static_cast<float>(mDefenseDamage), getScriptRef());
        return true;
    });
}

void DurtyBombUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForDefensers::hash(h);
    h.add(mDamage);
    h.add(mDps);
    // Its ticks and the heroes it follows after its start run outside replays only.
    if (h.withLiveOnly()) {
        h.add(mTickTimer);
        h.add(mFirstTick);
        for (bool tracked : mTrackedHeroTypes) h.add(tracked);
    }
    h.add(mDefenseMode);
    h.add(mDefenseDamage);
}

// HackingUpdateLogic

HackingUpdateLogic::~HackingUpdateLogic() { gHackingLoop.drop(mInProgress); }

int32_t HackingUpdateLogic::getHackingsInProgress() { return gHackingLoop.inProgress; }

void HackingUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    mPerformance = gameAPI::techs::getPerfomance(getTechType(), level);
    loadRates();
}

bool HackingUpdateLogic::onUpdate(float) {
    if (!scene::base()) QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
    return true;
}

bool HackingUpdateLogic::canAffect(BuildingUpdateLogic& logic) {
    // A tower under an EMP block cannot be hacked.
    if (logic.isStateDestroyed() || isUpgrading(logic) || logic.isEmpBlocking()) return false;
    return asTower(&logic) != nullptr;
}

void HackingUpdateLogic::start() {
    if (isReplay()) return;
    const float performanceBonus =
        getModule() && getModule()->hasAttribute(gameAPI::Module::aPerfomance)
            ? 1.f + moduleStat(gameAPI::Module::aPerfomance) / 100.f
            : 1.f;
    for (size_t i = 0; i < mTargets.size(); ++i) {
        const Target target = mTargets[i];
        BuildingUpdateLogic* logic = target.building.get();
        if (!logic) continue;
        const gameAPI::Building* building = logic->getBuildingApi();
        if (!building || building->getBuildingGroup() != gameAPI::Building::bgTower)
            QUV_ASSERT_AT(__FILE__, __LINE__,
                          "static_cast<BuildingUpdateLogic*>(target.updateLogic)->getBuildingGroup() == "
                          "gameAPI::Building::BuildingGroup::bgTower");
        towers_logic::TowerLogicBase* tower = asTower(logic);
        // Only a tower logic has a hacking to start.
        if (!tower || !building || !isStanding(*logic)) continue;
        const int32_t type = building->getBuildingType();
        const float rate = type >= 0 && type < kNumBuildingRates ? mRates[type] : 0.f;
        const float factor = rate * mPerformance * performanceBonus;
        const ScriptArg args[] = {ScriptArg::vec2(screenOf(*logic)), ScriptArg::b(tower->getHackTime() > 0.f)};
        gameplay::callLuaObjProc(logic->getScriptRef(), "addHacking", args, 2);
        tower->startHacking(mLiveTime, factor);
    }
    if (mTargets.empty() || mInProgress) return;
    battle::view().playSound("tech_hacking_hit");
    battle::view().playSound("tech_emp_hit");
    mInProgress = true;
    gHackingLoop.begin();
}

void HackingUpdateLogic::end() {
    if (isReplay() || mTargets.empty() || !mInProgress) return;
    mInProgress = false;
    gHackingLoop.finish();
}

void HackingUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForDefensers::hash(h);
    h.add(mPerformance);
    // Its count in the hackings follows its start, which a replay does not run.
    if (h.withLiveOnly()) h.add(mInProgress);
}

}  // namespace techs_logic
