#pragma once
// The model's script arguments as script values, shared by the calls into script objects
// and into script globals.

struct lua_State;

namespace gameplay {
struct ScriptArg;
}

namespace gameplay_script {
void pushArg(lua_State* L, const gameplay::ScriptArg& a);
}  // namespace gameplay_script
