// Binding file of Headquarters: the base's headquarters, a storage of all three
// resources whose level bounds the other buildings' levels.

#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeHeadquarters(LuaMethodTable& t) {
    using H = gameAPI::Headquarters;
    lua_support::runs::addCommonMethods<H>(t);
    lua_support::runs::addStorageMethods<H>(t);
    t.add("canDecreaseLevel", lua::method<H, &H::canDecreaseLevel>);
    t.add("getMinLevelWithCurrentStarbase", lua::method<H, &H::getMinLevelWithCurrentStarbase>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Headquarters, "Headquarters", void, describeHeadquarters)
