#include "sources/gameplay/battle/replay_bridge.h"

#include <vector>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_ability.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/logic/tower_logic.h"
#include "sources/gameplay/logic/unit_buff.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

bool gIsReplayPlaying = false;

// The battle's script arguments (the model has its own of that name).
using Arg = gameAPI::ScriptArg;

namespace gameAPI {
AttackListener* gAttackListener = nullptr;
}

namespace {

// The type a missing group stands for.
constexpr int32_t kNoGroupType = 10;

// Missing objects are reported under the name the record's helper always had.
constexpr const char* kHelperFile = "AttackLogHelper";
#define REPLAY_MISSING(kind) QUV_ASSERT_AT(kHelperFile, __LINE__, kind)

gameAPI::AttackInfo* attackInfo() { return scene::attack(); }

gameAPI::AttackLog* attackLog() {
    gameAPI::AttackInfo* info = attackInfo();
    return info ? info->getAttackLogPtr() : nullptr;
}

// ---- lookups: linear, first match ----

UnitUpdateLogic* findUnit(int32_t uid) {
    for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i) {
        UnitUpdateLogic* unit = UnitUpdateLogic::getUnit(i);
        if (unit && unit->getUID() == uid) return unit;
    }
    return nullptr;
}

HeroUpdateLogic* findHero(int32_t uid) {
    for (int32_t i = 0; i < HeroUpdateLogic::getHeroCount(); ++i) {
        HeroUpdateLogic* hero = HeroUpdateLogic::getHero(i);
        if (hero && hero->getUID() == uid) return hero;
    }
    return nullptr;
}

BuildingUpdateLogic* findBuilding(int32_t uid) { return BuildingUpdateLogic::getBuildingByUID(uid); }

towers_logic::TowerLogicBase* findTower(int32_t uid) {
    return towers_logic::TowerLogicBase::findTowerByBaseObjectUID(uid);
}

// ---- script calls ----

void callGlobal(const char* name, const Arg* args, int32_t count) {
    const techs_logic::Environment& env = techs_logic::getEnvironment();
    if (!env.callGlobalProc) {
        QUV_LOG_ERROR("replay: no script to call %s\n", name);
        return;
    }
    battle::checkGlobalCall(name, {args, size_t(count)});
    env.callGlobalProc(name, args, count);
}

Arg cell(int32_t x, int32_t y) {
    // Cells travel as signed 16-bit values.
    return Arg::vec2(glm::vec2(float(int16_t(x)), float(int16_t(y))));
}

// Calls `method` on the script of the recorded object; one that is gone is reported as `kind`.
template <class Object, class... Args>
void callObject(Object* object, const char* kind, const char* method, Args... args) {
    if (!object) {
        REPLAY_MISSING(kind);
        return;
    }
    const Arg list[] = {args..., Arg()};
    gameplay::callLuaObjProc(object->getScriptRef(), method, list, int32_t(sizeof...(Args)));
}

template <class... Args>
void callUnit(int32_t uid, const char* method, Args... args) {
    callObject(findUnit(uid), "unit", method, args...);
}
template <class... Args>
void callBuilding(int32_t uid, const char* method, Args... args) {
    callObject(findBuilding(uid), "building", method, args...);
}
template <class... Args>
void callHero(int32_t uid, const char* method, Args... args) {
    callObject(findHero(uid), "hero", method, args...);
}

// ---- spawns ----

int32_t unitTypeOf(int32_t army, int32_t group) {
    gameAPI::AttackInfo* info = attackInfo();
    return info ? info->getArmies().getUnitGroupType(army, group) : kNoGroupType;
}

// A recorded spawn through a teleport takes its places as the live spawn did, right after
// it; the teleport's end, when that filled it, is the record's next entry.
void takeTeleportPlaces(int32_t unitType, const Arg& at) {
    if (unitType < 0 || unitType >= kNoGroupType) return;
    const int32_t places = gameAPI::units::getPlacesCount(unitType, 1);
    if (places <= 0) return;
    if (techs_logic::TeleportUpdateLogic* t = techs_logic::TeleportUpdateLogic::findFor(at.point, places, nullptr))
        t->takePlaces(places, false);
}

void spawnArmyUnit(int32_t army, int32_t group, int32_t x, int32_t y) {
    const int32_t type = unitTypeOf(army, group);
    const Arg args[] = {Arg::num(type), cell(x, y), Arg::b(true)};
    callGlobal("spawnUnit", args, 3);
    takeTeleportPlaces(type, args[1]);
}

// ---- technologies ----

// The buff of a technology action kind on a unit; -1 for the kinds that are no buff.
int32_t buffOfTechAction(int32_t kind) {
    switch (kind) {
        case 1:
            return BuffType::kineticArmor;
        case 3:
            return BuffType::attackDPS;
        case 5:
            return BuffType::healthRecover;
        case 7:
            return BuffType::invulnerability;
        case 127:
            return BuffType::kineticArmorHeroAbility;
        default:
            return -1;
    }
}

void hackHero(HeroUpdateLogic& hero) {
    GamePosition* position = hero.getPosition();
    const glm::vec2 at = position ? glm::vec2(position->x, position->y) : glm::vec2(0.f, 0.f);
    const Arg args[] = {Arg::vec2(towers_logic::screenOf(at)), Arg::b(hero.getHackTime() > 0.f)};
    gameplay::callLuaObjProc(hero.getScriptRef(), "addHacking", args, 2);
    if (hero.getState() == UpdateLogic::stateAlive && !hero.isInert()) {
        for (int32_t i = 0; i < hero.getAbilityCount(); ++i)
            if (HeroAbility* ability = hero.getAbility(i)) ability->reset();
    }
    hero.setHackTime(999.f);
    hero.setHackingPerformance(1.f);
}

// ---- recorders: the battle writes into the log while it records ----

gameAPI::AttackLog* recordingLog() {
    gameAPI::AttackLog* log = attackLog();
    return log && log->isRecording() ? log : nullptr;
}

void recordUnitMove(int32_t unitId, glm::vec2 position, const glm::vec2* points, int32_t count, float angle) {
    gameAPI::AttackLog* log = recordingLog();
    if (!log) return;
    std::vector<gameAPI::vec2> path;
    if (points && count > 0) {
        path.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) path.push_back({points[i].x, points[i].y});
    }
    log->writeUnitMove(unitId, {position.x, position.y}, path.empty() ? nullptr : path.data(), int32_t(path.size()),
                       angle);
}

bool recordBuildingDamage(uint16_t uid, int8_t percent) {
    gameAPI::AttackLog* log = recordingLog();
    return log && log->writeBuildingDamage(uid, percent);
}

bool recordDurabilityUsed(uint16_t uid) {
    gameAPI::AttackLog* log = recordingLog();
    return log && log->writeTowerDurability(uid, 1);
}

bool recordAbility(uint16_t heroUid, uint8_t type, float firstStart, float duration, float reload) {
    gameAPI::AttackLog* log = recordingLog();
    return log && log->writeHeroAbility(heroUid, type, firstStart, duration, reload);
}

bool replayPlaying() { return gIsReplayPlaying; }
bool logRecording() { return recordingLog() != nullptr; }

void recordTowerAttack(uint16_t uid) {
    if (gameAPI::AttackLog* log = recordingLog()) log->writeTowerClearTarget(uid);
}
void recordTowerCrit(uint16_t uid, uint16_t target) {
    if (gameAPI::AttackLog* log = recordingLog()) log->writeTowerCrit(uid, target);
}
void recordTowerQuantum(uint16_t uid) {
    if (gameAPI::AttackLog* log = recordingLog()) log->writeTowerQuantum(uid);
}
void recordTowerTarget(const gameAPI::BaseTower* tower, int32_t target, bool isUnit) {
    gameAPI::AttackLog* log = recordingLog();
    if (log && tower) log->writeTowerTarget(tower->getUID(), target, isUnit);
}
// Below 0 while no building counts toward the destruction.
int32_t destructionPercent() {
    gameAPI::AttackInfo* info = attackInfo();
    return info && info->getLedger().getBuildingsToDestroy() > 0 ? info->getLedger().getDestroyedPercent() : -1;
}
void recordForcedEnd(int32_t uid) {
    if (gameAPI::AttackLog* log = recordingLog()) log->writeTechFinish(uid);
}

// The step being run, not those the frame handed out: a frame of several steps moves the
// log one step at a time.
int64_t currentBattleStep() {
    battle::Battle* running = battle::current();
    return running ? static_cast<int64_t>(running->clock().getCurrentStep()) : -1;
}

}  // namespace

namespace gameAPI {

void AttackListener::spawnMainUnit(int32_t group, int32_t x, int32_t y) { spawnArmyUnit(0, group, x, y); }
void AttackListener::spawnReinforcementUnit(int32_t group, int32_t x, int32_t y) { spawnArmyUnit(1, group, x, y); }
void AttackListener::spawnDailyUnit(int32_t group, int32_t x, int32_t y) { spawnArmyUnit(3, group, x, y); }

void AttackListener::spawnMercenaryUnit(int32_t group, int32_t x, int32_t y) {
    const Arg args[] = {Arg::num(2), Arg::num(group), cell(x, y)};
    callGlobal("spawnSpecialUnit", args, 3);
    takeTeleportPlaces(unitTypeOf(2, group), args[2]);
}

void AttackListener::cloneUnit(int32_t group, int32_t x, int32_t y) {
    const Arg args[] = {Arg::num(unitTypeOf(0, group)), cell(x, y)};
    callGlobal("cloneUnit", args, 2);
}

void AttackListener::unitReceiveDamage(int32_t unit, int32_t percent) {
    callUnit(unit, "replay_receiveDamage", Arg::num(int8_t(percent)));
}
void AttackListener::unitRespawn(int32_t unit) { callUnit(unit, "replay_respawn"); }
void AttackListener::unitAnabiosis(int32_t unit) { callUnit(unit, "replay_anabiosis"); }
void AttackListener::unitDurability(int32_t unit, bool on) {
    callUnit(unit, "replay_durability", Arg::b(on));
}
void AttackListener::towerDurability(int32_t tower, int32_t value) {
    callBuilding(tower, "replay_durability", Arg::b(value != 0));
}
void AttackListener::towerAbsorbDamage(int32_t tower) { callBuilding(tower, "replay_absorbDamage"); }
void AttackListener::unitAbsorbDamage(int32_t unit) { callUnit(unit, "replay_absorbDamage"); }
void AttackListener::unitStartReactivity(int32_t unit, float value) {
    callUnit(unit, "replay_startReactivity", Arg::num(value));
}
void AttackListener::unitStartReversibility(int32_t unit) { callUnit(unit, "replay_startReversibility"); }
void AttackListener::unitAttackTarget(int32_t unit) { callUnit(unit, "replay_attackTarget"); }

void AttackListener::unitMove(int32_t unit, float x, float y, float endX, float endY, std::span<const int8_t> path,
                              float speed) {
    UnitUpdateLogic* logic = findUnit(unit);
    if (!logic) {
        REPLAY_MISSING("unit");
        return;
    }
    Path* way = logic->getPath();
    if (!way) {
        QUV_LOG_ERROR("replay: unit %d moves without a path\n", unit);
        return;
    }
    // Pairs of signed bytes; an odd byte left over is no point.
    const int32_t count = int32_t(path.size() / 2);
    way->setFromReplay(glm::vec2(x, y), glm::vec2(endX, endY), count > 0 ? path.data() : nullptr, count, speed);
    gameplay::callLuaObjProc(logic->getScriptRef(), "gotoNewDestination");
}

void AttackListener::unitSetTarget(int32_t unit, int32_t targetKind, int32_t target) {
    UnitUpdateLogic* logic = findUnit(unit);
    if (!logic) {
        REPLAY_MISSING("unit");
        return;
    }
    // Only a unit target (kind 0) is handed over as an object.
    UnitUpdateLogic* targetUnit = targetKind == 0 ? findUnit(target) : nullptr;
    const Arg args[] = {Arg::num(target),
                              Arg::scriptObject(targetUnit ? targetUnit->getScriptRef() : -1)};
    gameplay::callLuaObjProc(logic->getScriptRef(), "replay_setTargetByUID", args, 2);
}

void AttackListener::unitTargetCrit(int32_t unit) { callUnit(unit, "replay_onTargetCrit"); }

void AttackListener::towerTargetCrit(int32_t tower, int32_t target) {
    towers_logic::TowerLogicBase* logic = findTower(tower);
    if (!logic) {
        REPLAY_MISSING("tower");
        return;
    }
    gameplay::callLuaObjProc(logic->getScriptRef(), "replay_onTargetCrit", Arg::num(target));
}

void AttackListener::unitStartBerserk(int32_t unit) { callUnit(unit, "replay_onUnitStartBerserkEffect"); }
void AttackListener::towerStartBerserk(int32_t tower) { callBuilding(tower, "replay_onTowerStartBerserkEffect"); }
void AttackListener::unitStartQuantum(int32_t unit) { callUnit(unit, "replay_onUnitStartQuantumEffect"); }
void AttackListener::unitReflectDamage(int32_t unit, int32_t value) {
    callUnit(unit, "replay_onUnitReflectionDamage", Arg::num(value));
}
void AttackListener::towerReflectDamage(int32_t tower, int32_t value) {
    callBuilding(tower, "replay_onTowerReflectionDamage", Arg::num(value));
}
void AttackListener::towerStartQuantum(int32_t tower) { callBuilding(tower, "replay_towerStartQuantumEffect"); }

void AttackListener::unitSetShield(int32_t unit, bool on) {
    UnitUpdateLogic* logic = findUnit(unit);
    if (!logic) {
        REPLAY_MISSING("unit");
        return;
    }
    logic->setShieldActive(on);
}

void AttackListener::restoreHero(int32_t heroType) {
    if (heroType < 0 || heroType >= HeroUpdateLogic::kNumHeroTypes) {
        QUV_LOG_ERROR("replay: hero type %d refused\n", heroType);
        return;
    }
    const Arg arg = Arg::num(heroType);
    callGlobal("restoreHero", &arg, 1);
}

void AttackListener::spawnHero(int32_t heroType, int32_t x, int32_t y) {
    if (heroType < 0 || heroType >= HeroUpdateLogic::kNumHeroTypes) {
        QUV_LOG_ERROR("replay: hero type %d refused\n", heroType);
        return;
    }
    const Arg args[] = {Arg::num(heroType), cell(x, y)};
    callGlobal("spawnHero", args, 2);
}

void AttackListener::spawnDefenderHero(int32_t heroType) {
    for (int32_t i = 0; i < HeropadUpdateLogic::getHeroPadsCount(); ++i) {
        HeropadUpdateLogic* pad = HeropadUpdateLogic::getHeroPad(i);
        const auto* heroPad = pad ? dynamic_cast<const gameAPI::HeroPad*>(pad->getBuildingApi()) : nullptr;
        if (!heroPad || heroPad->getHeroType() != heroType) continue;
        // The spawner steps in the replay as it did live and sends this hero itself, on the
        // step it came (the record would play it a step late); asking again would send two.
        if (HeroSpawnUpdateLogic::spawnsWithBattle()) return;
        if (gameplay::callLuaObjBool(pad->getScriptRef(), "spawnHero")) pad->setSpawned(pad->getSpawned() + 1);
        return;
    }
    QUV_ASSERT_MSG(false, "Invalid hero pad!");
}

void AttackListener::heroSetHealthPercent(int32_t unit, int32_t percent) {
    callHero(unit, "replay_setHealthPercent", Arg::num(percent));
}

void AttackListener::heroAbility(int32_t hero, int32_t kind, float f1, float f2, float f3) {
    HeroUpdateLogic* logic = findHero(hero);
    if (!logic) {
        REPLAY_MISSING("hero");
        return;
    }
    if (kind < 0 || kind >= HeroAbility::numHeroAbilities) {
        QUV_LOG_ERROR("replay: hero ability kind %d refused\n", kind);
        return;
    }
    if (!HeroAbility::createAbility(*logic, kind, -1)) return;
    if (HeroAbility* ability = logic->findAbility(kind)) ability->setTiming(f1, f2, f3);
}

void AttackListener::heroGoToHeroPad(int32_t hero) { callHero(hero, "replay_goToHeroPad"); }

void AttackListener::healEffect(int32_t object) {
    if (UnitUpdateLogic* unit = findUnit(object)) {
        gameplay::callLuaObjProc(unit->getScriptRef(), "replay_onHealEffect");
        return;
    }
    callBuilding(object, "replay_onHealEffect");
}

void AttackListener::buildingDamage(int32_t building, int32_t percent) {
    const Arg args[] = {Arg::num(building), Arg::num(percent)};
    callGlobal("replay_inflictDamageToBuildingByUID", args, 2);
}

void AttackListener::towerSetTarget(int32_t tower, int32_t target, bool targetIsUnit) {
    towers_logic::TowerLogicBase* logic = findTower(tower);
    if (!logic) {
        REPLAY_MISSING("tower");
        return;
    }
    towers_logic::Target& aim = logic->getTarget();
    if (target < 0) {
        logic->clearTarget();
        return;
    }
    if (targetIsUnit) {
        UnitUpdateLogic* unit = findUnit(target);
        if (!unit) REPLAY_MISSING("unit");
        aim.setUnit(unit);
        aim.setKind(towers_logic::Target::kUnit);
        return;
    }
    BuildingUpdateLogic* building = findBuilding(target);
    if (!building) REPLAY_MISSING("building");
    aim.setBuilding(building);
    aim.setKind(towers_logic::Target::kBuilding);
}

void AttackListener::towerClearTarget(int32_t tower) {
    // The record's code 11 is the tower's shot.
    towers_logic::TowerLogicBase* logic = findTower(tower);
    if (!logic) {
        REPLAY_MISSING("tower");
        return;
    }
    if (!logic->getTarget().hasTarget()) QUV_ASSERT_AT("BaseLogic", __LINE__, "mTarget.hasTarget()");
    logic->startAttackSound();
    logic->attack();
}

void AttackListener::battleTimer(float seconds) {
    if (AttackInfo* info = attackInfo()) info->setBattleTimerSeconds(seconds);
}

void AttackListener::startTech(int32_t army, int32_t group, int32_t x, int32_t y) {
    AttackInfo* info = attackInfo();
    const int32_t type = info ? info->getArmies().getTechGroupType(army, group) : kNoGroupType;
    const Arg args[] = {Arg::num(type), cell(x, y)};
    callGlobal("startTech", args, 2);
}

void AttackListener::techAction(int32_t kind, int32_t object, bool on) {
    const Arg args[] = {Arg::num(kind), Arg::num(object), Arg::b(on)};
    callGlobal("techAction", args, 3);
    if (kind == 4 || kind == 9) {
        HeroUpdateLogic* hero = findHero(object);
        if (!hero) return;
        if (kind == 4) {
            if (on) {
                hero->startEmpBlock(999.f);
            } else {
                gameplay::callLuaObjProc(hero->getScriptRef(), "removeEmpBlock");
                hero->setEmpTime(0.f);
            }
        } else if (on) {
            hackHero(*hero);
        } else {
            hero->setHackingPerformance(1.f);
            hero->setHackTime(0.f);
            gameplay::callLuaObjProc(hero->getScriptRef(), "removeHacking");
        }
        return;
    }
    const int32_t buff = buffOfTechAction(kind);
    if (buff < 0) return;
    UnitUpdateLogic* unit = findUnit(object);
    if (!unit) return;
    const Arg buffArgs[] = {Arg::num(buff), Arg::num(0), Arg::num(0)};
    gameplay::callLuaObjProc(unit->getScriptRef(), on ? "onAddBuff" : "onRemoveBuff", buffArgs, 3);
}

void AttackListener::techUpdateBuff(int32_t a, int32_t b, int32_t c, int32_t d) {
    const Arg args[] = {Arg::num(a), Arg::num(b), Arg::num(c), Arg::num(d)};
    callGlobal("techUpdateBuff", args, 4);
}

void AttackListener::techFinish(int32_t technology) {
    const Arg arg = Arg::num(technology);
    callGlobal("techFinish", &arg, 1);
    for (int32_t i = 0; i < techs_logic::TechUpdateLogic::getTechCount(); ++i) {
        techs_logic::TechUpdateLogic* tech = techs_logic::TechUpdateLogic::getTech(i);
        if (tech && tech->getUID() == technology) {
            tech->forceEnd();
            break;
        }
    }
}

void AttackListener::replayFinished() {
    if (AttackInfo* info = attackInfo()) info->finishBattle("");
    // Deletes this listener: nothing of it is touched after.
    replay_bridge::shutdownReplayListener();
}

}  // namespace gameAPI

namespace replay_bridge {

void setupReplayListener() {
    shutdownReplayListener();
    gameAPI::gAttackListener = new gameAPI::AttackListener();
    gameAPI::AttackLog* log = attackLog();
    if (!log) {
        QUV_ASSERT_MSG(false, "gStarBase != nullptr");
        return;
    }
    // A log that does not play keeps no listener (it asserts), and the towers stay active.
    log->setReplayListener(gameAPI::gAttackListener);
    gIsReplayPlaying = log->getReplayListener() == gameAPI::gAttackListener;
}

void shutdownReplayListener() {
    gameAPI::AttackListener* listener = gameAPI::gAttackListener;
    if (!listener) return;
    if (gameAPI::AttackLog* log = attackLog()) {
        if (log->getReplayListener() == listener) log->setReplayListener(nullptr);
    }
    gameAPI::gAttackListener = nullptr;
    gIsReplayPlaying = false;
    delete listener;
}

void installRecorders() {
    path::setUnitMoveRecorder(&recordUnitMove);
    building_log::Recorder buildings;
    buildings.buildingDamage = &recordBuildingDamage;
    buildings.durabilityUsed = &recordDurabilityUsed;
    building_log::setRecorder(buildings);
    hero_log::setAbilityRecorder(&recordAbility);

    towers_logic::Environment towers = towers_logic::environment();
    towers.isReplayPlaying = &replayPlaying;
    towers.isLogRecording = &logRecording;
    towers.recordTowerAttack = &recordTowerAttack;
    towers.recordTowerCrit = &recordTowerCrit;
    towers.recordTowerQuantum = &recordTowerQuantum;
    towers.recordTowerTarget = &recordTowerTarget;
    towers.destructionPercent = &destructionPercent;
    towers_logic::setEnvironment(towers);

    // The log moves with the battle's steps, so its bytes do not depend on frames.
    gameAPI::AttackLog::BattleSteps steps;
    steps.currentStep = &currentBattleStep;
    steps.stepSeconds = battle::kStep;
    gameAPI::AttackLog::setBattleSteps(steps);

    techs_logic::Environment techs = techs_logic::getEnvironment();
    techs.recordForcedEnd = &recordForcedEnd;
    techs_logic::setEnvironment(techs);
}

}  // namespace replay_bridge
