// Binding file of AmplifyingTower: the amplifying tower of the ground and the space
// base, a totem that scripts reach through the common building methods only.

#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeAmplifyingTower(LuaMethodTable& t) { lua_support::runs::addCommonMethods<gameAPI::AmplifyingTower>(t); }

}  // namespace

QUV_LUA_CLASS(gameAPI::AmplifyingTower, "AmplifyingTower", void, describeAmplifyingTower)
