#pragma once
// What the star base's binding files share: the script classes' C++ types, the
// current base, and the checks of handles and arguments.
//
// A StarBase handle carries the base's live-object generation: a handle of a destroyed
// base is the Lua argument error with a logged error even when the next base takes the
// freed address, and a handle of a live base that is not the current one is a logged
// error and the method's fallback. Handles of the base's other objects are plain
// pointers that the model owns, checked by address against the current base's lists
// (never by reading the object): a logged error and the fallback.

#include <cstdint>
#include <tuple>
#include <type_traits>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace gameAPI {
class AttackInfo;
class CorporationInfo;
class Decoration;
class Garbage;
class PlayerInfo;
class PlayerLeague;
class PlayerRank;
class PremiumAdvisor;
}  // namespace gameAPI

// Script classes that stand for no model object, or whose model class does not exist
// yet; their handles are never made from a model pointer of another type.
namespace lua_support {
struct StarBaseHelper {};
struct StarBaseHelperDev {};
struct MineBoostHelper {};
struct SpecialOffers {};
struct EditorHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::StarBase);
QUV_LUA_DECLARE_CLASS(lua_support::StarBaseHelper);
QUV_LUA_DECLARE_CLASS(lua_support::StarBaseHelperDev);
QUV_LUA_DECLARE_CLASS(gameAPI::Building);
QUV_LUA_DECLARE_CLASS(gameAPI::Garbage);
QUV_LUA_DECLARE_CLASS(gameAPI::Decoration);
QUV_LUA_DECLARE_CLASS(gameAPI::AttackInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::CorporationInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::PremiumAdvisor);
QUV_LUA_DECLARE_CLASS(gameAPI::Surfaces);
QUV_LUA_DECLARE_CLASS(gameAPI::VideoAds);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerLeague);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerRank);
QUV_LUA_DECLARE_CLASS(lua_support::SpecialOffers);

namespace lua_support {

// Reports a missing current base; gives null.
gameAPI::StarBase* reportNoBase();

// The current base; asserts "gStarBase != nullptr" when there is none.
inline gameAPI::StarBase* currentBase() {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    return base ? base : reportNoBase();
}

// True when `base` is the current base; otherwise logs why the handle is unusable.
bool isLiveBase(lua_State* L, const gameAPI::StarBase* base);
// True when the base lists the object (a null object passes); otherwise a logged error.
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Building* building);
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Garbage* garbage);
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Decoration* decoration);

// The registration of each part, in the order the list runs them.
void addStarBaseClass();
void addStarBaseHelperDevClass();
void addStarBaseHelperClass();
void addTypeNameGlobals();
void addBuildingClasses();  // Building to Shield, after StarBaseHelper
void addForeignClasses();   // classes of other subsystems the star base hands out
void addStarBaseConstants();

// StarBaseHelper's groups of methods in other files, added at their places in its table.
void addHelperBattleMethods(LuaMethodTable& t);  // goToBattle to finishBattle
void addHelperTutorialArmyMethods(LuaMethodTable& t);  // addUnitGroupTutorial to setAttackSpeed
void addHelperBattleEventMethods(LuaMethodTable& t);  // spawnMercs to setUnitShield
void addHelperModuleMethods(LuaMethodTable& t);  // getModuleCoefForUnit to getModuleTierForBuilding
void addHelperDuelToChatMethods(LuaMethodTable& t);  // getCurrentDuelInfo to isInCorporation
void addHelperReplayTypeToDefenseMethods(LuaMethodTable& t);  // getReplayType to getDefenseInfo
void addHelperShopOffersMethods(LuaMethodTable& t);  // getShopOffers

// ---- StarBase methods: the handle's base is checked before the model is touched ----

// The value pushed for a method that cannot run: the result type's zero unless given.
struct DefaultFallback {};

namespace detail {
template <auto Fallback, class R>
int pushFallback(lua_State* L) {
    if constexpr (std::is_void_v<R>) {
        return 0;
    } else if constexpr (std::is_same_v<std::remove_cv_t<decltype(Fallback)>, DefaultFallback>) {
        lua::push(L, lua::Plain<R>{});
        return 1;
    } else {
        lua::push(L, Fallback);
        return 1;
    }
}

// F's parameters: optionally the Lua state, then the base, then the script arguments.
template <class Args>
struct TakesState : std::false_type {};
template <class... Rest>
struct TakesState<std::tuple<lua_State*, Rest...>> : std::true_type {};

template <auto F>
constexpr int baseArity() {
    using S = lua::detail::Sig<std::remove_cv_t<decltype(F)>>;
    constexpr int n = int(std::tuple_size_v<typename S::Args>);
    if constexpr (S::member) return n;
    else return n - 1 - (TakesState<typename S::Args>::value ? 1 : 0);
}

template <auto F, auto Fallback>
int baseCall(lua_State* L) {
    using S = lua::detail::Sig<std::remove_cv_t<decltype(F)>>;
    gameAPI::StarBase* self = lua::checkSelf<gameAPI::StarBase>(L);
    if (!isLiveBase(L, self)) return pushFallback<Fallback, typename S::Ret>(L);
    if constexpr (S::member) {
        return lua::detail::invokeAll<typename S::Args, 0>(
            L, 2, [self](auto&&... a) -> decltype(auto) { return (self->*F)(a...); });
    } else if constexpr (TakesState<typename S::Args>::value) {
        using Rest = typename lua::detail::DropFirst<typename lua::detail::DropFirst<typename S::Args>::type>::type;
        return lua::detail::invokeAll<Rest, 0>(L, 2,
                                               [L, self](auto&&... a) -> decltype(auto) { return F(L, *self, a...); });
    } else {
        using Rest = typename lua::detail::DropFirst<typename S::Args>::type;
        return lua::detail::invokeAll<Rest, 0>(L, 2, [self](auto&&... a) -> decltype(auto) { return F(*self, a...); });
    }
}
}  // namespace detail

// A method of a StarBase handle: F is a member of the base or a function taking the
// base first; Fallback is pushed when the handle is null or its base is not current.
template <auto F, auto Fallback = DefaultFallback{}>
inline constexpr lua::Method baseMethod{&detail::baseCall<F, Fallback>, detail::baseArity<F>()};

// ---- StarBaseHelper methods: they work on the base current at the call ----

namespace detail {
template <auto F, auto Fallback, class Args>
struct OnCurrent;
template <auto F, auto Fallback, class... A>
struct OnCurrent<F, Fallback, std::tuple<A...>> {
    using R = typename lua::detail::Sig<std::remove_cv_t<decltype(F)>>::Ret;
    static R call(A... a) {
        gameAPI::StarBase* sb = currentBase();
        if (!sb) {
            if constexpr (std::is_void_v<R>) return;
            else if constexpr (std::is_same_v<std::remove_cv_t<decltype(Fallback)>, DefaultFallback>) return R{};
            else return static_cast<R>(Fallback);
        }
        if constexpr (lua::detail::Sig<std::remove_cv_t<decltype(F)>>::member) return (sb->*F)(a...);
        else return F(*sb, a...);
    }
};

template <auto F, bool Member = lua::detail::Sig<std::remove_cv_t<decltype(F)>>::member>
struct ScriptArgsOf {
    using type = typename lua::detail::Sig<std::remove_cv_t<decltype(F)>>::Args;
};
template <auto F>
struct ScriptArgsOf<F, false> {
    using type = typename lua::detail::DropFirst<typename lua::detail::Sig<std::remove_cv_t<decltype(F)>>::Args>::type;
};
template <auto F>
using ScriptArgs = typename ScriptArgsOf<F>::type;
}  // namespace detail

// A StarBaseHelper method on the current base: F is a member of the base or a function
// taking the base first; without a base "gStarBase != nullptr" is asserted and Fallback
// (the result type's zero unless given) is returned.
template <auto F, auto Fallback = DefaultFallback{}>
inline constexpr lua::Method helperMethod =
    lua::method<StarBaseHelper, &detail::OnCurrent<F, Fallback, detail::ScriptArgs<F>>::call>;

}  // namespace lua_support
