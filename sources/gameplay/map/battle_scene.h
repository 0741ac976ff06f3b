#pragma once
// The parts of a battle scene that the game session sets up and tears down and that have
// no battle behaviour yet in a star-base view: the hero defenders, keeping the state their
// callers read.

#include <cstdint>

namespace gameAPI {
class StarBase;
}

namespace hero_spawn {

// Sets up `base`'s hero defenders (none without a base); in an attack adds the spawn
// handler to queue 9 and listens to the attack-start answer (event 133).
void init(gameAPI::StarBase* base);
// Removes the spawn handler and the event-133 listener.
void shutdown();
bool isActive();

}  // namespace hero_spawn
