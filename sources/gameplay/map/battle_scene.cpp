#include "sources/gameplay/map/battle_scene.h"

#include "sources/gameplay/logic/hero_pad_update_logic.h"

namespace {
bool gHeroSpawnActive = false;
}  // namespace

namespace hero_spawn {

// The defenders come out of the hero pads: the spawner of the hero pad logic.
void init(gameAPI::StarBase* base) {
    HeroSpawnUpdateLogic::init(base);
    gHeroSpawnActive = HeroSpawnUpdateLogic::isInstalled();
}

void shutdown() {
    HeroSpawnUpdateLogic::shutdown();
    gHeroSpawnActive = false;
}

bool isActive() { return gHeroSpawnActive; }

}  // namespace hero_spawn
