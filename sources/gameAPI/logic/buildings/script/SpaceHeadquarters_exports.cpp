// Binding file of SpaceHeadquarters: the space base's headquarters, a storage of
// antimatter that researches building unlocks.

#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeSpaceHeadquarters(LuaMethodTable& t) {
    using H = gameAPI::SpaceHeadquarters;
    lua_support::runs::addCommonMethods<H>(t);
    lua_support::runs::addStorageMethods<H>(t);
    lua_support::runs::addResearchMethods<H>(t);
    t.add("canDecreaseLevel", lua::method<H, &H::canDecreaseLevel>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpaceHeadquarters, "SpaceHeadquarters", void, describeSpaceHeadquarters)
