#pragma once
// The argument vocabulary and wrappers every script binding uses, so that a binding
// is one line per method:
//
//   static void describeSprite(LuaMethodTable& t) {
//       t.add("getLayer",    lua::method<Sprite, &Sprite::getLayer>);
//       t.add("setLayer",    lua::method<Sprite, lua::as<void(short), &Sprite::setLayer>>);
//       t.add("getPosition", lua::method<Sprite, lua::vec2Getter<&Sprite::getPosition>>);
//   }
//   QUV_LUA_CLASS(Sprite, "Sprite", void, describeSprite)
//   QUV_LUA_CLASS(AnimSprite, "AnimSprite", Sprite, describeAnimSprite)  // + Sprite's methods
//   ...
//   lua::addClass<Sprite>();
//   lua::addFunction<"sprite_create", &spriteCreate>();
//   lua::addConstants<"Sprite", kSpriteFlags>();
//   lua::addClasses<Sprite, AnimSprite>();                      // several, in this order
//
// Vocabulary (the policy for wrong arguments lives here and in luaQuvPrivate.cpp):
//   checkSelf<C>  argument 1: the class table gives null; a live handle of C or of a class
//                 derived from it gives the object as a C*; anything else raises the Lua
//                 argument error.
//   opt<T>        any other argument: a wrong type is a warning with the call stack and
//                 the fallback value (0, false, null, (0, 0)). A std::string_view takes
//                 a script string only (a number is the warning too) and falls back to
//                 an empty view whose data is null.
//   to<T>         the same conversion without a warning; never raises.
//   is<T>         the type test alone.
//   push          results: numbers, booleans, texts (null -> nil; std::string and
//                 std::string_view by their length), vec2 (and the types declared
//                 QUV_LUA_VEC2_LIKE), objects by pointer (null -> nil), values by copy,
//                 numeric handles.
//
// A method is a member function of C (or of a base of C), or a free function whose first
// parameter is C& / C* (or a base of C; both need an object: a call on the class table
// is logged), or a free function without self (a class-level helper). A raw
// lua_CFunction is used as it is. The members that do not fit as they are get fitted by
// the helpers below: `as` (read the arguments as other types), `overload` / `xy` /
// `nonConst` (pick one of several overloads), `vec2Getter`, `vec2Setter`, `axisSetter`,
// `elementGetter` (X/Y pairs and arrays) and `classFunction` (a class-level function
// that takes an object of the class as argument). The recurring adapter shapes are
// helpers too, so that no binding writes a function for them:
//   forward<&C::getPart, &Part::f>    a member of a part of the object, same arguments
//   follow<&C::getPart, ...>(object)  the object at the end of a path of getters, or null
//   bound<&C::f, V...>                f with its first arguments fixed
//   withLast<&f, V...>                a function without object, last arguments fixed
//   unread<&f, At, T>                 f with a script argument it does not take, read and dropped
//   field<&C::m>                      one data member
//   fieldOf<&C::find, &E::m, Fb>      a member of the element find(i) gives (null: Fb)
//   foundField<&find, &E::m, Fb>      the same for a function without object
//   addressOf<&C::getPart>            a reference handed out as an object handle
//   onFound<&find, &T::f, Fb>         a helper class's method on the object find(...) gives
//   onPart<&C::getPart, &Part::f, Fb> a member of a part the object may lack (null: Fb)
//   guarded<C, F, Fb>                 a method that first asks C's SelfRule about self
//   selfAs<C, Base>                   the object itself, as a handle of its base

#include <cstddef>
#include <cstdint>
#include <exception>
#include <glm/vec2.hpp>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lua/luaQuv.h"
#include "lua/luaQuvConvert.h"
#include "lua/luaQuvRegistrator.h"

namespace lua {

// ---- type classification -----------------------------------------------------------

// The value given by a method that cannot run: the result type's zero unless given.
struct DefaultFallback {};

template <class T>
using Plain = std::remove_cvref_t<T>;

// An opaque engine type that scripts hold as a number (its address; 0 for none), for
// handles the engine checks itself. QUV_LUA_NUMERIC_HANDLE(T) declares one.
template <class T>
struct NumericHandle : std::false_type {};

#define QUV_LUA_NUMERIC_HANDLE(T) \
    template <>                   \
    struct lua::NumericHandle<T> : std::true_type {}

template <class T>
constexpr bool isNumericHandle =
    std::is_pointer_v<T> && NumericHandle<std::remove_cv_t<std::remove_pointer_t<T>>>::value;

template <class T>
constexpr bool isObjectPointer = std::is_pointer_v<T> &&
                                 std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>> && !isNumericHandle<T>;

template <class T>
constexpr bool isText = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

// A text with its length: a strict argument (std::string_view) or a result.
template <class T>
constexpr bool isSizedText = std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>;

// A value type of the program that scripts see as a Vec2: a struct of float x and y,
// read, checked and pushed exactly as glm::vec2 (a table; a wrong argument is the same
// warning and (0, 0)). QUV_LUA_VEC2_LIKE(T) declares one.
template <class T>
struct Vec2Like : std::false_type {};

#define QUV_LUA_VEC2_LIKE(T)                                                                          \
    template <>                                                                                       \
    struct lua::Vec2Like<T> : std::true_type {                                                        \
        static_assert(std::is_same_v<decltype(T::x), float> && std::is_same_v<decltype(T::y), float>, \
                      "a Vec2 of the scripts has float x and y");                                     \
    }

template <class T>
constexpr bool isVec2 = std::is_same_v<T, glm::vec2> || Vec2Like<T>::value;

template <class T>
constexpr bool isValueClass = std::is_class_v<T> && !isVec2<T> && !isSizedText<T>;

// ---- reading -----------------------------------------------------------------------

// Reads argument `idx` as T with the conversion policy of the layer.
template <class T>
Plain<T> opt(lua_State* L, int idx) {
    using V = Plain<T>;
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, unsigned> ||
                  std::is_same_v<V, short> || std::is_same_v<V, unsigned short> || std::is_same_v<V, uint64_t> ||
                  std::is_same_v<V, float> || std::is_same_v<V, double> || isText<V> ||
                  std::is_same_v<V, std::string_view> || std::is_same_v<V, glm::vec2> ||
                  std::is_same_v<V, LuaObjectRef>) {
        return fromLua<V>(L, idx);
    } else if constexpr (Vec2Like<V>::value) {
        const glm::vec2 v = fromLua<glm::vec2>(L, idx);
        return V{v.x, v.y};
    } else if constexpr (std::is_enum_v<V>) {
        return fromLuaEnum<V>(L, idx);
    } else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4) {
        if constexpr (std::is_signed_v<V>) return static_cast<V>(fromLua<int>(L, idx));
        else return static_cast<V>(fromLua<unsigned>(L, idx));
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<V>(fromLua<uint64_t>(L, idx));
    } else if constexpr (isNumericHandle<V>) {
        return reinterpret_cast<V>(static_cast<uintptr_t>(fromLua<uint64_t>(L, idx)));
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
    else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V> || isNumericHandle<V>)
        return lua_isnumber(L, idx) != 0;
    else if constexpr (isText<V>) return lua_isstring(L, idx) != 0;
    else if constexpr (std::is_same_v<V, std::string_view>)
        return lua_type(L, idx) == LUA_TSTRING;
    else if constexpr (isVec2<V>)
        return lua_istable(L, idx);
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

// A text result that mostly stays the same from call to call (a name, a catalogue entry).
// It is pushed from a cache of the state's strings kept by the text's address, its content
// compared, which spares Lua hashing and looking it up again; null pushes nil.
struct StableText {
    const char* text = nullptr;
    StableText() = default;
    StableText(const char* t) : text(t) {}
};
void push(lua_State* L, const StableText& t);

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
    } else if constexpr (isSizedText<V>)
        lua_pushlstring(L, v.data(), v.size());
    else if constexpr (std::is_same_v<V, std::nullptr_t>)
        lua_pushnil(L);
    else if constexpr (isVec2<V>)
        toLua(L, glm::vec2(v.x, v.y));
    else if constexpr (isNumericHandle<V>)
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v))));
    else if constexpr (isObjectPointer<V>) pushObject(L, v);
    else if constexpr (isValueClass<V>) pushValue(L, v);
    else static_assert(sizeof(V) == 0, "no script converter for this type");
}

// ---- self --------------------------------------------------------------------------

namespace detail {
// Argument-1 check: null for a table; the object as a pointer of `info`'s class for a
// live handle of that class or of one derived from it; raises the Lua argument error
// for anything else.
void* checkSelf(lua_State* L, const ClassInfo& info);
// Logs a method that needs its object called on the class table.
int noSelf(lua_State* L, const ClassInfo& info);
}  // namespace detail

namespace detail {
// The common case of a method call without asking Lua for the metatable: argument 1 is a
// live handle that this layer stamped, of `info`'s class or of one derived from it. Gives
// the object (as `info`'s class) in `out`; false leaves everything else, the errors
// included, to the full check.
inline bool stampedSelf(lua_State* L, const ClassInfo& info, void*& out) {
    auto* c = static_cast<const LuaPtrContainer*>(lua_touserdata(L, 1));
    if (!c) return false;
    // A light userdata has no length, so nothing behind its address is read.
    const size_t length = lua_objlen(L, 1);
    if (length < sizeof(LuaPtrContainer)) return false;
    const ClassInfo* actual = c->stampedClass();
    if (!actual || length < actual->containerSize) return false;
    if (actual->tracked) {
        auto* h = static_cast<const LuaHandleContainer*>(c);
        if (!live_object::isLive(h->slot, h->generation)) return false;
    }
    void* p = c->ptr;
    for (const ClassInfo* k = actual; k != &info; k = k->base) {
        if (!k->base) return false;
        p = p ? k->toBase(p) : p;
    }
    out = p;
    return true;
}
}  // namespace detail

template <class C>
C* checkSelf(lua_State* L) {
    const ClassInfo& info = classInfo<C>();
    void* p = nullptr;
    if (detail::stampedSelf(L, info, p)) return static_cast<C*>(p);
    return static_cast<C*>(detail::checkSelf(L, info));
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

// A parameter that takes the object: a reference or pointer to C or to a base of C.
template <class C, class First>
constexpr bool isSelfParam() {
    if constexpr (std::is_reference_v<First> || std::is_pointer_v<First>) {
        using P = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<First>>>;
        return std::is_class_v<P> && std::is_base_of_v<P, C>;
    } else {
        return false;
    }
}

// True when the first parameter of a free function is the object.
template <class C, class Args>
struct TakesSelf : std::false_type {};
template <class C, class First, class... Rest>
struct TakesSelf<C, std::tuple<First, Rest...>> : std::bool_constant<isSelfParam<C, First>()> {};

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

template <class Args, int voidResults, class Call>
int invokeAll(lua_State* L, int first, Call&& call) {
    return invoke<Args, voidResults>(L, first, static_cast<Call&&>(call),
                                     std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <class Tuple>
struct DropFirst;
template <class H, class... T>
struct DropFirst<std::tuple<H, T...>> {
    using type = std::tuple<T...>;
};

template <auto F>
struct ClassFunction {
    static constexpr auto fn = F;
};
template <class T>
struct IsClassFunction : std::false_type {};
template <auto F>
struct IsClassFunction<ClassFunction<F>> : std::true_type {};

template <class C, auto F>
int methodCall(lua_State* L) {
    using FT = std::remove_cv_t<decltype(F)>;
    if constexpr (std::is_same_v<FT, lua_CFunction>) {
        return F(L);
    } else if constexpr (IsClassFunction<FT>::value) {
        (void)lua::checkSelf<C>(L);
        constexpr auto G = FT::fn;
        using S = Sig<std::remove_cv_t<decltype(G)>>;
        if constexpr (S::member) {
            // The object is the first script argument; without one there is nothing to do.
            auto* object = opt<typename S::Class*>(L, 2);
            if (!object) return 0;
            return invokeAll<typename S::Args, 0>(L, 3,
                                                  [object](auto&&... a) -> decltype(auto) { return (object->*G)(a...); });
        } else {
            return invokeAll<typename S::Args, 0>(L, 2, [](auto&&... a) -> decltype(auto) { return G(a...); });
        }
    } else {
        using S = Sig<FT>;
        using Args = typename S::Args;
        C* self = lua::checkSelf<C>(L);
        if constexpr (S::member) {
            static_assert(std::is_base_of_v<typename S::Class, C>, "member of an unrelated class");
            if (!self) return noSelf(L, classInfo<C>());
            return invokeAll<Args, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return (self->*F)(a...); });
        } else if constexpr (TakesSelf<C, Args>::value) {
            if (!self) return noSelf(L, classInfo<C>());
            using Rest = typename DropFirst<Args>::type;
            if constexpr (std::is_reference_v<std::tuple_element_t<0, Args>>)
                return invokeAll<Rest, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return F(*self, a...); });
            else
                return invokeAll<Rest, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return F(self, a...); });
        } else {
            (void)self;
            return invokeAll<Args, 0>(L, 2, [](auto&&... a) -> decltype(auto) { return F(a...); });
        }
    }
}

// Script arguments a method reads after self; -1 for a raw lua_CFunction.
template <class C, auto F>
constexpr int arityOf() {
    using FT = std::remove_cv_t<decltype(F)>;
    if constexpr (std::is_same_v<FT, lua_CFunction>) {
        return -1;
    } else if constexpr (IsClassFunction<FT>::value) {
        using S = Sig<std::remove_cv_t<decltype(FT::fn)>>;
        return int(std::tuple_size_v<typename S::Args>) + (S::member ? 1 : 0);
    } else {
        using S = Sig<FT>;
        constexpr int n = int(std::tuple_size_v<typename S::Args>);
        if constexpr (!S::member && TakesSelf<C, typename S::Args>::value) return n - 1;
        else return n;
    }
}

}  // namespace detail

// Method of class C. See the header comment for the forms of F.
template <class C, auto F>
inline constexpr Method method{&detail::methodCall<C, F>, detail::arityOf<C, F>()};

// ---- a class's own rule for a usable object ----

// A class whose objects scripts may use only while the model still holds them states
// the rule once, beside its binding:
//   template <> struct lua::SelfRule<AttackInfo> {
//       static constexpr bool onClassTable = false;  // true: the rule judges a null self too
//       static bool usable(lua_State* L, const AttackInfo* self);  // logs why it refuses
//   };
// and its rows use lua::guarded<AttackInfo, F, Fallback>.
template <class C>
struct SelfRule;

namespace detail {
template <auto Fallback, class R>
int pushFallback(lua_State* L) {
    if constexpr (std::is_void_v<R>) {
        return 0;
    } else if constexpr (std::is_same_v<std::remove_cv_t<decltype(Fallback)>, DefaultFallback>) {
        push(L, Plain<R>{});
        return 1;
    } else {
        push(L, Fallback);
        return 1;
    }
}

// A function whose parameters start with the Lua state, before the object.
template <class Args>
struct TakesState : std::false_type {};
template <class... Rest>
struct TakesState<std::tuple<lua_State*, Rest...>> : std::true_type {};

template <auto F>
constexpr int guardedArity() {
    using S = Sig<std::remove_cv_t<decltype(F)>>;
    constexpr int n = int(std::tuple_size_v<typename S::Args>);
    if constexpr (S::member)
        return n;
    else
        return n - 1 - (TakesState<typename S::Args>::value ? 1 : 0);
}

template <class C, auto F, auto Fallback>
int guardedCall(lua_State* L) {
    using S = Sig<std::remove_cv_t<decltype(F)>>;
    using Args = typename S::Args;
    C* self = lua::checkSelf<C>(L);
    if constexpr (!SelfRule<C>::onClassTable)
        if (!self) return noSelf(L, classInfo<C>());
    if (!SelfRule<C>::usable(L, self)) return pushFallback<Fallback, typename S::Ret>(L);
    if constexpr (S::member) {
        return invokeAll<Args, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return (self->*F)(a...); });
    } else if constexpr (TakesState<Args>::value) {
        using Rest = typename DropFirst<typename DropFirst<Args>::type>::type;
        return invokeAll<Rest, 0>(L, 2, [L, self](auto&&... a) -> decltype(auto) { return F(L, *self, a...); });
    } else {
        using Rest = typename DropFirst<Args>::type;
        return invokeAll<Rest, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return F(*self, a...); });
    }
}
}  // namespace detail

// A method of C that runs only on an object C's SelfRule finds usable; otherwise the
// rule has logged why and Fallback is the result. F is a member of C, a function taking
// the object first, or one taking the Lua state and then the object.
template <class C, auto F, auto Fallback = DefaultFallback{}>
inline constexpr Method guarded{&detail::guardedCall<C, F, Fallback>, detail::guardedArity<F>()};

// Global function: arguments from 1. One without a value of its own still returns one
// result (the value on top: its last argument), as the scripts have always seen.
template <auto F>
int function(lua_State* L) {
    using FT = decltype(F);
    if constexpr (std::is_same_v<FT, lua_CFunction>) {
        return F(L);
    } else {
        using Args = typename detail::Sig<FT>::Args;
        return detail::invokeAll<Args, 1>(L, 1, [](auto&&... a) -> decltype(auto) { return F(a...); });
    }
}

// ---- fitting members that do not fit as they are --------------------------------------

namespace detail {

template <class S, auto F, bool Member = Sig<decltype(F)>::member>
struct As;
template <class R, class... A, auto F>
struct As<R(A...), F, true> {
    static R call(typename Sig<decltype(F)>::Class& self, A... a) {
        if constexpr (std::is_void_v<R>) (self.*F)(a...);
        else return static_cast<R>((self.*F)(a...));
    }
};
template <class R, class... A, auto F>
struct As<R(A...), F, false> {
    static R call(A... a) {
        if constexpr (std::is_void_v<R>) F(a...);
        else return static_cast<R>(F(a...));
    }
};

template <class... A>
struct OverloadOf {
    template <class R, class K>
    constexpr auto operator()(R (K::*f)(A...)) const {
        return f;
    }
    template <class R, class K>
    constexpr auto operator()(R (K::*f)(A...) const) const {
        return f;
    }
    template <class R>
    constexpr auto operator()(R (*f)(A...)) const {
        return f;
    }
};

// Only the non-const member: the one of a const / non-const pair that hands out a
// mutable object.
template <class... A>
struct NonConstOf {
    template <class R, class K>
    constexpr auto operator()(R (K::*f)(A...)) const {
        return f;
    }
};

template <auto... F>
struct Vec2Get;
// One getter giving both values: a `const float*`, an array of two, a vec2.
template <auto Get>
struct Vec2Get<Get> {
    static glm::vec2 call(typename Sig<decltype(Get)>::Class& self) {
        const auto& v = (self.*Get)();
        return glm::vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
    }
};
template <auto GetX, auto GetY>
struct Vec2Get<GetX, GetY> {
    static glm::vec2 call(typename Sig<decltype(GetX)>::Class& self) {
        return glm::vec2(static_cast<float>((self.*GetX)()), static_cast<float>((self.*GetY)()));
    }
};

template <auto... F>
struct Vec2Set;
// One setter taking (x, y); its result is the script's.
template <auto Set>
struct Vec2Set<Set> {
    static typename Sig<decltype(Set)>::Ret call(typename Sig<decltype(Set)>::Class& self, glm::vec2 v) {
        return (self.*Set)(v.x, v.y);
    }
};
template <auto SetX, auto SetY>
struct Vec2Set<SetX, SetY> {
    static void call(typename Sig<decltype(SetX)>::Class& self, glm::vec2 v) {
        (self.*SetX)(v.x);
        (self.*SetY)(v.y);
    }
};

template <int Axis, auto Get, auto Set>
struct AxisSet {
    static_assert(Axis == 0 || Axis == 1, "axis 0 is X, 1 is Y");
    static typename Sig<decltype(Set)>::Ret call(typename Sig<decltype(Set)>::Class& self, float value) {
        const auto& now = (self.*Get)();
        const float x = Axis == 0 ? value : static_cast<float>(now[0]);
        const float y = Axis == 1 ? value : static_cast<float>(now[1]);
        return (self.*Set)(x, y);
    }
};

template <int I, auto Get>
struct ElementGet {
    static auto call(typename Sig<decltype(Get)>::Class& self) { return (self.*Get)()[I]; }
};

// ---- the pieces of forward, bound, fieldOf, addressOf ----

template <class T>
using Pointee = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<T>>>;

// The object F works on: the class of a member, else the first parameter's class.
template <auto F, bool Member = Sig<std::remove_cv_t<decltype(F)>>::member>
struct OnOf {
    using Self = typename Sig<std::remove_cv_t<decltype(F)>>::Class;
    using Args = typename Sig<std::remove_cv_t<decltype(F)>>::Args;
};
template <auto F>
struct OnOf<F, false> {
    using All = typename Sig<std::remove_cv_t<decltype(F)>>::Args;
    using Self = Pointee<std::tuple_element_t<0, All>>;
    using Args = typename DropFirst<All>::type;
};
template <auto F>
using SelfOf = typename OnOf<F>::Self;
// F's arguments after the object.
template <auto F>
using ArgsOf = typename OnOf<F>::Args;
// The last of a list of values, as a value of its own type (not a reference to it).
template <auto First, auto... Rest>
struct LastOf {
    static constexpr auto value = LastOf<Rest...>::value;
};
template <auto F>
struct LastOf<F> {
    static constexpr auto value = F;
};
template <auto F>
using RetOf = typename Sig<std::remove_cv_t<decltype(F)>>::Ret;

// F called on `self`, a member or a function taking the object first (by reference or pointer).
template <auto F, class S, class... A>
decltype(auto) callOn(S& self, A&&... a) {
    using FT = std::remove_cv_t<decltype(F)>;
    if constexpr (Sig<FT>::member)
        return (self.*F)(static_cast<A&&>(a)...);
    else if constexpr (std::is_pointer_v<std::tuple_element_t<0, typename Sig<FT>::Args>>)
        return F(&self, static_cast<A&&>(a)...);
    else
        return F(self, static_cast<A&&>(a)...);
}

template <class T>
T* asPointer(T& object) {
    return &object;
}
template <class T>
T* asPointer(T* object) {
    return object;
}

// The steps of lua::follow. A step giving a value does not compile: nothing would hold it.
template <auto... Get>
struct Path;
template <>
struct Path<> {
    template <class T>
    static T* from(T* object) {
        return object;
    }
};
template <auto Get, auto... Rest>
struct Path<Get, Rest...> {
    template <class T>
    static auto* from(T* object) {
        using Next = decltype(asPointer(callOn<Get>(*object)));
        return Path<Rest...>::from(object ? asPointer(callOn<Get>(*object)) : Next{nullptr});
    }
};

template <class Args, auto... Chain>
struct Forward;
template <class... A, auto First, auto... Chain>
struct Forward<std::tuple<A...>, First, Chain...> {
    static constexpr auto fns = std::tuple{First, Chain...};
    static constexpr auto F = std::get<sizeof...(Chain)>(fns);
    template <size_t... I>
    static decltype(auto) go(SelfOf<First>& self, std::index_sequence<I...>, A... a) {
        return callOn<F>(*Path<std::get<I>(fns)...>::from(&self), a...);
    }
    static RetOf<F> call(SelfOf<First>& self, A... a) {
        return go(self, std::make_index_sequence<sizeof...(Chain)>{}, a...);
    }
};

template <class M>
struct MemberType;
template <class C, class T>
struct MemberType<T C::*> {
    using type = T;
};

template <class Tuple, size_t N>
struct DropN {
    using type = typename DropN<typename DropFirst<Tuple>::type, N - 1>::type;
};
template <class Tuple>
struct DropN<Tuple, 0> {
    using type = Tuple;
};

template <class Tuple, class Seq>
struct Front;
template <class Tuple, size_t... I>
struct Front<Tuple, std::index_sequence<I...>> {
    using type = std::tuple<std::tuple_element_t<I, Tuple>...>;
};

template <auto F, class Front, auto... V>
struct BoundLast;
template <auto F, class... A, auto... V>
struct BoundLast<F, std::tuple<A...>, V...> {
    static typename Sig<decltype(F)>::Ret call(A... a) { return F(a..., V...); }
};

template <auto F, class Rest, auto... V>
struct Bound;
template <auto F, class... A, auto... V>
struct Bound<F, std::tuple<A...>, V...> {
    static RetOf<F> call(SelfOf<F>& self, A... a) { return callOn<F>(self, V..., a...); }
};

template <auto F, class T, class Front, class Back, bool Member = Sig<std::remove_cv_t<decltype(F)>>::member>
struct Unread;
template <auto F, class T, class... A, class... B>
struct Unread<F, T, std::tuple<A...>, std::tuple<B...>, false> {
    static RetOf<F> call(A... a, T, B... b) { return F(a..., b...); }
};
template <auto F, class T, class... A, class... B>
struct Unread<F, T, std::tuple<A...>, std::tuple<B...>, true> {
    static RetOf<F> call(SelfOf<F>& self, A... a, T, B... b) { return (self.*F)(a..., b...); }
};

// A field as scripts read it: a text member (anything with c_str) as its text.
template <class T>
constexpr bool isTextField = requires(const T& t) {
    t.c_str();
};
template <class T>
using FieldValue = std::conditional_t<isTextField<T>, const char*, T>;

template <auto Field, auto Fallback, class E>
FieldValue<typename MemberType<decltype(Field)>::type> fieldOrFallback(const E* element) {
    using T = typename MemberType<decltype(Field)>::type;
    if (!element) return static_cast<FieldValue<T>>(Fallback);
    if constexpr (isTextField<T>)
        return (element->*Field).c_str();
    else
        return element->*Field;
}

template <auto Get, auto Field, auto Fallback, class Args>
struct FieldOf;
template <auto Get, auto Field, auto Fallback, class... A>
struct FieldOf<Get, Field, Fallback, std::tuple<A...>> {
    static auto call(SelfOf<Get>& self, A... a) { return fieldOrFallback<Field, Fallback>(callOn<Get>(self, a...)); }
};
template <auto Find, auto Field, auto Fallback, class Args>
struct FoundField;
template <auto Find, auto Field, auto Fallback, class... A>
struct FoundField<Find, Field, Fallback, std::tuple<A...>> {
    static auto call(A... a) { return fieldOrFallback<Field, Fallback>(Find(a...)); }
};

// What a call that cannot run gives: nothing, the result type's zero, or Fallback.
template <class R, auto Fallback>
R fallbackValue() {
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<std::remove_cv_t<decltype(Fallback)>, DefaultFallback>)
        return R{};
    else
        return static_cast<R>(Fallback);
}

// F on the object Find gives (a function giving a pointer, of the first arguments;
// null: the fallback), with the other arguments.
template <auto Find, auto F, auto Fallback, class FindArgs, class Args>
struct OnFound;
template <auto Find, auto F, auto Fallback, class... G, class... A>
struct OnFound<Find, F, Fallback, std::tuple<G...>, std::tuple<A...>> {
    static RetOf<F> call(G... g, A... a) {
        auto* found = Find(g...);
        if (!found) return fallbackValue<RetOf<F>, Fallback>();
        return callOn<F>(*found, a...);
    }
};

// F on the part of the object Get gives (a pointer, of the first arguments after the
// object; null: the fallback), with the other arguments.
template <auto Get, auto F, auto Fallback, class GetArgs, class Args>
struct OnPart;
template <auto Get, auto F, auto Fallback, class... G, class... A>
struct OnPart<Get, F, Fallback, std::tuple<G...>, std::tuple<A...>> {
    static RetOf<F> call(SelfOf<Get>& self, G... g, A... a) {
        auto* part = callOn<Get>(self, g...);
        if (!part) return fallbackValue<RetOf<F>, Fallback>();
        return callOn<F>(*part, a...);
    }
};

template <auto F, bool Member = Sig<std::remove_cv_t<decltype(F)>>::member,
          class Args = typename Sig<std::remove_cv_t<decltype(F)>>::Args>
struct StableTextOf;
template <auto F, class... A>
struct StableTextOf<F, true, std::tuple<A...>> {
    static StableText call(typename Sig<std::remove_cv_t<decltype(F)>>::Class& self, A... a) { return (self.*F)(a...); }
};
template <auto F, class... A>
struct StableTextOf<F, false, std::tuple<A...>> {
    static StableText call(A... a) { return F(a...); }
};

template <auto Field>
struct FieldGet;
template <class C, class T, T C::*Field>
struct FieldGet<Field> {
    static T call(const C& self) { return self.*Field; }
};

template <auto F, class Args>
struct AddressOf;
template <auto F, class... A>
struct AddressOf<F, std::tuple<A...>> {
    static std::remove_reference_t<RetOf<F>>* call(SelfOf<F>& self, A... a) { return &callOn<F>(self, a...); }
};

}  // namespace detail

// F with its script arguments read as the types of Signature (narrower or wider numbers
// than F takes) and its result given as Signature's (void: none):
//   lua::as<void(short), &Sprite::setLayer>
template <class Signature, auto F>
inline constexpr auto as = &detail::As<Signature, F>::call;

// Picks the overload of a function taking exactly A...: lua::overload<const char*, bool>(&UIPImage::setMaterial).
template <class... A>
inline constexpr detail::OverloadOf<A...> overload{};
// The overload taking (x, y).
inline constexpr detail::OverloadOf<float, float> xy{};
// The non-const overload taking exactly A...: lua::nonConst<>(&StarBase::getCurrentDrones).
template <class... A>
inline constexpr detail::NonConstOf<A...> nonConst{};

// A vec2 result from a getter of two values (`const float*`, float[2], vec2) or from a
// pair of getters (getX, getY).
template <auto... Get>
inline constexpr auto vec2Getter = &detail::Vec2Get<Get...>::call;
// A vec2 argument to a setter of (x, y) or to a pair of setters (setX, setY).
template <auto... Set>
inline constexpr auto vec2Setter = &detail::Vec2Set<Set...>::call;
// One float set on one axis (0: X, 1: Y) of an (x, y) setter, the other axis kept as
// the getter gives it: lua::axisSetter<0, &Sprite::getPosition, lua::xy(&Sprite::setPosition)>.
template <int Axis, auto Get, auto Set>
inline constexpr auto axisSetter = &detail::AxisSet<Axis, Get, Set>::call;
// Element I of what the getter gives (an array, a `const float*`, a vec2).
template <int I, auto Get>
inline constexpr auto elementGetter = &detail::ElementGet<I, Get>::call;

// The object at the end of a path of getters from `object`, or null: a null object or
// a getter giving null ends the path there. Each getter is a member or a function
// taking its object first, without other arguments, giving a reference or a pointer:
// lua::follow<&Shape::getExtra, &Point::getOwner>(shape) is shape->getExtra()->getOwner().
template <auto... Get, class T>
auto* follow(T* object) {
    return detail::Path<Get...>::from(object);
}

// The last function called on the object the others lead to, with the script's
// arguments as it takes them: lua::forward<&StarBase::getAttackInfoPtr, &AttackInfo::getStatus>.
// Each function is a member or takes its object first; the leading ones are getters as
// lua::follow takes them, for parts the object always has (a null end is not checked).
template <auto... Chain>
inline constexpr auto forward = &detail::Forward<detail::ArgsOf<detail::LastOf<Chain...>::value>, Chain...>::call;
// F with its first arguments after the object fixed to V...:
// lua::bound<&AttackInfo::getNumUnitGroups, AttackInfo::armyMain>.
template <auto F, auto... V>
inline constexpr auto bound =
    &detail::Bound<F, typename detail::DropN<detail::ArgsOf<F>, sizeof...(V)>::type, V...>::call;
// A function without an object, its last arguments fixed to V...:
// lua::withLast<&units::getMaxLevel, false>.
template <auto F, auto... V>
inline constexpr auto withLast = &detail::BoundLast<
    F,
    typename detail::Front<
        typename detail::Sig<decltype(F)>::Args,
        std::make_index_sequence<std::tuple_size_v<typename detail::Sig<decltype(F)>::Args> - sizeof...(V)>>::type,
    V...>::call;
// F with an argument of type T that scripts pass and F does not take: still read before
// F's parameter At (a member's object not counted; At past the last: after them), so a
// wrong type keeps its warning, and dropped: lua::unread<&techs::getProdCost, 2, bool>
// takes (type, level, flag).
template <auto F, size_t At, class T>
inline constexpr auto unread =
    &detail::Unread<F, T,
                    typename detail::Front<typename detail::Sig<std::remove_cv_t<decltype(F)>>::Args,
                                           std::make_index_sequence<At>>::type,
                    typename detail::DropN<typename detail::Sig<std::remove_cv_t<decltype(F)>>::Args, At>::type>::call;
// One field of the element Get gives (a pointer; null gives Fallback; a text member
// gives its text):
// lua::fieldOf<&Army::getGroup, &Group::count, -1> reads getGroup(i)->count.
template <auto Get, auto Field, auto Fallback>
inline constexpr auto fieldOf = &detail::FieldOf<Get, Field, Fallback, detail::ArgsOf<Get>>::call;
// The same for what a function of the script's arguments finds (no object):
// lua::foundField<&news::findActiveNews, &NewsInfo::likeCount, 0>.
template <auto Find, auto Field, auto Fallback>
inline constexpr auto foundField =
    &detail::FoundField<Find, Field, Fallback, typename detail::Sig<decltype(Find)>::Args>::call;
// F on the object that Find gives, for a helper class that stands for no object of its
// own; a null object gives Fallback. Find takes the script's first arguments (often
// none), F the others: lua::method<H, lua::onFound<&currentRevenge, &Revenge::getNumNewLogs>>.
template <auto Find, auto F, auto Fallback = DefaultFallback{}>
inline constexpr auto onFound =
    &detail::OnFound<Find, F, Fallback, typename detail::Sig<std::remove_cv_t<decltype(Find)>>::Args,
                     detail::ArgsOf<F>>::call;
// F on the part of the object that Get gives, a part it may lack (null: Fallback). Get
// takes the script's first arguments (often none), F the others:
// lua::onPart<&Building::getUnlockResearcher, &UnlockResearcher::canResearch, false>.
template <auto Get, auto F, auto Fallback = DefaultFallback{}>
inline constexpr auto onPart = &detail::OnPart<Get, F, Fallback, detail::ArgsOf<Get>, detail::ArgsOf<F>>::call;
// The text F gives (a member, or any function) as a StableText: lua::stableText<&PlayerInfo::getName>.
template <auto F>
inline constexpr auto stableText = &detail::StableTextOf<F>::call;
// One data member of the object: lua::field<&BuildInfo::uid>.
template <auto Field>
inline constexpr auto field = &detail::FieldGet<Field>::call;
// The reference F gives, handed out as a pointer (an object handle, never a copy).
template <auto F>
inline constexpr auto addressOf = &detail::AddressOf<F, detail::ArgsOf<F>>::call;

// A class-level function that does not use self: its script arguments start after it.
// For a member function, the first of them is the object (nil: nothing is done).
template <auto F>
inline constexpr detail::ClassFunction<F> classFunction{};

// The object as a handle of class As (C or a base of C): the same object seen as its
// base, or nil on the class table. A row of its own: lua::selfAs<Garbage> or
// lua::selfAs<StarPort, Building>.
template <class C, class As = C>
int selfAsCall(lua_State* L) {
    As* self = checkSelf<C>(L);
    push(L, self);
    return 1;
}
template <class C, class As = C>
inline constexpr Method selfAs{&selfAsCall<C, As>, 0};

// ---- registration ------------------------------------------------------------------

// A string usable as a template argument: lua::addFunction<"name", F>().
template <size_t N>
struct Name {
    char s[N];
    constexpr Name(const char (&v)[N]) {
        for (size_t i = 0; i < N; ++i) s[i] = v[i];
    }
};

// One row of a constant table. A table is registered with one addConstants call.
struct Constant {
    const char* name;
    lua_Number value;
};

// A row named like its enumerator, so that an X-macro list of an enumeration can make
// the C++ enumeration and its script table from one place.
#define QUV_LUA_CONSTANT(e) \
    ::lua::Constant { #e, static_cast < lua_Number>(e) }
// The same for an enumerator of a class or namespace: QUV_LUA_CONSTANT_OF(UIPButton, LINEAR).
#define QUV_LUA_CONSTANT_OF(scope, e) \
    ::lua::Constant { #e, static_cast < lua_Number>(scope::e) }
// The row of an X-macro list of (name, value) pairs: LIST(QUV_LUA_CONSTANT_ROW).
#define QUV_LUA_CONSTANT_ROW(name, value) ::lua::Constant{#name, static_cast<lua_Number>(value)},
// The row of a list of (enumerator, script name, value) triples, under the script name.
#define QUV_LUA_RENAMED_ROW(name, scriptName, value) ::lua::Constant{#scriptName, static_cast<lua_Number>(value)},

namespace detail {
void registerClass(const ClassInfo& info);
void setGlobalFunction(const char* name, lua_CFunction f);
void setConstants(const char* group, const Constant* rows, size_t count);

template <class C>
void registerClassOf() {
    registerClass(classInfo<C>());
}
template <Name N, lua_CFunction F>
void registerFunction() {
    setGlobalFunction(N.s, F);
}
template <Name G, const auto& Table>
void registerConstants() {
    setConstants(G.s, std::data(Table), std::size(Table));
}
}  // namespace detail

// Adds class C to "classes": its metatable "luaL_<name>" holding its base's methods, its
// own and "__gc", its own "__index", stored as the global <name>.
template <class C>
void addClass() {
    Registrator::getClasses().add(&detail::registerClassOf<C>);
}

// addClass for each class, in the order given.
template <class... C>
void addClasses() {
    (addClass<C>(), ...);
}

// Adds a global function to "funcs" (F: a lua_CFunction or any function `function` wraps).
template <Name N, auto F>
void addFunction() {
    Registrator::getFuncs().add(&detail::registerFunction<N, &function<F>>);
}

// Adds a static table of constants to "enums": each row becomes a field of the global
// table G (made when G is nil). The group "_G" makes plain globals.
template <Name G, const auto& Table>
void addConstants() {
    Registrator::getEnums().add(&detail::registerConstants<G, Table>);
}

// A constant table written where it is registered, so that a list of tables names each
// one once, in the registration order: QUV_LUA_CONSTANTS("Sprite", {"FLIP_X", 1}, ...).
#define QUV_LUA_CONSTANTS(Group, ...)                             \
    do {                                                          \
        static constexpr ::lua::Constant kRows[] = {__VA_ARGS__}; \
        ::lua::addConstants<Group, kRows>();                      \
    } while (false)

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
