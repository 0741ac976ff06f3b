// StarBaseHelper's battle events, with the attack log's records of them.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/attack/BattleEvents.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

// The base for the three that used to read it unchecked: a logged error without one.
template <lua::Name Method>
gameAPI::StarBase* baseFor() {
    if (gameAPI::gStarBase) return gameAPI::gStarBase;
    QUV_LOG_ERROR("StarBaseHelper:%s: there is no current star base\n", Method.s);
    return nullptr;
}
template <lua::Name Method, auto F>
constexpr lua::Method unchecked = lua::method<lua_support::StarBaseHelper, lua::onFound<&baseFor<Method>, F>>;

}  // namespace

namespace lua_support {

void addHelperBattleEventMethods(LuaMethodTable& t) {
    namespace ev = gameAPI::battle_events;
    using A = gameAPI::AttackInfo;
    using R = gameAPI::AttackArmies;
    using L = gameAPI::AttackLog;
    t.add("spawnMercs", current<inSession<&ev::spawnMercs>>);
    t.add("respawnUnit", current<inSession<&A::getArmiesPtr, lua::as<void(int32_t), &R::respawnUnit>>>);
    t.add("anabiosisUnit", current<inSession<lua::as<void(int32_t), &A::recordUnit<&L::writeUnitAnabiosis>>>>);
    t.add("durabilityUnit",
          current<inSession<lua::as<void(int32_t, bool), &A::recordUnit<&L::writeUnitDurability, bool>>>>);
    t.add("absorbDamageUnit", current<inSession<lua::as<void(int32_t), &A::recordUnit<&L::writeUnitAbsorbDamage>>>>);
    t.add("reactivityUnit",
          current<inSession<lua::as<void(int32_t, float), &A::recordUnit<&L::writeUnitReactivity, float>>>>);
    t.add("reversibilityUnit", current<inSession<&A::getArmiesPtr, lua::as<void(int32_t), &R::reversibilityUnit>>>);
    t.add("hitUnit", current<inSession<&ev::hitUnit>>);
    t.add("spawnHero", current<inSession<&ev::spawnHero>>);
    t.add("defenderSpawn", current<inSession<&ev::defenderSpawn>>);
    t.add("restoreHero", current<inSession<&A::getArmiesPtr, &R::restoreHero>>);
    // The hero type is read as an enumeration, whose converter warns about a non-number.
    t.add("onDefenderStartBattle",
          current<inSession<&A::getArmiesPtr, lua::as<bool(gameAPI::Hero::Type, int32_t), &R::onDefenderStartBattle>>>);
    t.add("hitHero", unchecked<"hitHero", inSession<&ev::hitHero>>);
    // A healed building is named by its own UID, which no spawned record holds.
    t.add("healEffect",
          unchecked<"healEffect", inSession<lua::as<void(int32_t), &A::record<&L::writeHealEffect, int32_t>>>>);
    t.add("durabilityTower",
          current<inSession<lua::as<void(int32_t, bool), &A::record<&L::writeTowerDurability, int32_t, int32_t>>>>);
    t.add("unitAttack", current<inSession<&A::recordUnit<&L::writeUnitAttack>>>);
    t.add("unitTarget", unchecked<"unitTarget", inSession<&A::recordUnit<&L::writeUnitTarget, int32_t, int32_t>>>);
    t.add("setUnitShield", current<inSession<&ev::setUnitShield>>);
}

}  // namespace lua_support
