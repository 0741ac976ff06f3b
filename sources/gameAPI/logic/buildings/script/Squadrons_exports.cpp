// Binding file of the three mercenary buildings (ShellSquadron, AtomicCavalry,
// TechForceZeta): the common building methods, then the unit type and the number of
// units that the building type's mercenaries bring.

#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

template <class T>
void describeSquadron(LuaMethodTable& t) {
    using M = gameAPI::MercenariesBuildingBase;
    lua_support::runs::addCommonMethods<T>(t);
    t.add("getUnitType", lua::method<T, &M::getUnitType>);
    t.add("getUnitCount", lua::method<T, &M::getUnitCount>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::ShellSquadron, "ShellSquadron", void, describeSquadron<gameAPI::ShellSquadron>)
QUV_LUA_CLASS(gameAPI::AtomicCavalry, "AtomicCavalry", void, describeSquadron<gameAPI::AtomicCavalry>)
QUV_LUA_CLASS(gameAPI::TechForceZeta, "TechForceZeta", void, describeSquadron<gameAPI::TechForceZeta>)
