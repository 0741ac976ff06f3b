// Player actions on the base that tell the server what the player did, with the small
// changes of the model they carry (a star port's store, a speed).
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"

namespace gameAPI {

bool StarBase::removeReinforcementsFromStarport(int32_t starPortUID, int32_t unitType, int32_t count) {
    const bool typeValid = unitType >= 0 && unitType < units::numUnitTypes;
    QUV_ASSERT_AS(typeValid && count >= 0, "unitType < numUnitTypes && count >= 0");
    if (!typeValid || count <= 0) return false;
    StarPort* port = nullptr;
    for (Building* b : getBuildings(Building::btStarPort))
        if (b->getUID() == starPortUID) port = dynamic_cast<StarPort*>(b);
    if (!QUV_CHECK_AS(port && port->getUnitProducer(), "starport")) return false;
    const bool removed = port->getUnitProducer()->removeFromStore(unitType, count);
    // The server is told whatever the store answered, as it keeps its own count.
    actions::own("remove_reinforcements_from_starport",
                 {actions::Param("star_port_id", starPortUID), actions::Param("unit_type", unitType + 1),
                  actions::Param("count", count)});
    return removed;
}

void StarBase::setAttackSpeed(int32_t speed) {
    if (!QUV_CHECK_AS(mMode == modeAttack, "mMode == modeAttack")) return;
    if (!QUV_CHECK_AS(speed >= 0 && speed <= AttackLog::kMaxReplaySpeed, "speed >= 0 && speed <= 4")) return;
    if (speed == mAttackSpeed) return;
    mAttackSpeed = speed;
    gameSession().setBattleSpeed(speed);
}

}  // namespace gameAPI
