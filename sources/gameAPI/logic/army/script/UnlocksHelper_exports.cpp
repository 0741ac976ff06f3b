// Binding file of UnlocksHelper: the open state of the game's features on the current base.

#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support {
struct UnlocksHelper {};
}  // namespace lua_support

namespace {

using gameAPI::Unlocks;
using lua_support::UnlocksHelper;

Unlocks& current() { return Unlocks::getCurrentUnlocks(lua_support::currentBaseIfAny()); }

// The scripts pass the type as an unsigned number; the model's range check refuses what
// does not fit.
int32_t getState(uint32_t type) { return current().getState(static_cast<int32_t>(type)); }
bool isUnlockedState(uint32_t type) { return !current().isStateLocked(static_cast<int32_t>(type)); }
void openState(uint32_t type) { current().openState(static_cast<int32_t>(type)); }

void describeUnlocksHelper(LuaMethodTable& t) {
    t.add("getState", lua::method<UnlocksHelper, &getState>);
    t.add("isUnlockedState", lua::method<UnlocksHelper, &isUnlockedState>);
    t.add("openState", lua::method<UnlocksHelper, &openState>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::UnlocksHelper, "UnlocksHelper", void, describeUnlocksHelper)
