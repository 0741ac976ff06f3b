#include "sources/gameplay/battle/live_battle.h"

#include "core/Vary.h"
#include "core/event.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameplay/battle/battle.h"

namespace live_battle {
namespace {

battle::Battle gBattle;
// Whether the session's battle runs; before it the clock holds at step 0.
bool gStepping = false;

gameAPI::AttackInfo* session() {
    return gameAPI::gStarBase ? gameAPI::gStarBase->getAttackInfoPtr() : nullptr;
}

bool ours() { return gBattle.isRunning() && battle::current() == &gBattle; }

int64_t currentStep() {
    battle::Battle* b = battle::current();
    return b ? static_cast<int64_t>(b->clock().getCurrentStep()) : -1;
}

// Begun with the session, before the scene makes its map objects: a battle's start
// resets the logics' registries (the towers'), which must then still hold the scene's.
void begin(const gameAPI::StarBase& base) {
    gBattle.begin(seedFor(base.getPlayerId()));
    gStepping = false;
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
    if (!gBattle.isRunning()) return;
    gBattle.end();
    gameAPI::AttackInfo::setSteppedByBattle(false);
}

// Before the battle (a valid session up to its battle request) the battle waits; in it,
// it steps; after it, or without a session, there is none.
void onStatusChanged(uint8_t, void*) {
    gameAPI::AttackInfo* info = session();
    const int32_t status = info ? info->getStatus() : gameAPI::AttackInfo::sInvalid;
    if (status < gameAPI::AttackInfo::sInited || status > gameAPI::AttackInfo::sBattle) {
        end();
        return;
    }
    if (!gBattle.isRunning()) begin(*gameAPI::gStarBase);
    if (status == gameAPI::AttackInfo::sBattle && !gStepping) startStepping(*info);
}

}  // namespace

void install() {
    // The log moves with the battle's steps (the script layer's recorders set the same).
    gameAPI::AttackLog::BattleSteps steps;
    steps.currentStep = &currentStep;
    steps.stepSeconds = battle::kStep;
    gameAPI::AttackLog::setBattleSteps(steps);
    EventManager* events = EventManager::instance();
    if (!events->isRegistered(EVENT_ATTACK_STATUS_CHANGED, nullptr, &onStatusChanged))
        events->registerCallback(EVENT_ATTACK_STATUS_CHANGED, &onStatusChanged);
    if (gDefaultManager) {
        // Once only, and before the map objects' queue runs its steps.
        gDefaultManager->removeHandler(&frame);
        if (!gDefaultManager->addHandler(&frame, VARY_ROOT_QUEUE))
            QUV_LOG_ERROR("Update queue %d refused the battle's step handler\n", int(VARY_ROOT_QUEUE));
    }
    // The session of the base the scene is set up for.
    onStatusChanged(EVENT_ATTACK_STATUS_CHANGED, nullptr);
}

void uninstall() {
    EventManager::instance()->unregisterListener(EVENT_ATTACK_STATUS_CHANGED, nullptr, &onStatusChanged);
    if (gDefaultManager) gDefaultManager->removeHandler(&frame);
    end();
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
        gameAPI::AttackInfo* info = session();
        if (!info) break;
        info->getAttackLogPtr()->syncToBattle();
        // A replay's end finishes the session, which ends the battle.
        if (!ours()) return;
        info = session();
        if (!info) break;
        info->updateBattleTimer(battle::kStep);
        if (!ours()) return;
        if (gDefaultManager) gDefaultManager->runQueue(GAME_LUA_OBJECTS_VARY_QUEUE, battle::kStep);
        if (!ours()) return;
    }
}

battle::Battle* running() { return gBattle.isRunning() ? &gBattle : nullptr; }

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
