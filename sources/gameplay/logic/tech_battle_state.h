#pragma once
// The technologies' process-wide battle state, shared between their sources: reset at
// every battle start and added to the step hash through the technologies' battle part.

#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/logic/tech_update_logic.h"

namespace techs_logic::detail {

const Environment& environment();

// The heal clock, the driving nano heal and the teleport radius.
void resetAttackerState();
void hashAttackerState(battle::StepHash& h);
// The EMP strikes and hackings in progress.
void resetDefenderState();
void hashDefenderState(battle::StepHash& h);

}  // namespace techs_logic::detail
