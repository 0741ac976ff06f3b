#pragma once
// The one-step mover: scripts move several buildings at once, even into each other's old
// places. They register the buildings while these still stand at their old places, move
// them, and ask the mover to let each settle ("establishHere") in an order in which none
// settles on cells another registered building has not left yet.

#include <cstdint>

class GameLuaObject;

namespace one_step_mover {

// Registers a building at its current place. Refused with a logged assertion: no object, no
// building logic, a space platform, or one already registered.
bool add(GameLuaObject* object);
// Settles every registered building that still exists and empties the list. Buildings that
// block each other in a cycle (two exchanging places) settle together in list order after
// the others, with a logged warning.
void establish();
// Empties the list without settling anything.
void clear();
int32_t count();

}  // namespace one_step_mover
