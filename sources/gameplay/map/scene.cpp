#include "sources/gameplay/map/scene.h"

#include "core/event.h"
#include "core/live_ref.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace {

LiveRef<gameAPI::StarBase> gBase;
void (*gListener)() = nullptr;

void onBaseRemoved(uint8_t, void* data);

void listenForRemoval(bool listen) {
    EventManager* events = EventManager::instance();
    const bool listening = events->isRegistered(EVENT_STAR_BASE_REMOVED, nullptr, &onBaseRemoved);
    if (listen && !listening) events->registerCallback(EVENT_STAR_BASE_REMOVED, &onBaseRemoved);
    else if (!listen && listening) events->unregisterListener(EVENT_STAR_BASE_REMOVED, nullptr, &onBaseRemoved);
}

// The profile sends this before it deletes its current base or keeps it aside for a
// reload: from then on the scene shows none, as the current base reads. What runs on that
// base (the live battle) keeps it until its next status change, so no listener is told.
void onBaseRemoved(uint8_t, void* data) {
    if (!data || data != gBase.get()) return;
    gBase.reset(nullptr);
    listenForRemoval(false);
}

}  // namespace

namespace scene {

void setBase(gameAPI::StarBase* base) {
    gBase.reset(base);
    listenForRemoval(base != nullptr);
    if (gListener) gListener();
}

void setBaseListener(void (*listener)()) { gListener = listener; }

gameAPI::StarBase* base() { return gBase.get(); }

bool isMode(int32_t mode) {
    const gameAPI::StarBase* b = base();
    return b && b->getMode() == mode;
}

bool isSpace() {
    const gameAPI::StarBase* b = base();
    return b && b->getState() == gameAPI::StarBase::stateSpace;
}

bool isStarted() {
    const gameAPI::StarBase* b = base();
    return b && b->isStarted();
}

bool isDefenseMode() {
    const gameAPI::StarBase* b = base();
    return b && b->isDefenseMode();
}

gameAPI::AttackInfo* attack() {
    gameAPI::StarBase* b = base();
    return b ? b->getAttackInfoPtr() : nullptr;
}

int32_t attackStatus() {
    const gameAPI::AttackInfo* info = attack();
    return info ? info->getStatus() : gameAPI::AttackInfo::sInvalid;
}

}  // namespace scene
