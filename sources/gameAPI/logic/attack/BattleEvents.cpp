#include "sources/gameAPI/logic/attack/BattleEvents.h"

#include <algorithm>
#include <cmath>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"

namespace gameAPI::battle_events {
namespace {

// A script coordinate as a whole cell: truncated, and kept inside what an int holds.
int32_t cellOf(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

}  // namespace

bool spawnMercs(AttackInfo& session, int32_t group, glm::vec2 at) {
    return session.getArmiesPtr()->spawnMercs(group, cellOf(at.x), cellOf(at.y));
}

bool spawnHero(AttackInfo& session, int32_t type, glm::vec2 at) {
    return session.getArmiesPtr()->spawnHero(type, cellOf(at.x), cellOf(at.y));
}

bool defenderSpawn(AttackInfo& session, glm::vec2 at, int32_t type, int32_t level, int32_t grade, int32_t heroUID) {
    return session.getArmiesPtr()->defenderSpawn(cellOf(at.x), cellOf(at.y), type, level, grade, heroUID);
}

bool hitUnit(AttackInfo& session, int32_t unit, float damage) {
    if (std::isnan(damage)) {
        QUV_LOG_ERROR("StarBaseHelper:hitUnit: the damage of unit %d is not a number\n", unit);
        return false;
    }
    return session.getArmiesPtr()->hitUnit(unit, std::trunc(damage));
}

bool hitHero(AttackInfo& session, int32_t type, int32_t unit, int32_t health) {
    return session.getArmiesPtr()->hitHero(type, unit, static_cast<float>(health));
}

bool setUnitShield(AttackInfo& session, int32_t unit, bool on) {
    if (!session.inBattle()) return false;
    AttackLog& log = *session.getAttackLogPtr();
    if (log.isRecording()) log.writeUnitShield(unit, on);
    return true;
}

}  // namespace gameAPI::battle_events
