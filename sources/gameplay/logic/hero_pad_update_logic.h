#pragma once
// Hero pads: buildings from which the hero spawner sends the defender's heroes into the
// battle, kept in the registry msHeroPads. The spawner runs each frame during an attack on
// the base and asks the pads in order to spawn, one hero a spawn delay, up to the defenders'
// hero limit.

#include <cstdint>

#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/logic/building_update_logic.h"

namespace gameAPI {
class StarBase;
}

class HeropadUpdateLogic : public BuildingUpdateLogic {
public:
    // Joins msHeroPads.
    explicit HeropadUpdateLogic(GamePosition* position);
    ~HeropadUpdateLogic() override;

    // A pad whose hero pad building already holds a hero counts that hero as sent.
    void onBuildingSet() override;
    void hash(battle::StepHash& h) const override;

    int32_t getSpawned() const { return mSpawned; }
    void setSpawned(int32_t spawned) { mSpawned = spawned; }

    static int32_t getHeroPadsCount();
    // Null outside the registry.
    static HeropadUpdateLogic* getHeroPad(int32_t index);

private:
    int32_t mSpawned = 0;
};

namespace HeroSpawnUpdateLogic {

// At each game start: keeps the game's star base, reads the limit and delay and, in an
// attack, installs update() in VARY_ROOT_QUEUE and the attack-start handler (event 133).
// Registrations of an earlier start are dropped first; without a base nothing is set up.
void init(gameAPI::StarBase* base);
// Drops the queue handler and the event handler; the kept base is forgotten.
void shutdown();
// Whether init installed the handlers (an attack).
bool isInstalled();
// Whether the spawner sends the defenders with the running battle's steps (it has a base,
// in any mode, a replay's too).
bool spawnsWithBattle();
// The spawner's counters: reset when a battle begins, part of its step hash.
void addBattlePart();
// One pass of the spawner with the frame's dt. In a battle the battle clock's steps since
// the last pass are run instead, each of battle::kStep.
void update(float dt);
// Event 133: the spawned total becomes the sum of the pads' counts.
void onAttackStarted(uint8_t id, void* data);

int32_t getHeroLimit();
float getSpawnDelay();
int32_t getSpawnedTotal();
float getSpawnTimer();

}  // namespace HeroSpawnUpdateLogic
