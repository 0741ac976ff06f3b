// Binding file of BaseStorage: the capacities of the storing building types by level,
// read on the class table.

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeBaseStorage(LuaMethodTable& t) {
    using S = gameAPI::BaseStorage;
    t.add("getInfo_capacity", lua::method<S, &S::getInfo_capacity>);
    t.add("getInfo_am_capacity", lua::method<S, &S::getInfo_am_capacity>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseStorage, "BaseStorage", void, describeBaseStorage)
