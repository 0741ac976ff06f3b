#pragma once
// The old name of lua::unread, for the bindings not yet moved to it.

#include "lua/luaBind.h"

namespace lua_support {
using lua::unread;
}  // namespace lua_support
