#include "sources/gameplay/battle/live_battle.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/live_ref.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

namespace live_battle {
namespace {

battle::Battle gBattle;
// Whether the session's battle runs; before it the clock holds at step 0.
bool gStepping = false;
// The base whose session the battle follows, taken at each status change; null once the
// base is gone.
LiveRef<gameAPI::StarBase> gBase;

gameAPI::AttackInfo* session() {
    gameAPI::StarBase* base = gBase.get();
    return base ? base->getAttackInfoPtr() : nullptr;
}

bool ours() { return gBattle.isRunning() && battle::current() == &gBattle; }

// A technology's module: the first active one of its type among the attacker's modules of
// the session (a replay's session loads the same from its record's attack data).
const gameAPI::Module* attackerModule(int32_t moduleType) {
    const gameAPI::AttackInfo* info = session();
    const gameAPI::Inventory* modules = info ? info->getAttackerInventory() : nullptr;
    return modules ? modules->getActiveModuleByType(moduleType) : nullptr;
}

int64_t currentStep() {
    battle::Battle* b = battle::current();
    return b ? static_cast<int64_t>(b->clock().getCurrentStep()) : -1;
}

// ---- defense waves ----

std::unique_ptr<defense_logic::Engine> gDefense;
GlobalBoolCall gGlobalBoolCall = nullptr;
// The waves are inside a step: what would end them waits until it returns.
bool gInDefenseStep = false;
bool gDefenseEnded = false;
bool gLastWaveOver = false;

constexpr int32_t kUtProtoplasmEmitter = 7;
constexpr auto kDocDefenseMode = static_cast<gameAPI::cfg::Document>(54);

bool callSpawn(const char* global, int32_t type, float x, float y, uint32_t health, uint32_t dps) {
    if (!gGlobalBoolCall) {
        QUV_LOG_ERROR("No script call for %s\n", global);
        return false;
    }
    const gameAPI::ScriptArg args[4] = {gameAPI::ScriptArg::num(type), gameAPI::ScriptArg::vec2({x, y}),
                                         gameAPI::ScriptArg::num(health), gameAPI::ScriptArg::num(dps)};
    battle::checkGlobalCall(global, args);
    return gGlobalBoolCall(global, args, 4);
}

// A living attacker holds the wave open; protoplasm emitters do not.
bool attackerLeft() {
    bool left = false;
    UnitUpdateLogic::forEachUnit([&left](UnitUpdateLogic& unit) {
        left =
            unit.getState() != UpdateLogic::stateDead && unit.isEnemy() && unit.getUnitType() != kUtProtoplasmEmitter;
        return !left;
    });
    return left;
}

std::vector<defense_logic::Target> walls() {
    std::vector<defense_logic::Target> out;
    gameAPI::StarBase* base = gBase.get();
    if (!base) return out;
    for (const gameAPI::Building* wall : base->getBuildings(gameAPI::Building::btWall)) {
        if (!wall) continue;
        out.push_back({static_cast<uint32_t>(wall->getUID()), wall->getPosition().x, wall->getPosition().y});
    }
    return out;
}

float wallHealth(uint32_t uid) {
    gameAPI::StarBase* base = gBase.get();
    if (!base) return 0.f;
    for (const gameAPI::Building* wall : base->getBuildings(gameAPI::Building::btWall))
        if (wall && static_cast<uint32_t>(wall->getUID()) == uid) return static_cast<float>(wall->getHealth());
    return 0.f;
}

void appendStat(std::string& out, uint32_t id, double percent) {
    char item[48];
    std::snprintf(item, sizeof item, "\"%u\":%.2f,", id, percent);
    out += item;
}

std::string closeStats(std::string body) {
    if (!body.empty()) body.pop_back();
    return "{" + body + "}";
}

// The damaged buildings of the battle, by uid.
std::string buildingsStats() {
    std::string body;
    for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
        const BuildingUpdateLogic* logic = BuildingUpdateLogic::getBuilding(i);
        const gameAPI::Building* building = logic ? logic->getBuildingApi() : nullptr;
        if (!building) continue;
        const int32_t percent = building->getHealthPercent();
        if (percent < 100) appendStat(body, static_cast<uint32_t>(building->getUID()), percent);
    }
    return closeStats(std::move(body));
}

// The defender's hurt heroes, by hero type; a hero with no logic in the battle counts as lost.
std::string heroesStats() {
    std::string body;
    gameAPI::StarBase* base = gBase.get();
    if (!base) return "{}";
    const gameAPI::HeroesInventory& heroes = base->getHeroesInventory();
    for (int32_t i = 0; i < heroes.getCount(); ++i) {
        const gameAPI::Hero* hero = heroes.getHeroByID(i);
        if (!hero) continue;
        const int32_t type = hero->getType();
        const HeroUpdateLogic* logic = nullptr;
        for (int32_t k = 0; k < HeroUpdateLogic::getHeroCount() && !logic; ++k) {
            const HeroUpdateLogic* candidate = HeroUpdateLogic::getHero(k);
            if (candidate && candidate->getHeroType() == type) logic = candidate;
        }
        double percent = 0.0;
        if (logic) {
            const double maxHealth = gameplay::callLuaObjNumber(logic->getScriptRef(), "getMaxHealth");
            if (maxHealth > 0.0)
                percent = gameplay::callLuaObjNumber(logic->getScriptRef(), "getHealth") / maxHealth * 100.0001;
        }
        if (percent < 100.0) appendStat(body, static_cast<uint32_t>(type), percent);
    }
    return closeStats(std::move(body));
}

gameAPI::protocol::Param textParam(const char* name, const char* const* text) {
    gameAPI::protocol::Param p;
    p.setName(name);
    p.setTextRef(text);
    return p;
}

void waveFinished(const defense_logic::WaveReport& report) {
    // The wave's dead attackers leave the map.
    UnitUpdateLogic::forEachUnit([](UnitUpdateLogic& unit) {
        if (unit.getState() != UpdateLogic::stateAlive && unit.isEnemy() && unit.getLifeTime() <= 0.f)
            unit.setLifeTime(10.f);
        return true;
    });
    if (gameAPI::protocol::getMode() != gameAPI::StarBaseModes::modeAttack) return;
    const char* buildings = report.buildingsStats.c_str();
    const char* heroes = report.heroesStats.c_str();
    const char* damage = report.damage.c_str();
    const char* totalHp = report.totalWaveHp.c_str();
    gameAPI::protocol::addAction(
        "finish_wave",
        {textParam("buildings_stats", &buildings), textParam("heroes_stats", &heroes), textParam("damage", &damage),
         gameAPI::protocol::Param("battle_time", report.battleTime), textParam("total_wave_hp", &totalHp)});
}

void onEnemyDamage(float damage) {
    if (gDefense && !gDefenseEnded) gDefense->addDamage(damage);
}

void hashDefense(battle::StepHash& h) {
    if (gDefense) gDefense->hash(h);
}

void beginDefense() {
    defense_logic::Hooks hooks;
    hooks.spawnUnit = [](int32_t type, float x, float y, uint32_t health, uint32_t dps) {
        return callSpawn("spawnUnitForDefenseMode", type, x, y, health, dps);
    };
    hooks.spawnHero = [](int32_t type, float x, float y, uint32_t health, uint32_t dps) {
        return callSpawn("spawnHeroForDefenseMode", type, x, y, health, dps);
    };
    hooks.attackerLeft = &attackerLeft;
    hooks.walls = &walls;
    hooks.wallHealth = &wallHealth;
    hooks.waveStarted = [](int32_t wave, float transition) {
        if (gameAPI::StarBase* base = gBase.get())
            base->callScript(
                "onDefenseModeWaveStarted",
                {gameAPI::ScriptArg::i(wave), gameAPI::ScriptArg::i(static_cast<int32_t>(transition))});
    };
    hooks.buildingsStats = &buildingsStats;
    hooks.heroesStats = &heroesStats;
    hooks.waveFinished = &waveFinished;
    hooks.lastWaveOver = [] { gLastWaveOver = true; };
    // The waves are the attacking side's choices: they draw from the input stream.
    gDefense = std::make_unique<defense_logic::Engine>(gameAPI::cfg::get(kDocDefenseMode), gBattle.inputRandom(),
                                                       std::move(hooks));
    gDefenseEnded = false;
    gLastWaveOver = false;
}

void endDefense() {
    // Inside a step the engine is dropped once the step returns.
    gDefenseEnded = true;
    if (!gInDefenseStep) gDefense.reset();
}

void stepDefense(gameAPI::AttackInfo& info) {
    if (!gDefense || gDefenseEnded) return;
    gInDefenseStep = true;
    gDefense->step(battle::kStep);
    gInDefenseStep = false;
    if (gDefenseEnded) {
        gDefense.reset();
        return;
    }
    if (gLastWaveOver) {
        gLastWaveOver = false;
        info.finishBattle("max_wave_reached");
    }
}

// Begun with the session, before the scene makes its map objects: a battle's start
// resets the logics' registries (the towers'), which must then still hold the scene's.
void begin(gameAPI::StarBase& base) {
    gBattle.begin(seedFor(base.getPlayerId()));
    gStepping = false;
    const gameAPI::AttackInfo* info = base.getAttackInfoPtr();
    if (info && info->isDefenseMode()) beginDefense();
}

void startStepping(gameAPI::AttackInfo& info) {
    gStepping = true;
    // The map objects take each step from the frame handler, right after the log and the
    // timer, so what they record is stamped with their own step at any frame rate.
    if (gDefaultManager) gDefaultManager->setQueuePaused(GAME_LUA_OBJECTS_VARY_QUEUE, true);
    // A speed chosen before the battle (a replay's) holds for its clock too.
    const float speed = gDefaultManager ? gDefaultManager->getQueueSpeed(GAME_LUA_OBJECTS_VARY_QUEUE) : 0.f;
    if (speed > 0.f) gBattle.clock().setSpeed(speed);
    gameAPI::AttackInfo::setSteppedByBattle(true);
    // The log counts from step 0, so its first step is not lost.
    info.getAttackLogPtr()->syncToBattle();
}

void end() {
    if (gStepping && gDefaultManager) gDefaultManager->setQueuePaused(GAME_LUA_OBJECTS_VARY_QUEUE, false);
    gStepping = false;
    if (gDefense) endDefense();
    if (!gBattle.isRunning()) return;
    gBattle.end();
    gameAPI::AttackInfo::setSteppedByBattle(false);
}

// Before the battle (a valid session up to its battle request) the battle waits; in it,
// it steps; after it, or without a session, there is none.
void onStatusChanged(uint8_t, void*) {
    // The event names no base: the battle follows the scene's base when its status changes.
    gBase.reset(scene::base());
    gameAPI::AttackInfo* info = session();
    const int32_t status = info ? info->getStatus() : gameAPI::AttackInfo::sInvalid;
    // The finishing reports the wave in progress before the battle ends.
    if (status == gameAPI::AttackInfo::sFinishing && gDefense && !gDefenseEnded && ours())
        gDefense->onBattleFinishing(info->getLedger().getDestroyedPercent());
    if (status < gameAPI::AttackInfo::sInited || status > gameAPI::AttackInfo::sBattle) {
        end();
        return;
    }
    if (!gBattle.isRunning()) begin(*gBase.get());
    if (status == gameAPI::AttackInfo::sBattle && !gStepping) startStepping(*info);
    if (status == gameAPI::AttackInfo::sBattle && gDefense && !gDefenseEnded && !gDefense->isRunning())
        gDefense->onBattleStarted();
}

// A scene handed another base while the battle is installed: that base's session.
void onSceneBase() { onStatusChanged(EVENT_ATTACK_STATUS_CHANGED, nullptr); }

}  // namespace

void install() {
    // The log moves with the battle's steps (the script layer's recorders set the same).
    gameAPI::AttackLog::BattleSteps steps;
    steps.currentStep = &currentStep;
    steps.stepSeconds = battle::kStep;
    gameAPI::AttackLog::setBattleSteps(steps);
    UnitUpdateLogic::setEnemyDamageHook(&onEnemyDamage);
    techs_logic::Environment techs = techs_logic::getEnvironment();
    techs.findModule = &attackerModule;
    techs_logic::setEnvironment(techs);
    battle::addPart({"defense_waves", nullptr, &hashDefense});
    EventManager* events = EventManager::instance();
    if (!events->isRegistered(EVENT_ATTACK_STATUS_CHANGED, nullptr, &onStatusChanged))
        events->registerCallback(EVENT_ATTACK_STATUS_CHANGED, &onStatusChanged);
    if (gDefaultManager) {
        // Once only, and before the map objects' queue runs its steps.
        gDefaultManager->removeHandler(&frame);
        if (!gDefaultManager->addHandler(&frame, VARY_ROOT_QUEUE))
            QUV_LOG_ERROR("Update queue %d refused the battle's step handler\n", int(VARY_ROOT_QUEUE));
    }
    scene::setBaseListener(&onSceneBase);
    // The session of the base the scene is set up for.
    onStatusChanged(EVENT_ATTACK_STATUS_CHANGED, nullptr);
}

void uninstall() {
    EventManager::instance()->unregisterListener(EVENT_ATTACK_STATUS_CHANGED, nullptr, &onStatusChanged);
    scene::setBaseListener(nullptr);
    if (gDefaultManager) gDefaultManager->removeHandler(&frame);
    end();
    UnitUpdateLogic::setEnemyDamageHook(nullptr);
    techs_logic::Environment techs = techs_logic::getEnvironment();
    if (techs.findModule == &attackerModule) techs.findModule = nullptr;
    techs_logic::setEnvironment(techs);
}

void frame(float dt) {
    if (!ours()) {
        battle::advanceFrame(dt);
        return;
    }
    if (!gStepping) return;
    gBattle.clock().advance(dt);
    // Each step as the headless runner takes it: the log up to the step, the timer, then
    // the map objects.
    while (gBattle.clock().beginStep()) {
        // What the step's log entries, timer and parts make takes this step with the rest.
        gBattle.setObjectsPending(true);
        gameAPI::AttackInfo* info = session();
        if (!info) break;
        info->getAttackLogPtr()->syncToBattle();
        // A replay's end finishes the session, which ends the battle.
        if (!ours()) return;
        info = session();
        if (!info) break;
        info->updateBattleTimer(battle::kStep);
        if (!ours()) return;
        stepDefense(*info);
        if (!ours()) return;
        battle::stepParts();
        if (!ours()) return;
        info = session();
        if (!info) break;
        gBattle.setObjectsPending(false);
        if (gDefaultManager) gDefaultManager->runQueue(GAME_LUA_OBJECTS_VARY_QUEUE, battle::kStep);
        if (!ours()) return;
    }
    gBattle.setObjectsPending(false);
}

battle::Battle* running() { return gBattle.isRunning() ? &gBattle : nullptr; }

defense_logic::Engine* defense() { return gDefense && !gDefenseEnded ? gDefense.get() : nullptr; }

void setGlobalBoolCall(GlobalBoolCall call) { gGlobalBoolCall = call; }

uint64_t seedFor(const char* playerId) {
    // The defending player's id: the live attack and its replay show the same base, and
    // the record has no room for a seed. FNV-1a, 64 bits.
    uint64_t hash = 14695981039346656037ull;
    for (const char* c = playerId ? playerId : ""; *c; ++c) {
        hash ^= static_cast<unsigned char>(*c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace live_battle
