#pragma once
// A drone: a unit logic that only walks its path. Never registered (uid 0); no life time,
// shield, buffs or EMP handling, and never inert.

#include "sources/gameplay/logic/unit_update_logic.h"

class DronUpdateLogic : public UnitUpdateLogic {
public:
    DronUpdateLogic(GamePosition* position, Path* path) : UnitUpdateLogic(position, path, false) {}
    ~DronUpdateLogic() override = default;

    // Alive: the path's deferred search or its walk, then the sprites. Always true.
    bool update(float dt) override;
};
