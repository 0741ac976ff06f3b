// Binding file of TitanStorage: a storage of the base's titan.

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeTitanStorage(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::TitanStorage>(t);
    lua_support::runs::addStorageMethods<gameAPI::TitanStorage>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::TitanStorage, "TitanStorage", void, describeTitanStorage)
