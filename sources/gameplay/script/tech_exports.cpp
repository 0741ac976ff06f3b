// Binding file of the technologies: the common base TechUpdateLogic (reached through its
// class table for hasAliveTech) and the ten technology classes, each with a flat table of
// its own (no script base).

#include <cstdint>

#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/script/class_exports.h"
#include "sources/gameplay/script/logic_exports.h"

// Technology types arrive as numbers of the "techs" table.
QUV_LUA_ENUM(techs_logic::TechType);

namespace {

using techs_logic::TechUpdateLogic;

// The three numbers are read from the last to the first.
template <class T>
int setState(lua_State* L) {
    T* self = lua::checkSelf<T>(L);
    const float strength = lua::opt<float>(L, 4);
    const float liveTime = lua::opt<float>(L, 3);
    const float range = lua::opt<float>(L, 2);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<T>());
    self->setState(range, liveTime, strength);
    return 0;
}

// Any script value: the target is the map object whose twin it is.
template <class T>
void addTarget(T& tech, LuaObjectRef target) {
    tech.addTarget(static_cast<int32_t>(target));
}

// Radius first, then the point; needs no object, so the class table serves as self.
int isCanPlaceTeleportHere(lua_State* L) {
    (void)lua::checkSelf<techs_logic::TeleportUpdateLogic>(L);
    const float radius = lua::opt<float>(L, 3);
    const glm::vec2 cell = lua::opt<glm::vec2>(L, 2);
    lua::push(L, techs_logic::TeleportUpdateLogic::isCanPlaceTeleportHere(cell, radius));
    return 1;
}

void describeTechUpdateLogic(LuaMethodTable& t) {
    using T = TechUpdateLogic;
    t.add("setUID", lua::method<T, &T::setUID>);
    t.add("setType", lua::method<T, &T::setType>);
    t.add("setLevel", lua::method<T, &T::setLevel>);
    t.add("start", lua::method<T, &T::start>);
    t.add("end", lua::method<T, &T::end>);
    t.add("setRange", lua::method<T, &T::setRange>);
    t.add("setLiveTime", lua::method<T, &T::setLiveTime>);
    t.add("getCenterPosition", lua::method<T, &T::getCenterPosition>);
    t.add("getTechType", lua::method<T, &T::getTechType>);
    t.add("setState", lua::Method{&setState<T>, 3});
    t.add("hasAliveTech", lua::method<T, lua::as<bool(techs_logic::TechType), &T::hasAliveTech>>);
}

// The fifteen methods every technology class starts with.
template <class C>
void describeCommon(LuaMethodTable& t) {
    using T = TechUpdateLogic;
    t.add("setUID", lua::method<C, &T::setUID>);
    t.add("setType", lua::method<C, &T::setType>);
    t.add("setLevel", lua::method<C, &T::setLevel>);
    t.add("getLevel", lua::method<C, &T::getLevel>);
    t.add("start", lua::method<C, &T::start>);
    t.add("end", lua::method<C, &T::end>);
    t.add("forceEnd", lua::method<C, &T::forceEnd>);
    t.add("setRange", lua::method<C, &T::setRange>);
    t.add("setLiveTime", lua::method<C, &T::setLiveTime>);
    t.add("getRange", lua::method<C, &T::getRange>);
    t.add("getLiveTime", lua::method<C, &T::getLiveTime>);
    t.add("getCenterPosition", lua::method<C, &T::getCenterPosition>);
    t.add("getTechType", lua::method<C, &T::getTechType>);
    t.add("setState", lua::Method{&setState<C>, 3});
    t.add("setPosition", lua::method<C, &T::setPosition>);
}

// The technologies that help the attacker: the common methods alone.
template <class C>
void describeAttacker(LuaMethodTable& t) {
    describeCommon<C>(t);
}

// The technologies that hit the defender keep a target list.
template <class C>
void describeDefenser(LuaMethodTable& t) {
    describeCommon<C>(t);
    t.add("addTarget", lua::method<C, &addTarget<C>>);
}

void describeTeleport(LuaMethodTable& t) {
    describeCommon<techs_logic::TeleportUpdateLogic>(t);
    t.add("isCanPlaceTeleportHere", lua::Method{&isCanPlaceTeleportHere, 2});
}

}  // namespace

QUV_LUA_CLASS(techs_logic::TechUpdateLogic, "TechUpdateLogic", void, describeTechUpdateLogic)
QUV_LUA_CLASS(techs_logic::KineticArmorUpdateLogic, "KineticArmorUpdateLogic", void,
              describeAttacker<techs_logic::KineticArmorUpdateLogic>)
QUV_LUA_CLASS(techs_logic::AirStrikeUpdateLogic, "AirStrikeUpdateLogic", void,
              describeDefenser<techs_logic::AirStrikeUpdateLogic>)
QUV_LUA_CLASS(techs_logic::EarthquakeUpdateLogic, "EarthquakeUpdateLogic", void,
              describeDefenser<techs_logic::EarthquakeUpdateLogic>)
QUV_LUA_CLASS(techs_logic::FuryUpdateLogic, "FuryUpdateLogic", void, describeAttacker<techs_logic::FuryUpdateLogic>)
QUV_LUA_CLASS(techs_logic::EmpStrikeUpdateLogic, "EmpStrikeUpdateLogic", void,
              describeDefenser<techs_logic::EmpStrikeUpdateLogic>)
QUV_LUA_CLASS(techs_logic::NanoHealUpdateLogic, "NanoHealUpdateLogic", void,
              describeAttacker<techs_logic::NanoHealUpdateLogic>)
QUV_LUA_CLASS(techs_logic::TeleportUpdateLogic, "TeleportUpdateLogic", void, describeTeleport)
QUV_LUA_CLASS(techs_logic::EnergyShieldUpdateLogic, "EnergyShieldUpdateLogic", void,
              describeAttacker<techs_logic::EnergyShieldUpdateLogic>)
QUV_LUA_CLASS(techs_logic::DurtyBombUpdateLogic, "DurtyBombUpdateLogic", void,
              describeDefenser<techs_logic::DurtyBombUpdateLogic>)
QUV_LUA_CLASS(techs_logic::HackingUpdateLogic, "HackingUpdateLogic", void,
              describeDefenser<techs_logic::HackingUpdateLogic>)

// The ten classes are added with the other logics' (logic_exports); the base here.
void registerTechExports() {
    lua::addClass<techs_logic::TechUpdateLogic>();
}
