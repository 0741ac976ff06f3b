// Binding file of SpaceConcentrateMine: the price of one antimatter concentration of a
// generator type at a level and the resource it is paid in, read on the class table.

#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeSpaceConcentrateMine(LuaMethodTable& t) {
    using M = gameAPI::SpaceConcentrateMine;
    t.add("getInfo_concentrateCost", lua::method<M, &M::getInfo_concentrateCost>);
    t.add("getInfo_concentrateResource", lua::method<M, &M::getInfo_concentrateResource>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpaceConcentrateMine, "SpaceConcentrateMine", void, describeSpaceConcentrateMine)
