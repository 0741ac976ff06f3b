#include "sources/gameplay/map/battle_scene.h"

#include "core/Vary.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace {
bool gHeroSpawnActive = false;
int32_t gNumSpawnZones = 0;

// The defenders come out of the hero pads once the attack has started; the battle's own
// logic fills this in, the star-base view has none.
void heroSpawnStep(float) {}
void onAttackStarted(uint8_t, void*) {}
}  // namespace

namespace hero_spawn {

void init() {
    const gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base || base->getMode() != gameAPI::StarBase::modeAttack) return;
    const bool res = gDefaultManager && gDefaultManager->addHandler(&heroSpawnStep, VARY_ROOT_QUEUE);
    QUV_ASSERT(res);
    EventManager::instance()->registerCallback(EVENT_ATTACK_STARTED, &onAttackStarted);
    gHeroSpawnActive = true;
}

void shutdown() {
    if (gDefaultManager) gDefaultManager->removeHandler(&heroSpawnStep);
    EventManager::instance()->unregisterListener(EVENT_ATTACK_STARTED, nullptr, &onAttackStarted);
    gHeroSpawnActive = false;
}

bool isActive() { return gHeroSpawnActive; }

}  // namespace hero_spawn

namespace idle {

void init() {}
bool hasObjects() { return false; }

}  // namespace idle

namespace space_spawn_zone {

void init() { gNumSpawnZones = 0; }
void reset() { gNumSpawnZones = 0; }
int32_t getNumZones() { return gNumSpawnZones; }

}  // namespace space_spawn_zone
