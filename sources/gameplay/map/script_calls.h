#pragma once
// The battle model's calls into the script objects of map objects, through hooks the
// script layer installs (the model links no Lua). A method call pushes the script object
// itself first, then the arguments; a failed or missing method is logged by the script
// side and the call answers as if it had given nil (false, no string).

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

class GameLuaObject;

namespace battle {
struct ViewSprite;
}

namespace gameplay {

struct ScriptArg {
    enum Kind : int32_t {
        kNil = 0,
        kNumber = 1,
        kBool = 2,
        kVec2 = 3,
        kMapObject = 4,
        kScriptObject = 5,
        kSprite = 6,
    };
    Kind kind = kNil;
    double number = 0.0;
    bool boolean = false;
    glm::vec2 point{0.f, 0.f};
    GameLuaObject* object = nullptr;
    int32_t scriptRef = -1;
    battle::ViewSprite* sprite = nullptr;

    static ScriptArg num(double v) {
        ScriptArg a;
        a.kind = kNumber;
        a.number = v;
        return a;
    }
    static ScriptArg flag(bool v) {
        ScriptArg a;
        a.kind = kBool;
        a.boolean = v;
        return a;
    }
    static ScriptArg vec2(glm::vec2 v) {
        ScriptArg a;
        a.kind = kVec2;
        a.point = v;
        return a;
    }
    static ScriptArg mapObject(GameLuaObject* o) {
        ScriptArg a;
        a.kind = kMapObject;
        a.object = o;
        return a;
    }
    // A script object by registry reference (a logic's getScriptRef()); -1 gives nil.
    static ScriptArg scriptObject(int32_t ref) {
        ScriptArg a;
        a.kind = kScriptObject;
        a.scriptRef = ref;
        return a;
    }
    // A sprite of the view (an AnimSprite reaches scripts as one); null gives nil.
    static ScriptArg viewSprite(battle::ViewSprite* s) {
        ScriptArg a;
        a.kind = kSprite;
        a.sprite = s;
        return a;
    }
};

// What a call gave back: nothing (call failed or no result), a boolean, a number or a string.
struct ScriptResult {
    enum Kind : int32_t { kNone = 0, kBool = 1, kNumber = 2, kString = 3 };
    Kind kind = kNone;
    bool boolean = false;
    double number = 0.0;
    std::string text;
};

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
