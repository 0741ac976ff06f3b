#pragma once
// The registration of UnlocksHelper, in the order of the star base's list.

namespace lua_support {
void addUnlocksHelperClass();
}  // namespace lua_support
