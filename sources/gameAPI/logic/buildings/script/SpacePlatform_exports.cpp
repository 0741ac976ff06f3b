// Binding file of SpacePlatform: a platform tile of the space base, reached through the
// common building methods only.

#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeSpacePlatform(LuaMethodTable& t) { lua_support::runs::addCommonMethods<gameAPI::SpacePlatform>(t); }

}  // namespace

QUV_LUA_CLASS(gameAPI::SpacePlatform, "SpacePlatform", void, describeSpacePlatform)
