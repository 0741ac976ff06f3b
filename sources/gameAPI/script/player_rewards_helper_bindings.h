#pragma once
// The script class PlayerRewardsHelper: the scripts' view of the current base's NEW and
// EVENTS reward lists, a helper called on its class table. Scripts name a reward by list
// kind and id; the module and logo handles it hands out are refused once their reward
// is gone.

#include "lua/luaBind.h"

namespace lua_support {
struct PlayerRewardsHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(lua_support::PlayerRewardsHelper);

namespace lua_support {
void addPlayerRewardsHelperClass();
}  // namespace lua_support
