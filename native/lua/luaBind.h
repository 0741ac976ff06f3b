#pragma once
// The argument vocabulary and wrappers every script binding uses, so that a binding
// is one line per method:
//
//   static void describeSprite(LuaMethodTable& t) {
//       t.add("setLayer", lua::method<Sprite, &Sprite::setLayer>);
//       t.add("getSize",  lua::method<Sprite, &Sprite::getSize>);
//   }
//   QUV_LUA_CLASS(Sprite, "Sprite", void, describeSprite)
//   ...
//   lua::addClass<Sprite>();
//   lua::addFunction<"sprite_create", &spriteCreate>();
//   lua::addConstants<"Sprite", kSpriteFlags>();
//
// Vocabulary (the policy for wrong arguments lives here and in luaQuvPrivate.cpp):
//   checkSelf<C>  argument 1: the class table gives null, anything but a live handle of
//                 exactly class C raises the Lua argument error.
//   opt<T>        any other argument: a wrong type is a warning with the call stack and
//                 the fallback value (0, false, null, (0, 0)).
//   to<T>         the same conversion without a warning; never raises.
//   is<T>         the type test alone.
//   push          results: numbers, booleans, texts (null -> nil), vec2, objects by
//                 pointer (null -> nil), values by copy.
//
// A method is a member function of C (or of a base of C), or a free function whose first
// parameter is C& / C* (C* also receives null for a call on the class table), or a free
// function without self (a class-level helper). A raw lua_CFunction is used as it is.

#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lua/luaQuv.h"
#include "lua/luaQuvConvert.h"
#include "lua/luaQuvRegistrator.h"

namespace lua {

// ---- type classification -----------------------------------------------------------

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
constexpr bool isObjectPointer =
    std::is_pointer_v<T> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
constexpr bool isText = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <class T>
constexpr bool isValueClass = std::is_class_v<T> && !std::is_same_v<T, glm::vec2>;

// ---- reading -----------------------------------------------------------------------

// Reads argument `idx` as T with the conversion policy of the layer.
template <class T>
Plain<T> opt(lua_State* L, int idx) {
    using V = Plain<T>;
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, unsigned> ||
                  std::is_same_v<V, short> || std::is_same_v<V, unsigned short> ||
                  std::is_same_v<V, uint64_t> || std::is_same_v<V, float> || std::is_same_v<V, double> ||
                  isText<V> || std::is_same_v<V, glm::vec2> || std::is_same_v<V, LuaObjectRef>) {
        return fromLua<V>(L, idx);
    } else if constexpr (std::is_enum_v<V>) {
        return fromLuaEnum<V>(L, idx);
    } else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4) {
        if constexpr (std::is_signed_v<V>) return static_cast<V>(fromLua<int>(L, idx));
        else return static_cast<V>(fromLua<unsigned>(L, idx));
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<V>(fromLua<uint64_t>(L, idx));
    } else if constexpr (isObjectPointer<V>) {
        return FromLuaHelper<1, V>::fromLua(L, idx);
    } else if constexpr (isValueClass<V>) {
        return FromLuaHelper<0, V>::fromLua(L, idx);
    } else {
        static_assert(sizeof(V) == 0, "no script converter for this type");
    }
}

// True when argument `idx` converts to T without a warning.
template <class T>
bool is(lua_State* L, int idx) {
    using V = Plain<T>;
    if constexpr (std::is_same_v<V, bool>) return lua_type(L, idx) == LUA_TBOOLEAN;
    else if constexpr (std::is_same_v<V, LuaObjectRef>) return !lua_isnone(L, idx);
    else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) return lua_isnumber(L, idx) != 0;
    else if constexpr (isText<V>) return lua_isstring(L, idx) != 0;
    else if constexpr (std::is_same_v<V, glm::vec2>) return lua_istable(L, idx);
    else if constexpr (isObjectPointer<V>) {
        const ClassInfo* c = classOf(L, idx);
        const ClassInfo& want = classInfo<std::remove_cv_t<std::remove_pointer_t<V>>>();
        for (; c; c = c->base)
            if (c == &want) return true;
        return lua_isnil(L, idx);
    } else return classOf(L, idx) == &classInfo<V>();
}

// The conversion of `opt` without a warning: T{} for a value of another type.
template <class T>
Plain<T> to(lua_State* L, int idx) {
    return is<T>(L, idx) ? opt<T>(L, idx) : Plain<T>{};
}

// ---- pushing -----------------------------------------------------------------------

namespace detail {
void pushContainerMetatable(lua_State* L, const ClassInfo& info);
}

template <class T>
void pushObject(lua_State* L, T* p) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    using C = std::remove_cv_t<T>;
    void* raw = const_cast<C*>(p);
    if constexpr (std::is_base_of_v<LiveObject, C>) {
        uint32_t slot = p->liveSlot();
        new (lua_newuserdata(L, sizeof(LuaHandleContainer))) LuaHandleContainer(raw, slot, live_object::generation(slot));
    } else {
        new (lua_newuserdata(L, sizeof(LuaPtrContainer))) LuaPtrContainer(raw);
    }
    detail::pushContainerMetatable(L, classInfo<C>());
}

template <class T>
void pushValue(lua_State* L, const T& v) {
    static_assert(alignof(T) <= alignof(double) || alignof(T) <= alignof(void*), "value too strictly aligned");
    // A copy of a class that scripts hold by handle would be a second, unowned object.
    if (!QUV_CHECK(classInfo<T>().valueType)) {
        lua_pushnil(L);
        return;
    }
    new (lua_newuserdata(L, sizeof(LuaValueTypeContainer<T>))) LuaValueTypeContainer<T>(v);
    detail::pushContainerMetatable(L, classInfo<T>());
}

template <class T>
void push(lua_State* L, const T& v) {
    using V = Plain<T>;
    if constexpr (std::is_array_v<V>) push(L, static_cast<const char*>(v));  // a string literal
    else if constexpr (std::is_same_v<V, LuaObjectRef>) luaQuv::pushRef(L, v);  // the value, not the key
    else if constexpr (std::is_same_v<V, bool>) lua_pushboolean(L, v ? 1 : 0);
    else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) lua_pushnumber(L, static_cast<lua_Number>(v));
    else if constexpr (isText<V>) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) lua_pushnil(L);
    else if constexpr (std::is_same_v<V, glm::vec2>) toLua(L, v);
    else if constexpr (isObjectPointer<V>) pushObject(L, v);
    else if constexpr (isValueClass<V>) pushValue(L, v);
    else static_assert(sizeof(V) == 0, "no script converter for this type");
}

// ---- self --------------------------------------------------------------------------

namespace detail {
// Argument-1 check: null for a table; raises the Lua argument error for anything but a
// live handle carrying exactly `info`'s metatable.
void* checkSelf(lua_State* L, const ClassInfo& info);
// Logs a method that needs its object called on the class table.
int noSelf(lua_State* L, const ClassInfo& info);
}  // namespace detail

template <class C>
C* checkSelf(lua_State* L) {
    return static_cast<C*>(detail::checkSelf(L, classInfo<C>()));
}

// ---- wrappers ----------------------------------------------------------------------

namespace detail {

template <class F>
struct Sig;
template <class R, class K, class... A>
struct Sig<R (K::*)(A...)> {
    using Ret = R;
    using Class = K;
    using Args = std::tuple<A...>;
    static constexpr bool member = true;
};
template <class R, class K, class... A>
struct Sig<R (K::*)(A...) const> : Sig<R (K::*)(A...)> {};
template <class R, class K, class... A>
struct Sig<R (K::*)(A...) noexcept> : Sig<R (K::*)(A...)> {};
template <class R, class K, class... A>
struct Sig<R (K::*)(A...) const noexcept> : Sig<R (K::*)(A...)> {};
template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool member = false;
};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};

template <class C, class First>
constexpr bool isSelfParam = std::is_same_v<std::remove_cv_t<std::remove_reference_t<First>>, C> ||
                             (std::is_pointer_v<First> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<First>>, C>);

// True when the first parameter of a free function is the object (C& or C*).
template <class C, class Args>
struct TakesSelf : std::false_type {};
template <class C, class First, class... Rest>
struct TakesSelf<C, std::tuple<First, Rest...>> : std::bool_constant<isSelfParam<C, First>> {};

// Reads the arguments from `first` on (in order), calls `call` with them and pushes the
// result. Gives the number pushed; `voidResults` is returned for a call without a value.
template <class Args, int voidResults, class Call, size_t... I>
int invoke(lua_State* L, int first, Call&& call, std::index_sequence<I...>) {
    std::tuple<Plain<std::tuple_element_t<I, Args>>...> args{opt<std::tuple_element_t<I, Args>>(L, first + int(I))...};
    using R = decltype(call(std::get<I>(args)...));
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(args)...);
        return voidResults;
    } else if constexpr (std::is_lvalue_reference_v<R> && isValueClass<Plain<R>>) {
        // A reference to an engine object becomes a handle; to a value class, a copy.
        R r = call(std::get<I>(args)...);
        if (classInfo<Plain<R>>().valueType) pushValue(L, r);
        else pushObject(L, &r);
        return 1;
    } else {
        push(L, call(std::get<I>(args)...));
        return 1;
    }
}

template <class Tuple>
struct DropFirst;
template <class H, class... T>
struct DropFirst<std::tuple<H, T...>> {
    using type = std::tuple<T...>;
};

}  // namespace detail

// Method of class C. See the header comment for the forms of F.
template <class C, auto F>
int method(lua_State* L) {
    using FT = decltype(F);
    if constexpr (std::is_same_v<FT, lua_CFunction>) {
        return F(L);
    } else {
        using S = detail::Sig<FT>;
        using Args = typename S::Args;
        C* self = checkSelf<C>(L);
        if constexpr (S::member) {
            static_assert(std::is_base_of_v<typename S::Class, C>, "member of an unrelated class");
            if (!self) return detail::noSelf(L, classInfo<C>());
            return detail::invoke<Args, 0>(
                L, 2, [self](auto&&... a) -> decltype(auto) { return (self->*F)(a...); },
                std::make_index_sequence<std::tuple_size_v<Args>>{});
        } else if constexpr (detail::TakesSelf<C, Args>::value) {
            using First = std::tuple_element_t<0, Args>;
            using Rest = typename detail::DropFirst<Args>::type;
            if constexpr (std::is_reference_v<First>) {
                if (!self) return detail::noSelf(L, classInfo<C>());
                return detail::invoke<Rest, 0>(
                    L, 2, [self](auto&&... a) -> decltype(auto) { return F(*self, a...); },
                    std::make_index_sequence<std::tuple_size_v<Rest>>{});
            } else {
                return detail::invoke<Rest, 0>(
                    L, 2, [self](auto&&... a) -> decltype(auto) { return F(self, a...); },
                    std::make_index_sequence<std::tuple_size_v<Rest>>{});
            }
        } else {
            (void)self;
            return detail::invoke<Args, 0>(
                L, 2, [](auto&&... a) -> decltype(auto) { return F(a...); },
                std::make_index_sequence<std::tuple_size_v<Args>>{});
        }
    }
}

// Global function: arguments from 1. One without a value of its own still returns one
// result (the value on top: its last argument), as the scripts have always seen.
template <auto F>
int function(lua_State* L) {
    using FT = decltype(F);
    if constexpr (std::is_same_v<FT, lua_CFunction>) {
        return F(L);
    } else {
        using Args = typename detail::Sig<FT>::Args;
        return detail::invoke<Args, 1>(
            L, 1, [](auto&&... a) -> decltype(auto) { return F(a...); },
            std::make_index_sequence<std::tuple_size_v<Args>>{});
    }
}

// "__gc" of class C: releases the container (the object itself is not the script's).
template <class C>
int gc(lua_State* L) {
    if (lua_istable(L, 1)) return 0;
    auto* c = static_cast<LuaPtrContainer*>(luaL_checkudata(L, 1, classInfo<C>().metatableName));
    if (lua_objlen(L, 1) >= sizeof(LuaPtrContainer)) c->release();
    return 0;
}

// ---- registration ------------------------------------------------------------------

// A string usable as a template argument: lua::addFunction<"name", F>().
template <size_t N>
struct Name {
    char s[N];
    constexpr Name(const char (&v)[N]) {
        for (size_t i = 0; i < N; ++i) s[i] = v[i];
    }
};

struct Constant {
    const char* name;
    lua_Number value;
};

// One row of a constant table named like its enumerator, so that an X-macro list of an
// enumeration can make the C++ enumeration and its script table from one place.
#define QUV_LUA_CONSTANT(e) ::lua::Constant{#e, static_cast<lua_Number>(e)}

namespace detail {
void registerClass(const ClassInfo& info, lua_CFunction gcFunction);
void setGlobalFunction(const char* name, lua_CFunction f);
void setConstant(const char* group, const char* name, lua_Number value);

template <class C>
void registerClassOf() {
    registerClass(classInfo<C>(), &gc<C>);
}
template <Name N, lua_CFunction F>
void registerFunction() {
    setGlobalFunction(N.s, F);
}
template <Name G, Name K, long long V>
void registerConstant() {
    setConstant(G.s, K.s, static_cast<lua_Number>(V));
}
template <Name G, const auto& Table, size_t I>
void registerConstantAt() {
    setConstant(G.s, Table[I].name, Table[I].value);
}
}  // namespace detail

// Adds class C to "classes": its metatable "luaL_<name>" holding every method of its
// table and "__gc", its own "__index", stored as the global <name>.
template <class C>
void addClass() {
    Registrator::getClasses().add(&detail::registerClassOf<C>);
}

// Adds a global function to "funcs" (F: a lua_CFunction or any function `function` wraps).
template <Name N, auto F>
void addFunction() {
    Registrator::getFuncs().add(&detail::registerFunction<N, &function<F>>);
}

// Adds one constant to "enums": field K of the global table G (made when G is nil).
// The group "_G" makes a plain global.
template <Name G, Name K, long long V>
void addConstant() {
    Registrator::getEnums().add(&detail::registerConstant<G, K, V>);
}

// Adds one "enums" entry per row of a static table of constants, all in group G.
template <Name G, const auto& Table>
void addConstants() {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (Registrator::getEnums().add(&detail::registerConstantAt<G, Table, I>), ...);
    }(std::make_index_sequence<std::size(Table)>{});
}

// Checks that a scope leaves the stack as it promised (an assertion otherwise).
class StackGuard {
public:
    explicit StackGuard(lua_State* L, int expectedChange = 0)
        : mL(L), mTop(lua_gettop(L)), mChange(expectedChange), mUnwinding(std::uncaught_exceptions()) {}
    // A script error unwinding through the scope is not a stack fault.
    ~StackGuard() {
        if (std::uncaught_exceptions() == mUnwinding) QUV_ASSERT(lua_gettop(mL) == mTop + mChange);
    }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* mL;
    int mTop;
    int mChange;
    int mUnwinding;
};

}  // namespace lua
