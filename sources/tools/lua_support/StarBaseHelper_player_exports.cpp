// StarBaseHelper's view of the player around the base: module bonuses, duels and wars,
// chat, heroes, the rating prompt, space map and the player's feature objects.

#include "sources/tools/lua_support/star_base_script.h"

namespace lua_support {

void addHelperModuleMethods(LuaMethodTable& t) { (void)t; }
void addHelperDuelToChatMethods(LuaMethodTable& t) { (void)t; }
void addHelperReplayTypeToDefenseMethods(LuaMethodTable& t) { (void)t; }
void addHelperShopOffersMethods(LuaMethodTable& t) { (void)t; }

}  // namespace lua_support
