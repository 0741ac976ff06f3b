// Binding file of DronPod: the drone pod, which scripts reach through the common
// building methods only.

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/tools/lua_support/building_runs.h"
#include "sources/tools/lua_support/star_base_script.h"

namespace {

void describeDronPod(LuaMethodTable& t) { lua_support::runs::addCommonMethods<gameAPI::DronPod>(t); }

}  // namespace

QUV_LUA_CLASS(gameAPI::DronPod, "DronPod", void, describeDronPod)
