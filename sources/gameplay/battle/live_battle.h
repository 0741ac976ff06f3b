#pragma once
// The battle of the game's own star base session (an attack, a replay or the defense
// battle). It begins with the session, before the scene makes its map objects, and holds
// at step 0 through the preview; from the session's battle on, every battle step moves the
// session's battle timer and its attack log, so neither depends on the frame rate. It ends
// when the session's battle ends or the game leaves the base.

#include <cstdint>

namespace battle {
class Battle;
}
namespace defense_logic {
class Engine;
}
namespace gameAPI {
struct ScriptArg;
}

namespace live_battle {

// Follows the current star base's session (now and at each event 137) and steps it on
// the root queue. Idempotent.
void install();
// Ends a running battle and stops following the session.
void uninstall();

// The root queue's handler: the battle clock takes the frame, then each step it handed
// out moves the session.
void frame(float dt);

// The battle while one runs; null otherwise.
battle::Battle* running();

// The defense waves while a defense battle runs; null otherwise.
defense_logic::Engine* defense();

// A script global answering a boolean (the defense spawns); false when it failed or
// answered no boolean. Installed by the script layer.
using GlobalBoolCall = bool (*)(const char* name, const gameAPI::ScriptArg* args, int32_t numArgs);
void setGlobalBoolCall(GlobalBoolCall call);

// The seed of a battle on the base of `playerId` (null or empty allowed).
uint64_t seedFor(const char* playerId);

}  // namespace live_battle
