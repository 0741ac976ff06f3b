#include "sources/gameplay/logic/hero_pad_update_logic.h"

#include <algorithm>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/live_object.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/script_calls.h"

namespace {

std::vector<HeropadUpdateLogic*> gHeroPads;

// The spawner: its base is held by a checked reference, since the session may drop it.
struct Spawner {
    gameAPI::StarBase* base = nullptr;
    uint32_t baseSlot = live_object::kNoSlot;
    uint32_t baseGeneration = 0;
    int32_t limit = 0;
    float delay = 1.f;
    int32_t total = 0;
    float timer = 0.f;
    bool installed = false;
    int64_t battleSteps = -1;  // battle steps already run; -1 outside a battle

    gameAPI::StarBase* getBase() const { return live_object::isLive(baseSlot, baseGeneration) ? base : nullptr; }
};
Spawner gSpawner;

gameAPI::HeroPad* heroPadOf(const HeropadUpdateLogic* pad) {
    return dynamic_cast<gameAPI::HeroPad*>(pad->getBuildingApi());
}

void resetForBattle() {
    gSpawner.total = 0;
    gSpawner.timer = 0.f;
    gSpawner.battleSteps = 0;
}

void hashSpawner(battle::StepHash& h) {
    h.add(int32_t(gHeroPads.size()));
    h.add(gSpawner.limit);
    h.add(gSpawner.delay);
    h.add(gSpawner.total);
    h.add(gSpawner.timer);
}

void spawnStep(float dt) {
    gameAPI::StarBase* base = gSpawner.getBase();
    if (!base || base->getAttackInfoPtr()->getStatus() != gameAPI::AttackInfo::sBattle) return;
    gSpawner.timer += dt;
    if (gSpawner.timer < gSpawner.delay || gSpawner.total >= gSpawner.limit) return;
    // A pad's script may create or destroy pads: walk a copy, checking each is still there.
    const std::vector<HeropadUpdateLogic*> pads = gHeroPads;
    for (HeropadUpdateLogic* pad : pads) {
        if (std::find(gHeroPads.begin(), gHeroPads.end(), pad) == gHeroPads.end()) continue;
        const gameAPI::HeroPad* heroPad = heroPadOf(pad);
        if (!heroPad) continue;
        if (gSpawner.total < gSpawner.limit && pad->getSpawned() < heroPad->getHeroesSize() &&
            gameplay::callLuaObjBool(pad->getScriptRef(), "spawnHero")) {
            pad->setSpawned(pad->getSpawned() + 1);
            ++gSpawner.total;
        }
    }
    gSpawner.timer -= gSpawner.delay;
}

// The heroes the pads have out already.
int32_t sentByPads() {
    int32_t sum = 0;
    for (const HeropadUpdateLogic* pad : gHeroPads) sum += pad->getSpawned();
    return sum;
}

void spawnHandler(float dt) { HeroSpawnUpdateLogic::update(dt); }

void stepWithBattle() { HeroSpawnUpdateLogic::update(battle::kStep); }

}  // namespace

HeropadUpdateLogic::HeropadUpdateLogic(GamePosition* position) : BuildingUpdateLogic(position) {
    gHeroPads.push_back(this);
}

HeropadUpdateLogic::~HeropadUpdateLogic() {
    auto it = std::find(gHeroPads.begin(), gHeroPads.end(), this);
    if (it == gHeroPads.end()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "it != msHeroPads.end()");
        return;
    }
    gHeroPads.erase(it);
}

void HeropadUpdateLogic::onBuildingSet() {
    const gameAPI::HeroPad* heroPad = heroPadOf(this);
    if (heroPad && heroPad->getHeroesSize() > 0 && heroPad->getHero()) mSpawned = 1;
}

void HeropadUpdateLogic::hash(battle::StepHash& h) const {
    BuildingUpdateLogic::hash(h);
    h.add(mSpawned);
}

int32_t HeropadUpdateLogic::getHeroPadsCount() { return int32_t(gHeroPads.size()); }

HeropadUpdateLogic* HeropadUpdateLogic::getHeroPad(int32_t index) {
    if (index < 0 || index >= int32_t(gHeroPads.size())) return nullptr;
    return gHeroPads[size_t(index)];
}

namespace HeroSpawnUpdateLogic {

// Within a battle the spawner takes each step with the battle, before the map objects, so
// a hero comes on the same step at any frame rate; its frame handler then finds none left.
void addBattlePart() { battle::addPart({"hero_spawner", &resetForBattle, &hashSpawner, &stepWithBattle}); }

void init(gameAPI::StarBase* base) {
    shutdown();
    if (!base) return;
    gSpawner.base = base;
    gSpawner.baseSlot = base->liveSlot();
    gSpawner.baseGeneration = base->liveGeneration();
    const plist::Elem heroes = gameAPI::cfg::get(gameAPI::cfg::docHeroes);
    gSpawner.limit = std::min(base->getHeroesInventory().getCount(), heroes.get("max_heroes_in_defend").getInt(10));
    gSpawner.delay = heroes.get("defenders_spawn_delay").getFloat(1.f);
    gSpawner.total = 0;
    gSpawner.timer = 0.f;
    gSpawner.battleSteps = battle::stepCount();
    if (base->getMode() != gameAPI::StarBase::modeAttack) return;
    const bool res = gDefaultManager && gDefaultManager->addHandler(&spawnHandler, VARY_ROOT_QUEUE);
    QUV_ASSERT(res);
    EventManager::instance()->registerCallback(EVENT_ATTACK_STARTED, &onAttackStarted);
    gSpawner.installed = true;
}

void shutdown() {
    if (gSpawner.installed) {
        if (gDefaultManager) gDefaultManager->removeHandler(&spawnHandler);
        EventManager::instance()->unregisterListener(EVENT_ATTACK_STARTED, nullptr, &onAttackStarted);
        gSpawner.installed = false;
    }
    gSpawner.base = nullptr;
    gSpawner.baseSlot = live_object::kNoSlot;
    gSpawner.baseGeneration = 0;
}

void update(float dt) {
    const int64_t steps = battle::stepCount();
    if (steps < 0) {
        gSpawner.battleSteps = -1;
        spawnStep(dt);
        return;
    }
    // In a battle the spawner counts the battle's own steps, whatever the frame rate.
    if (gSpawner.battleSteps < 0 || gSpawner.battleSteps > steps) gSpawner.battleSteps = steps;
    while (gSpawner.battleSteps < steps) {
        // A replay gets no attack-start answer: the heroes out already are counted when the
        // battle's first step comes, in every mode, so a replay spawns as its battle did.
        if (gSpawner.battleSteps == 0) gSpawner.total = sentByPads();
        ++gSpawner.battleSteps;
        spawnStep(battle::kStep);
    }
}

void onAttackStarted(uint8_t, void*) { gSpawner.total = sentByPads(); }

bool isInstalled() { return gSpawner.installed; }
bool spawnsWithBattle() { return battle::current() && gSpawner.getBase(); }
int32_t getHeroLimit() { return gSpawner.limit; }
float getSpawnDelay() { return gSpawner.delay; }
int32_t getSpawnedTotal() { return gSpawner.total; }
float getSpawnTimer() { return gSpawner.timer; }

}  // namespace HeroSpawnUpdateLogic
