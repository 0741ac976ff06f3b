// Lua -> native converters. A wrong type is a warning with the script call stack and the
// value Lua's own conversion gives; no converter raises a script error.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/quv_log.h"
#include "lua/luaQuv.h"
#include "lua/luaQuvConvert.h"
#include "lua/private/luaQuvInternal.h"

namespace {

// One more than the highest reference handed out by fromLua<LuaObjectRef>.
int gRefCount = 0;

void warnType(lua_State* L, int idx, const char* typeWord) {
    quv_log(elWarning, __FILE__, "fromLua", __LINE__, "function must return a %s, actual return type is [%s]\n",
            typeWord, lua_typename(L, lua_type(L, idx)));
    debugPrintLuaTraceback(L);
}

lua_Number numberArg(lua_State* L, int idx, const char* typeWord) {
    const lua_Number v = lua_tonumber(L, idx);
    // Only a zero can stand for a value that is no number: ask only then.
    if (v == 0 && !lua_isnumber(L, idx)) warnType(L, idx, typeWord);
    return v;
}

// Truncation toward zero that stays defined for NaN and out-of-range numbers (NaN gives
// 0, the rest saturates).
int64_t toInt64(lua_Number d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

int32_t toInt32(lua_Number d) {
    int64_t v = toInt64(d);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

void debugPrintLuaTraceback(lua_State* L) {
    if (!L) return;
    luaQuv::traceback(L, L);
    if (lua_isstring(L, -1))
        quv_log(elWarning, __FILE__, "debugPrintLuaTraceback", __LINE__, "Callstack:\n%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
}

template <>
int fromLua<int>(lua_State* L, int idx) {
    return toInt32(numberArg(L, idx, "int"));
}

template <>
unsigned fromLua<unsigned>(lua_State* L, int idx) {
    return static_cast<uint32_t>(static_cast<uint64_t>(toInt64(numberArg(L, idx, "uint"))));
}

template <>
short fromLua<short>(lua_State* L, int idx) {
    return static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(toInt32(numberArg(L, idx, "short")))));
}

template <>
unsigned short fromLua<unsigned short>(lua_State* L, int idx) {
    return static_cast<uint16_t>(static_cast<uint32_t>(toInt32(numberArg(L, idx, "ushort"))));
}

template <>
uint64_t fromLua<uint64_t>(lua_State* L, int idx) {
    lua_Number d = numberArg(L, idx, "uint64_t");
    constexpr lua_Number kTwo63 = 9223372036854775808.0;
    if (d >= kTwo63) {
        if (d >= 2 * kTwo63) return UINT64_MAX;
        return static_cast<uint64_t>(static_cast<int64_t>(d - kTwo63)) + (uint64_t(1) << 63);
    }
    return static_cast<uint64_t>(toInt64(d));
}

template <>
float fromLua<float>(lua_State* L, int idx) {
    return static_cast<float>(numberArg(L, idx, "float"));
}

template <>
double fromLua<double>(lua_State* L, int idx) {
    return numberArg(L, idx, "double");
}

template <>
bool fromLua<bool>(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TBOOLEAN) warnType(L, idx, "boolean");
    return lua_toboolean(L, idx) != 0;
}

template <>
const char* fromLua<const char*>(lua_State* L, int idx) {
    // Null exactly for the values lua_isstring refuses.
    const char* text = lua_tolstring(L, idx, nullptr);
    if (!text) warnType(L, idx, "const char*");
    return text;
}

template <>
char* fromLua<char*>(lua_State* L, int idx) {
    if (!lua_isstring(L, idx)) {
        warnType(L, idx, "char*");
        return nullptr;
    }
    return const_cast<char*>(lua_tolstring(L, idx, nullptr));
}

template <>
std::string_view fromLua<std::string_view>(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) {
        warnType(L, idx, "string");
        return {};
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, idx, &length);
    return {text, length};
}

template <>
glm::vec2 fromLua<glm::vec2>(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) {
        warnType(L, idx, "vec2");
        return glm::vec2(0.0f, 0.0f);
    }
    int t = idx > 0 || idx <= LUA_REGISTRYINDEX ? idx : lua_gettop(L) + idx + 1;
    // Plain fields first; an __index is asked only for a missing one, and protected, as
    // this may run outside any script call.
    auto field = [L, t](const char* name) {
        lua_pushstring(L, name);
        lua_rawget(L, t);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            luaQuv::getFieldSafe(L, t, name);
        }
        float v = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return v;
    };
    float x = field("x");
    float y = field("y");
    return glm::vec2(x, y);
}

template <>
LuaObjectRef fromLua<LuaObjectRef>(lua_State* L, int idx) {
    // No value is no reference (as luaL_ref answers for nil); the scan would take it for
    // whatever registry slot reads nil.
    if (lua_isnoneornil(L, idx)) return static_cast<LuaObjectRef>(LUA_REFNIL);
    lua_pushvalue(L, idx);
    // Slot 0 is the registry's free list, never a reference.
    for (int r = 1; r < gRefCount; ++r) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, r);
        if (lua_rawequal(L, -1, -2)) {
            lua_pop(L, 2);
            return static_cast<LuaObjectRef>(r);
        }
        lua_pop(L, 1);
    }
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (ref >= gRefCount) gRefCount = ref + 1;
    return static_cast<LuaObjectRef>(ref);
}

int toLua(lua_State* L, const glm::vec2& v) {
    luaQuv::getFieldSafe(L, LUA_GLOBALSINDEX, "Vec2");
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    if (luaQuv::pcallOn(L, 2, 1) != 0) {
        QUV_LOG_ERROR("Something went wrong during execution: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    return 1;
}

namespace luaQuv {

void releaseRef(lua_State* L, LuaObjectRef ref) {
    if (L) luaL_unref(L, LUA_REGISTRYINDEX, static_cast<int>(ref));
}

void pushRef(lua_State* L, LuaObjectRef ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, static_cast<int>(ref)); }

// The state is gone: every reference with it.
void resetRefs() { gRefCount = 0; }

}  // namespace luaQuv

namespace lua_detail {

long long enumFromLua(lua_State* L, int idx, const char* file, int line) {
    if (!lua_isnumber(L, idx)) {
        quv_log(elWarning, file, "fromLua", line, "function must return a number, actual return type is [%s]\n",
                lua_typename(L, lua_type(L, idx)));
        debugPrintLuaTraceback(L);
    }
    return toInt64(lua_tonumber(L, idx));
}

namespace {

// The converter's short name as its warnings give it (what is left of the return type
// dropped).
const char* converterName(const char* pretty) {
    const char* function = quv_log_detail_fn(pretty);
    return function + strspn(function, "*&");
}

// The steps object and value arguments share: the warning for a value that is not a
// userdata, then the assertion when there is no userdata at all (false then).
bool userdataArg(lua_State* L, int idx, const char* pretty, bool pointerArg) {
    int type = lua_type(L, idx);
    if (type != LUA_TUSERDATA && type != LUA_TLIGHTUSERDATA) {
        quv_log(elWarning, __FILE__, converterName(pretty), __LINE__,
                pointerArg ? "function must return a userdata [%s], index: %d\n"
                           : "function must return a userdata [%s], index '%d'\n",
                lua_typename(L, type), idx);
        debugPrintLuaTraceback(L);
    }
    if (lua_touserdata(L, idx)) return true;
    debugPrintLuaTraceback(L);
    if (pointerArg)
        QUV_ASSERT(!"LuaPtrContainer is NULL!");
    else
        QUV_ASSERT(!"LuaPtrContainer is NULL");
    return false;
}

void* refuseClass(lua_State* L, int idx, const char* pretty, const lua::ClassInfo& expected,
                  const lua::ClassInfo* actual) {
    quv_log(elWarning, __FILE__, converterName(pretty), __LINE__, "object of class %s expected, got [%s], index: %d\n",
            expected.name, actual ? actual->name : luaL_typename(L, idx), idx);
    debugPrintLuaTraceback(L);
    return nullptr;
}

}  // namespace

void* objectFromLua(lua_State* L, int idx, const lua::ClassInfo& expected, const char* pretty) {
    if (lua_isnil(L, idx) || !userdataArg(L, idx, pretty, true)) return nullptr;
    // Only a handle of the expected class or of one derived from it is taken; any other
    // userdata would be read as the wrong memory.
    const lua::ClassInfo* actual = lua::classOf(L, idx);
    if (!actual) return refuseClass(L, idx, pretty, expected, nullptr);
    auto* c = static_cast<LuaPtrContainer*>(lua_touserdata(L, idx));
    void* p = c->ptr;
    const lua::ClassInfo* k = actual;
    for (; k && k != &expected; k = k->base) p = k->toBase && p ? k->toBase(p) : p;
    if (!k) return refuseClass(L, idx, pretty, expected, actual);
    if (actual->tracked && live_object::generation(static_cast<LuaHandleContainer*>(c)->slot) !=
                               static_cast<LuaHandleContainer*>(c)->generation) {
        quv_log(elError, __FILE__, converterName(pretty), __LINE__,
                "%s object used after it was destroyed, index: %d\n", actual->name, idx);
        debugPrintLuaTraceback(L);
        return nullptr;
    }
    return p;
}

void* valueFromLua(lua_State* L, int idx, const lua::ClassInfo& expected, const char* pretty) {
    if (!userdataArg(L, idx, pretty, false)) return nullptr;
    const lua::ClassInfo* actual = lua::classOf(L, idx);
    if (actual != &expected) return refuseClass(L, idx, pretty, expected, actual);
    return static_cast<LuaPtrContainer*>(lua_touserdata(L, idx))->ptr;
}

}  // namespace lua_detail
