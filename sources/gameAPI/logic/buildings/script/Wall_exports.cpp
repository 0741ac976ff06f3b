// Binding file of Wall: the walls of the planet and of the space base, with the common
// building methods alone.

#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeWall(LuaMethodTable& t) { lua_support::runs::addCommonMethods<gameAPI::Wall>(t); }

}  // namespace

QUV_LUA_CLASS(gameAPI::Wall, "Wall", void, describeWall)
