// Binding file of HelicopterPlatform: the helipad, with the time left and the full
// duration of the base's helicopters boost.

#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeHelicopterPlatform(LuaMethodTable& t) {
    using H = gameAPI::HelicopterPlatform;
    lua_support::runs::addCommonMethods<H>(t);
    t.add("getBoostLimitedTime", lua::method<H, &H::getBoostLimitedTime>);
    // The same for every helipad: it answers on the class table too.
    t.add("getBoostTotalTime", lua::method<H, &H::getBoostTotalTime>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::HelicopterPlatform, "HelicopterPlatform", void, describeHelicopterPlatform)
