#include "sources/gameplay/logic/battle_parts.h"

#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/logic/tower_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"

namespace battle_logic {

void addBattleParts() {
    UnitUpdateLogic::addBattlePart();
    HeroUpdateLogic::addBattlePart();
    BuildingUpdateLogic::addBattlePart();
    towers_logic::addBattlePart();
    HeroSpawnUpdateLogic::addBattlePart();
    techs_logic::registerBattlePart();
}

}  // namespace battle_logic
