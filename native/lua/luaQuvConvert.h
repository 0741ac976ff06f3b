#pragma once
// Lua -> native converters. They never raise a script error: a value of the wrong type
// is logged as a warning with the script call stack and converted the way Lua itself
// would (0, false, null, (0, 0)).

#include <cstdint>
#include <glm/vec2.hpp>
#include <lua.hpp>
#include <string_view>
#include <type_traits>

#include "core/prerequisites.h"
#include "lua/luaQuvRegistrator.h"

// A key of the Lua registry under which native code keeps a script value.
enum class LuaObjectRef : int32_t { none = LUA_NOREF };

template <class T>
T fromLua(lua_State* L, int idx);

template <> int fromLua<int>(lua_State* L, int idx);
template <> unsigned fromLua<unsigned>(lua_State* L, int idx);
template <> short fromLua<short>(lua_State* L, int idx);
template <> unsigned short fromLua<unsigned short>(lua_State* L, int idx);
template <> uint64_t fromLua<uint64_t>(lua_State* L, int idx);
template <> float fromLua<float>(lua_State* L, int idx);
template <> double fromLua<double>(lua_State* L, int idx);
template <> bool fromLua<bool>(lua_State* L, int idx);
template <> const char* fromLua<const char*>(lua_State* L, int idx);
template <> char* fromLua<char*>(lua_State* L, int idx);
// Only a string: a number is not turned into one. Anything else is the warning and an
// empty view whose data is null.
template <>
std::string_view fromLua<std::string_view>(lua_State* L, int idx);
template <> glm::vec2 fromLua<glm::vec2>(lua_State* L, int idx);
// The same value always gets the same reference while it holds one.
template <> LuaObjectRef fromLua<LuaObjectRef>(lua_State* L, int idx);

// Pushes the script vec2 built by the global "Vec2"; nil when that fails. Gives 1.
int toLua(lua_State* L, const glm::vec2& v);

// Logs the script call stack of L as a warning.
void debugPrintLuaTraceback(lua_State* L);

namespace luaQuv {
// Releases a reference from fromLua<LuaObjectRef> (the number may be handed out again).
void releaseRef(lua_State* L, LuaObjectRef ref);
// Pushes the value held under a reference.
void pushRef(lua_State* L, LuaObjectRef ref);
}  // namespace luaQuv

namespace lua_detail {
// Number of an enumeration argument ("function must return a number" on another type).
long long enumFromLua(lua_State* L, int idx, const char* file, int line);
// Object argument: null for nil; a warning and null for anything that is not a live
// handle of `expected` or of a class derived from it. `pretty` is the converter's
// __PRETTY_FUNCTION__, shortened only when a warning names it (every spawn passes here).
void* objectFromLua(lua_State* L, int idx, const lua::ClassInfo& expected, const char* pretty);
// Value argument: the value container's pointer, or null after the warning.
void* valueFromLua(lua_State* L, int idx, const lua::ClassInfo& expected, const char* pretty);
}  // namespace lua_detail

namespace lua {
// Where an enumeration's converter is declared: its warnings name that place.
// QUV_LUA_ENUM(E) in the enumeration's binding header sets it.
template <class E>
struct EnumSource {
    static constexpr const char* file = __FILE__;
    static constexpr int line = __LINE__;
};
}  // namespace lua

#define QUV_LUA_ENUM(E)                                \
    template <>                                        \
    struct lua::EnumSource<E> {                        \
        static constexpr const char* file = __FILE__;  \
        static constexpr int line = __LINE__;          \
    }

// Enumeration argument: any number is taken as the value, with no range test. Bound
// enumerations have a fixed underlying type, so that every such value is valid.
template <class E>
    requires std::is_enum_v<E>
E fromLuaEnum(lua_State* L, int idx) {
    return static_cast<E>(lua_detail::enumFromLua(L, idx, lua::EnumSource<E>::file, lua::EnumSource<E>::line));
}

// Object and value arguments. <1, T*>: pointers to bound objects; <0, T>: copies of values.
template <int IsPointer, class T>
struct FromLuaHelper;

template <class T>
struct FromLuaHelper<1, T*> {
    static T* fromLua(lua_State* L, int idx) {
        return static_cast<T*>(
            lua_detail::objectFromLua(L, idx, lua::classInfo<std::remove_cv_t<T>>(), __PRETTY_FUNCTION__));
    }
};

template <class T>
struct FromLuaHelper<0, T> {
    static T fromLua(lua_State* L, int idx) {
        void* p = lua_detail::valueFromLua(L, idx, lua::classInfo<T>(), __PRETTY_FUNCTION__);
        return p ? *static_cast<T*>(p) : T{};
    }
};
