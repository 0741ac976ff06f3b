#pragma once
// What the unit, hero and tower scripts report during a battle, as the attack session
// takes it: script positions become whole cells, and a record is written only while the
// log records, so a replay runs these and writes nothing.

#include <cstdint>
#include <glm/vec2.hpp>

namespace gameAPI {
class AttackInfo;
}

namespace gameAPI::battle_events {

bool spawnMercs(AttackInfo& session, int32_t group, glm::vec2 at);
bool spawnHero(AttackInfo& session, int32_t type, glm::vec2 at);
// The position is the hero pad's and stays out of the record.
bool defenderSpawn(AttackInfo& session, glm::vec2 at, int32_t type, int32_t level, int32_t grade, int32_t heroUID);
// The damage counts in whole percents; a damage that is no number hurts nobody (logged).
bool hitUnit(AttackInfo& session, int32_t unit, float damage);
bool hitHero(AttackInfo& session, int32_t type, int32_t unit, int32_t health);
// Recorded whether or not the unit has a spawned record; false outside the battle.
bool setUnitShield(AttackInfo& session, int32_t unit, bool on);

}  // namespace gameAPI::battle_events
