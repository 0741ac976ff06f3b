// StarBaseHelper's view of the attack session: battle state and timers, the attacker's
// armies, the attacker, loot, trophies and war points, and the tutorial army and speeds.

#include "sources/tools/lua_support/star_base_script.h"

namespace lua_support {

void addHelperBattleMethods(LuaMethodTable& t) { (void)t; }
void addHelperTutorialArmyMethods(LuaMethodTable& t) { (void)t; }

}  // namespace lua_support
