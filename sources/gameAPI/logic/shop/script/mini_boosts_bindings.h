#pragma once
// The registration of MiniBoostsHelper, then MiniBoosts, in the order of the star base's
// list.

namespace lua_support {
void addMiniBoostsClasses();
}  // namespace lua_support
