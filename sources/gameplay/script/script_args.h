#pragma once
// The one path of the model's calls into scripts: the star base's and the battle's calls
// push their arguments and read their result here.

#include <span>

#include "sources/gameAPI/logic/ScriptArg.h"

class GameLuaObject;
class GameSprite;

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

// Installs the calls above as the model's ways into scripts: the map objects' script
// objects, the declared globals, the defense waves' spawns and the technologies' damage.
void installScriptCalls();

// The map object's script object hears when `sprite` finishes, as its method
// "onGameSpriteFinish"; a null object makes the sprite tell nobody.
void setSpriteListener(GameSprite* sprite, GameLuaObject* object);

}  // namespace gameplay_script
