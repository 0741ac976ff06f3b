#pragma once
// Handles beyond the plain ones, declared per class:
//
//   QUV_LUA_CLASS_WITH(PlayerLeague, "PlayerLeague", void, describe,
//                      .goneAnswersFallback = true, .heldByOwner = true)
//
//   goneAnswersFallback  a gone handle answers each method with its fallback and a logged
//                        error instead of the script error; the class's rows are
//                        lua::live<C, F, Fallback> (the walk of the bindings holds every
//                        row of such a class to it).
//   heldByOwner          the objects live inside a live object (their holder) and reach
//                        scripts with it, as lua::Held, made by lua::held<&Holder::getX>:
//                        the handle is checked against the holder, so an address reused
//                        after the holder went cannot pass for the object.

#include <cstddef>
#include <type_traits>

#include "lua/luaBind.h"

namespace lua {

struct ClassOptions {
    bool goneAnswersFallback = false;
    bool heldByOwner = false;
};

// True when the class declared that its gone handles answer the fallback.
bool goneAnswersFallback(const ClassInfo& info);

namespace detail {
void setGoneAnswersFallback(const ClassInfo& info);
// checkSelf for a method that can answer a gone handle: for a class whose gone handles
// answer the fallback, such a handle is logged (with the script stack) and gives null with
// `gone` set; everything else as checkSelf.
void* selfOrGone(lua_State* L, const ClassInfo& info, bool& gone);

template <class T>
ClassInfo withOptions(ClassInfo info, ClassOptions options) {
    if (options.heldByOwner && !std::is_base_of_v<LiveObject, T>) {
        info.tracked = true;
        info.containerSize = sizeof(LuaHandleContainer);
    }
    return info;
}

// True when C states the rule for a usable object (lua::SelfRule).
template <class C>
concept HasSelfRule = requires(lua_State* L, const C* c) { SelfRule<C>::usable(L, c); };

template <class C, auto F, auto Fallback>
int liveCall(lua_State* L) {
    using S = Sig<std::remove_cv_t<decltype(F)>>;
    using Args = typename S::Args;
    bool gone = false;
    const ClassInfo& info = classInfo<C>();
    void* raw = nullptr;
    C* self = static_cast<C*>(stampedSelf(L, info, raw) ? raw : selfOrGone(L, info, gone));
    if (gone) return pushFallback<Fallback, typename S::Ret>(L);
    if constexpr (!S::member && !TakesSelf<C, Args>::value) {
        // A class-level helper: no object to judge.
        return invokeAll<Args, 0>(L, 2, [](auto&&... a) -> decltype(auto) { return F(a...); });
    } else {
        if constexpr (HasSelfRule<C>) {
            if constexpr (!SelfRule<C>::onClassTable)
                if (!self) return noSelf(L, classInfo<C>());
            if (!SelfRule<C>::usable(L, self)) return pushFallback<Fallback, typename S::Ret>(L);
        } else {
            if (!self) return noSelf(L, classInfo<C>());
        }
        if constexpr (S::member) {
            return invokeAll<Args, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return (self->*F)(a...); });
        } else {
            using Rest = typename DropFirst<Args>::type;
            return invokeAll<Rest, 0>(L, 2,
                                      [self](auto&&... a) -> decltype(auto) { return callOn<F>(*self, a...); });
        }
    }
}
}  // namespace detail

// A method of C (a member, a function taking the object first, or a class-level helper
// without one) for a class whose gone handles answer the fallback: such a handle gives
// Fallback (the result type's zero unless given), as does a self that C's SelfRule
// refuses when C has one.
template <class C, auto F, auto Fallback = DefaultFallback{}>
inline constexpr Method live{&detail::liveCall<C, F, Fallback>, detail::arityOf<C, F>()};

// An object and the live object it lives in; null pushes nil.
template <class T>
struct Held {
    T* object = nullptr;
    const LiveObject* holder = nullptr;

    Held() = default;
    Held(std::nullptr_t) {}
    Held(T* o, const LiveObject* h) : object(o), holder(h) {}
};

// Found by argument-dependent lookup wherever the layer pushes a result.
template <class T>
void push(lua_State* L, const Held<T>& h) {
    using C = std::remove_cv_t<T>;
    const ClassInfo& info = classInfo<C>();
    if (!h.object || !QUV_CHECK(h.holder && info.tracked)) {
        lua_pushnil(L);
        return;
    }
    const uint32_t slot = h.holder->liveSlot();
    new (lua_newuserdata(L, sizeof(LuaHandleContainer)))
        LuaHandleContainer(const_cast<C*>(h.object), slot, live_object::generation(slot));
    detail::pushContainerMetatable(L, info);
}

namespace detail {
template <auto F, class Args>
struct HeldPart;
template <auto F, class... A>
struct HeldPart<F, std::tuple<A...>> {
    using Holder = SelfOf<F>;
    using T = std::remove_pointer_t<RetOf<F>>;
    static_assert(std::is_base_of_v<LiveObject, Holder>, "the holder is a live object");
    static_assert(std::is_pointer_v<RetOf<F>>, "the part is handed out by pointer");
    static Held<T> call(Holder& holder, A... a) { return Held<T>(callOn<F>(holder, a...), &holder); }
};
}  // namespace detail

// The object (a pointer) F gives, handed out with the live object F was called on:
// lua::held<&PlayerInfo::getLeague>. Works inside lua::forward like any getter.
template <auto F>
inline constexpr auto held = &detail::HeldPart<F, detail::ArgsOf<F>>::call;

}  // namespace lua

#define QUV_LUA_CLASS_WITH(Type, ScriptName, BaseType, Describe, ...)                                      \
    template <>                                                                                           \
    const lua::ClassInfo& lua::classInfo<Type>() {                                                        \
        static LuaMethodTable table;                                                                      \
        static const lua::ClassInfo info = lua::detail::withOptions<Type>(                                \
            lua::makeClassInfo<Type, BaseType>(ScriptName, "luaL_" ScriptName, Describe, &table),         \
            lua::ClassOptions{__VA_ARGS__});                                                              \
        static const bool declared = [] {                                                                 \
            if (lua::ClassOptions{__VA_ARGS__}.goneAnswersFallback) lua::detail::setGoneAnswersFallback(info); \
            return true;                                                                                  \
        }();                                                                                              \
        (void)declared;                                                                                   \
        return info;                                                                                      \
    }
