#pragma once
// The script classes of the revenge (RevengeHelper, a helper on its class table) and of
// the galaxy space map (SpaceMap, handed out by StarBaseHelper).

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/space_map/SpaceMap.h"

namespace lua_support {
struct RevengeHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(lua_support::RevengeHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::SpaceMap);
