// Binding file of AntimatterStorage: the space base's storage of antimatter.

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeAntimatterStorage(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::AntimatterStorage>(t);
    lua_support::runs::addStorageMethods<gameAPI::AntimatterStorage>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::AntimatterStorage, "AntimatterStorage", void, describeAntimatterStorage)
