// StarBaseHelper's battle events: what the unit, hero and tower scripts report, with the
// attack log's records of them. The session decides what a record changes; the log
// writes a record only while it records, so a replay calls these and writes nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::AttackInfo;
using gameAPI::StarBase;
using H = lua_support::StarBaseHelper;

using lua_support::current;
using lua_support::inSession;

AttackInfo& session(StarBase& sb) { return *sb.getAttackInfoPtr(); }

// A script coordinate as a whole cell: truncated, and kept inside what an int holds.
int32_t cellOf(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

bool spawnMercs(StarBase& sb, int32_t group, glm::vec2 p) {
    return session(sb).getArmiesPtr()->spawnMercs(group, cellOf(p.x), cellOf(p.y));
}

// The damage counts in whole percents; a damage that is no number hurts nobody.
bool hitUnit(StarBase& sb, int32_t unit, float damage) {
    if (std::isnan(damage)) {
        QUV_LOG_ERROR("StarBaseHelper:hitUnit: the damage of unit %d is not a number\n", unit);
        return false;
    }
    return session(sb).getArmiesPtr()->hitUnit(unit, std::trunc(damage));
}

bool spawnHero(StarBase& sb, int32_t type, glm::vec2 p) {
    return session(sb).getArmiesPtr()->spawnHero(type, cellOf(p.x), cellOf(p.y));
}

// The position is the hero pad's and stays out of the record.
bool defenderSpawn(StarBase& sb, glm::vec2 p, int32_t type, int32_t level, int32_t grade, int32_t heroUID) {
    return session(sb).getArmiesPtr()->defenderSpawn(cellOf(p.x), cellOf(p.y), type, level, grade, heroUID);
}

bool onDefenderStartBattle(StarBase& sb, gameAPI::Hero::Type type, int32_t unit) {
    return session(sb).getArmiesPtr()->onDefenderStartBattle(type, unit);
}

void durabilityTower(StarBase& sb, int32_t tower, bool on) {
    session(sb).record<&gameAPI::AttackLog::writeTowerDurability>(tower, on ? 1 : 0);
}

// The shield is recorded whether or not the unit has a spawned record.
bool setUnitShield(StarBase& sb, int32_t unit, bool on) {
    AttackInfo& s = session(sb);
    if (!s.inBattle()) return false;
    gameAPI::AttackLog& log = *s.getAttackLogPtr();
    if (log.isRecording()) log.writeUnitShield(unit, on);
    return true;
}

// ---- the three that used to read the base unchecked: a logged error without one ----

StarBase* baseFor(const char* method) {
    if (gameAPI::gStarBase) return gameAPI::gStarBase;
    QUV_LOG_ERROR("StarBaseHelper:%s: there is no current star base\n", method);
    return nullptr;
}

bool hitHero(int32_t type, int32_t unit, int32_t health) {
    StarBase* sb = baseFor("hitHero");
    return sb && session(*sb).getArmiesPtr()->hitHero(type, unit, static_cast<float>(health));
}

// A healed building is named by its own UID, which no spawned record holds.
void healEffect(int32_t object) {
    StarBase* sb = baseFor("healEffect");
    if (!sb || !session(*sb).inBattle()) return;
    gameAPI::AttackLog& log = *session(*sb).getAttackLogPtr();
    if (log.isRecording()) log.writeHealEffect(object);
}

bool unitTarget(int32_t unit, int32_t targetKind, int32_t target) {
    StarBase* sb = baseFor("unitTarget");
    return sb && session(*sb).recordUnit<&gameAPI::AttackLog::writeUnitTarget>(unit, targetKind, target);
}

}  // namespace

namespace lua_support {

void addHelperBattleEventMethods(LuaMethodTable& t) {
    using A = AttackInfo;
    using R = gameAPI::AttackArmies;
    using L = gameAPI::AttackLog;
    t.add("spawnMercs", current<&spawnMercs>);
    t.add("respawnUnit", current<inSession<&A::getArmiesPtr, lua::as<void(int32_t), &R::respawnUnit>>>);
    t.add("anabiosisUnit", current<inSession<lua::as<void(int32_t), &A::recordUnit<&L::writeUnitAnabiosis>>>>);
    t.add("durabilityUnit",
          current<inSession<lua::as<void(int32_t, bool), &A::recordUnit<&L::writeUnitDurability, bool>>>>);
    t.add("absorbDamageUnit", current<inSession<lua::as<void(int32_t), &A::recordUnit<&L::writeUnitAbsorbDamage>>>>);
    t.add("reactivityUnit",
          current<inSession<lua::as<void(int32_t, float), &A::recordUnit<&L::writeUnitReactivity, float>>>>);
    t.add("reversibilityUnit", current<inSession<&A::getArmiesPtr, lua::as<void(int32_t), &R::reversibilityUnit>>>);
    t.add("hitUnit", current<&hitUnit>);
    t.add("spawnHero", current<&spawnHero>);
    t.add("defenderSpawn", current<&defenderSpawn>);
    t.add("restoreHero", current<inSession<&A::getArmiesPtr, &R::restoreHero>>);
    t.add("onDefenderStartBattle", current<&onDefenderStartBattle>);
    t.add("hitHero", lua::method<H, &hitHero>);
    t.add("healEffect", lua::method<H, &healEffect>);
    t.add("durabilityTower", current<&durabilityTower>);
    t.add("unitAttack", current<inSession<&A::recordUnit<&L::writeUnitAttack>>>);
    t.add("unitTarget", lua::method<H, &unitTarget>);
    t.add("setUnitShield", current<&setUnitShield>);
}

}  // namespace lua_support
