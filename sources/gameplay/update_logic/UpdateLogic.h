#pragma once
// The per-object battle logic a map object owns and steps. Kinds derive from it; the
// base answers what every kind is asked by the view: its kind, state and presence.
// Logics hold one another (targets, owners) by checked references (LiveObject), since a
// script may destroy a map object and its logic at any step.

#include <cstdint>

#include "core/live_object.h"
#include "sources/gameplay/battle/step_hash.h"

class UpdateLogic : public LiveObject {
public:
    enum class LogicType : int32_t { ltBuilding = 0, ltUnit = 1, ltHero = 2, ltTech = 3, ltOther = 4 };
    enum State : int32_t { stateAlive = 0, stateDead = 1 };

    UpdateLogic() = default;
    UpdateLogic(const UpdateLogic&) = delete;
    UpdateLogic& operator=(const UpdateLogic&) = delete;
    virtual ~UpdateLogic() = default;

    // One logic step of dt seconds; false ends the map object.
    virtual bool update(float dt) = 0;
    virtual LogicType getType() const { return LogicType::ltOther; }
    virtual int32_t getState() const { return stateAlive; }
    // 0 once the object has left the battle.
    virtual uint32_t getPresence() const { return 1; }
    // Adds what the kind keeps between steps (timers, targets, health, buffs) to the
    // battle's step hash; the base keeps nothing.
    virtual void hash(battle::StepHash&) const {}

    // The registry reference of the map object's script object; -1 when none.
    int32_t getScriptRef() const { return mScriptRef; }
    void setScriptRef(int32_t ref) { mScriptRef = ref; }

private:
    int32_t mScriptRef = -1;
};
