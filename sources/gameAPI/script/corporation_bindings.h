#pragma once
// The script classes of the player's corporation record and of its crystal packs (the
// record is registered with the classes the star base hands out).

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"

namespace lua_support {
// The crystal packs on the class table; buying works on the current base's record.
struct CorporationCrystalsShop {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::CorporationInfo);
QUV_LUA_DECLARE_CLASS(lua_support::CorporationCrystalsShop);
