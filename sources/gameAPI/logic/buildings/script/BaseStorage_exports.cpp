// Binding file of the storages: BaseStorage, the capacities of the storing building
// types by level read on the class table, and the storages of titan, of energy and of
// the space base's antimatter.

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeBaseStorage(LuaMethodTable& t) {
    using S = gameAPI::BaseStorage;
    t.add("getInfo_capacity", lua::method<S, &S::getInfo_capacity>);
    t.add("getInfo_am_capacity", lua::method<S, &S::getInfo_am_capacity>);
}

template <class T>
void describeStorage(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<T>(t);
    lua_support::runs::addStorageMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseStorage, "BaseStorage", void, describeBaseStorage)
QUV_LUA_CLASS(gameAPI::TitanStorage, "TitanStorage", void, describeStorage<gameAPI::TitanStorage>)
QUV_LUA_CLASS(gameAPI::EnergyStorage, "EnergyStorage", void, describeStorage<gameAPI::EnergyStorage>)
QUV_LUA_CLASS(gameAPI::AntimatterStorage, "AntimatterStorage", void, describeStorage<gameAPI::AntimatterStorage>)
