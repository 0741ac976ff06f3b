// StarBaseHelper's battle events: what the unit, hero and tower scripts report, with the
// attack log's records of them.

#include "sources/tools/lua_support/star_base_script.h"

namespace lua_support {

void addHelperBattleEventMethods(LuaMethodTable& t) { (void)t; }

}  // namespace lua_support
