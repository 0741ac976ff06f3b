#pragma once
// The one script state of the process: creation, script loading and the protected
// calls through which native code runs scripts. Main thread only.

#include <cstddef>
#include <cstdint>

#include <lua.hpp>

extern lua_State* gLuaState;

// Receives the text of every script error (parse errors, missing files, failed calls).
using LuaErrorCallback = void (*)(const char* text);
extern LuaErrorCallback gLuaErrorCallback;

namespace luaQuv {

// The game's script error handler, which `create` installs as gLuaErrorCallback.
void setGameErrorHandler(LuaErrorCallback handler);

// Builds the state: libraries, loaders, print, package.path, the registration lists
// ("funcs", "classes", "enums"), then "scripts/init.lua" when the data storage has it.
// An existing state is replaced.
void create();
// Logs the shutdown; the state itself is closed by `close`.
void shutdown();
// Closes the state (running every container's release) and clears gLuaState and
// gLuaErrorCallback. Does nothing without a state.
void close();

// Reads a script from the data storage and runs it once. False when it was missing,
// did not parse or failed.
bool loadScript(const char* path);
// Loads a chunk (plain source or a "quva" container, which is unpacked in place) under
// `name`; on true the chunk function is on the stack top, on false nothing was pushed.
bool loadScript_with_data(lua_State* L, void* data, size_t size, const char* name);

// Script functions installed by `create`.
int custom_load(lua_State* L);                  // "quv_loadfile"
int custom_load_to_environment(lua_State* L);   // "quv_loadfileToEnvironment"
int print(lua_State* L);                        // "print"

// Calls the function beneath the `nargs` values on top of gLuaState's stack under the
// message handler. 0 on success (results on the stack); otherwise the stack holds one
// nil per result and the error text above them, and the error callback has the text.
int pcallWithErrorCallback(int nargs, int nresults);
// The same on any state with exactly one result.
int callWithTraceback(lua_State* L, int nargs);
// The same on any state and result count; the one implementation of the two above.
int pcallOn(lua_State* L, int nargs, int nresults);

// Pushes t[name] for the table at `tableIdx` (LUA_GLOBALSINDEX for a global). A lookup
// that runs script code (an __index that raises) runs protected: its error is logged and
// reported, and nil is pushed.
void getFieldSafe(lua_State* L, int tableIdx, const char* name);

// Message handler for lua_pcall: the error text (or "no error message"), a line break
// and the stack trace.
int messageHandler(lua_State* L);
// Pushes onto L the stack trace of thread L1, starting "stack traceback:".
void traceback(lua_State* L, lua_State* L1);

}  // namespace luaQuv
