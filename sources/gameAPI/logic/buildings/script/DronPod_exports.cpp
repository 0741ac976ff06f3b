// Binding file of DronPod: the drone pod, which scripts reach through the common
// building methods only.

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeDronPod(LuaMethodTable& t) { lua_support::runs::addCommonMethods<gameAPI::DronPod>(t); }

}  // namespace

QUV_LUA_CLASS(gameAPI::DronPod, "DronPod", void, describeDronPod)
