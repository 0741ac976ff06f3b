#pragma once
// The battle model's calls into the script objects of map objects, through hooks the
// script layer installs (the model links no Lua). A method call pushes the script object
// itself first, then the arguments; a failed or missing method is logged by the script
// side and the call answers as if it had given nil (false, no string).

#include <cstdint>
#include <string>

#include "sources/gameAPI/logic/ScriptArg.h"

namespace gameplay {

using gameAPI::ScriptArg;
using gameAPI::ScriptResult;

// Calls `method` of the script object `scriptRef` with `args`; true when the call ran.
// `result` (may be null) gets the first returned value.
using ScriptMethodCall = bool (*)(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs,
                                  ScriptResult* result);
// Calls the script global "LuaCreateGameObject"(className, object) and answers a registry
// reference of its result, -1 when the call failed or gave nothing usable.
using ScriptObjectFactory = int32_t (*)(const char* className, GameLuaObject* object);
// Releases a registry reference.
using ScriptRefRelease = void (*)(int32_t scriptRef);

struct ScriptHooks {
    ScriptMethodCall call = nullptr;
    ScriptObjectFactory create = nullptr;
    ScriptRefRelease release = nullptr;
};
// Installed by the script layer; empty hooks make every call fail with a logged error.
void setScriptHooks(const ScriptHooks& hooks);
ScriptHooks scriptHooks();

// The call itself: true when it ran; `result` (may be null) gets the first returned value.
bool callLuaObj(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs, ScriptResult* result);
// Procedure call; false when it failed.
bool callLuaObjProc(int32_t scriptRef, const char* method, const ScriptArg* args = nullptr, int32_t numArgs = 0);
inline bool callLuaObjProc(int32_t scriptRef, const char* method, const ScriptArg& arg) {
    return callLuaObjProc(scriptRef, method, &arg, 1);
}
// Boolean function; false when it failed or answered no boolean.
bool callLuaObjBool(int32_t scriptRef, const char* method, const ScriptArg* args = nullptr, int32_t numArgs = 0);
inline bool callLuaObjBool(int32_t scriptRef, const char* method, const ScriptArg& arg) {
    return callLuaObjBool(scriptRef, method, &arg, 1);
}
// Number function; 0 when it failed or answered no number.
double callLuaObjNumber(int32_t scriptRef, const char* method, const ScriptArg* args = nullptr, int32_t numArgs = 0);
inline double callLuaObjNumber(int32_t scriptRef, const char* method, const ScriptArg& arg) {
    return callLuaObjNumber(scriptRef, method, &arg, 1);
}
// String function; empty when it failed or answered no string.
std::string callLuaObjString(int32_t scriptRef, const char* method);

// The registry reference of a new script object for `object`, or -1.
int32_t createScriptObject(const char* className, GameLuaObject* object);
void releaseScriptRef(int32_t scriptRef);

}  // namespace gameplay
