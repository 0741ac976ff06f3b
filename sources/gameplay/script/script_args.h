#pragma once
// The one path of the model's calls into scripts: the star base's and the battle's calls
// push their arguments and read their result here.

#include <span>

#include "sources/gameAPI/logic/ScriptArg.h"

namespace luaQuv {
struct Callee;
struct CallLog;
}  // namespace luaQuv

namespace gameplay_script {

// Calls `callee` with `args` under the protected call, logged per `log`; `result` (may be
// null) gets the first value given back. False when there is no script state. The Lua
// stack is left as the call found it.
bool call(const luaQuv::Callee& callee, std::span<const gameAPI::ScriptArg> args, gameAPI::ScriptResult* result,
          const luaQuv::CallLog& log);

// The declared global function `callback` ("Table.name" for a function of a table) by the
// path above, as a warning when it fails; arguments its declaration does not allow are
// logged as an error and still passed. The path of gameAPI::callScriptGlobal.
bool callGlobal(const gameAPI::ScriptCallback& callback, std::span<const gameAPI::ScriptArg> args,
                gameAPI::ScriptResult* result = nullptr);

}  // namespace gameplay_script
