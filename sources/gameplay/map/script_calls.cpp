#include "sources/gameplay/map/script_calls.h"

#include "core/quv_log.h"
#include "sources/gameplay/battle/view.h"

namespace gameplay {

namespace {
ScriptHooks gHooks;

bool call(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs, ScriptResult* result) {
    battle::checkMethodCall(method, {args, size_t(numArgs)});
    if (!gHooks.call) {
        quv_log(elError, __FILE__, "callLuaObjFunc", __LINE__, "callLuaObjFunc error: %s %s\n", method,
                "no script layer");
        return false;
    }
    return gHooks.call(scriptRef, method, args, numArgs, result);
}
}  // namespace

void setScriptHooks(const ScriptHooks& hooks) { gHooks = hooks; }
ScriptHooks scriptHooks() { return gHooks; }

bool callLuaObj(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs, ScriptResult* result) {
    return call(scriptRef, method, args, numArgs, result);
}

bool callLuaObjProc(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs) {
    return call(scriptRef, method, args, numArgs, nullptr);
}

bool callLuaObjBool(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs) {
    ScriptResult r;
    if (!call(scriptRef, method, args, numArgs, &r)) return false;
    return r.kind == ScriptResult::kBool && r.boolean;
}

double callLuaObjNumber(int32_t scriptRef, const char* method, const ScriptArg* args, int32_t numArgs) {
    ScriptResult r;
    if (!call(scriptRef, method, args, numArgs, &r)) return 0.0;
    return r.kind == ScriptResult::kNumber ? r.number : 0.0;
}

std::string callLuaObjString(int32_t scriptRef, const char* method) {
    ScriptResult r;
    if (!call(scriptRef, method, nullptr, 0, &r) || r.kind != ScriptResult::kString) return {};
    return r.text;
}

int32_t createScriptObject(const char* className, GameLuaObject* object) {
    if (!gHooks.create) {
        quv_log(elWarning, __FILE__, "callLuaFunc", __LINE__, "%s %s\n", "LuaCreateGameObject", "no script layer");
        return -1;
    }
    const ScriptArg args[] = {ScriptArg::t(className), ScriptArg::mapObject(object)};
    battle::checkGlobalCall("LuaCreateGameObject", args);
    return gHooks.create(className, object);
}

void releaseScriptRef(int32_t scriptRef) {
    if (gHooks.release && scriptRef != -1) gHooks.release(scriptRef);
}

}  // namespace gameplay
