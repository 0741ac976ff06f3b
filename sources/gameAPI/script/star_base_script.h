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

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"
#include "sources/gameAPI/script/base_part.h"

namespace gameAPI {
class AttackInfo;
class AttackInfoAdsHelper;
class Decoration;
class Garbage;
class PlayerInfo;
class PlayerLeague;
class PlayerRank;
class PremiumAdvisor;
class SpecialOffers;
}  // namespace gameAPI

// Script classes that stand for no model object, or whose model class does not exist
// yet; their handles are never made from a model pointer of another type.
namespace lua_support {
struct StarBaseHelper {};
struct StarBaseHelperDev {};
struct MineBoostHelper {};
struct EditorHelper {};
}  // namespace lua_support

// A map cell of the model is the scripts' Vec2.
QUV_LUA_VEC2_LIKE(gameAPI::vec2);

QUV_LUA_DECLARE_CLASS(gameAPI::StarBase);
QUV_LUA_DECLARE_CLASS(lua_support::StarBaseHelper);
QUV_LUA_DECLARE_CLASS(lua_support::StarBaseHelperDev);
QUV_LUA_DECLARE_CLASS(lua_support::EditorHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::Building);
QUV_LUA_DECLARE_CLASS(gameAPI::Garbage);
QUV_LUA_DECLARE_CLASS(gameAPI::Decoration);
QUV_LUA_DECLARE_CLASS(gameAPI::AttackInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::AttackInfoAdsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::PremiumAdvisor);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerLeague);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerRank);
QUV_LUA_DECLARE_CLASS(gameAPI::SpecialOffers);

namespace lua_support {

// The current base; asserts "gStarBase != nullptr" when there is none.
inline gameAPI::StarBase* currentBase() {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base) assertCurrentBase();
    return base;
}

// The current base or null, without an assertion.
inline gameAPI::StarBase* currentBaseIfAny() { return gameAPI::gStarBase; }

// A method of helper class H on the current base that answers Fallback quietly without
// one (the rule of the helpers that assert nothing then): F is a member of the base or
// a function taking it first.
template <class H, auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method onCurrentIfAny = lua::method<H, lua::onFound<&currentBaseIfAny, F, Fallback>>;

// True when `base` is the current base; otherwise logs why the handle is unusable.
bool isLiveBase(lua_State* L, const gameAPI::StarBase* base);
// True when the base lists the object (a null object passes); otherwise a logged error.
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Building* building);
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Garbage* garbage);
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Decoration* decoration);

// F (taking the base and one of its objects) on an object the base still lists; false,
// with the logged error, otherwise: baseMethod<ifListed<&editing::removeDecoration>, false>.
namespace detail {
template <auto F, class Object = std::tuple_element_t<0, lua::detail::ArgsOf<F>>>
bool listedThen(lua_State* L, gameAPI::StarBase& base, Object object) {
    return isListed(L, base, object) && lua::detail::callOn<F>(base, object);
}
}  // namespace detail
template <auto F>
inline constexpr auto ifListed = &detail::listedThen<F>;

// The registration of each part, in the order the list runs them.
void addTypeNameGlobals();
void addBuildingClasses();  // Building to Shield, after StarBaseHelper
void addForeignClasses();   // classes of other subsystems the star base hands out
void addStarBaseConstants();
void addQuestClasses();  // QuestsHelper, then Quest

// StarBaseHelper's groups of methods in other files, added at their places in its table.
void addHelperBattleMethods(LuaMethodTable& t);  // goToBattle to finishBattle
void addHelperTutorialArmyMethods(LuaMethodTable& t);  // addUnitGroupTutorial to setAttackSpeed
void addHelperBattleEventMethods(LuaMethodTable& t);  // spawnMercs to setUnitShield
void addHelperModuleMethods(LuaMethodTable& t);  // getModuleCoefForUnit to getModuleTierForBuilding
void addHelperDuelToChatMethods(LuaMethodTable& t);  // getCurrentDuelInfo to isInCorporation
void addHelperReplayTypeToDefenseMethods(LuaMethodTable& t);  // getReplayType to getDefenseInfo
void addHelperShopOffersMethods(LuaMethodTable& t);  // getShopOffers

}  // namespace lua_support

template <>
struct lua::SelfRule<gameAPI::StarBase> {
    static constexpr bool onClassTable = true;
    static bool usable(lua_State* L, const gameAPI::StarBase* base) { return lua_support::isLiveBase(L, base); }
};

namespace lua_support {

// ---- StarBase methods: the handle's base is checked before the model is touched ----

// A method of a StarBase handle: F is a member of the base or a function taking the
// base first; Fallback is pushed when the handle is null or its base is not current.
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method baseMethod = lua::guarded<gameAPI::StarBase, F, Fallback>;

// ---- helper methods: they work on the base current at the call ----

// What helper class H works on: the current base, or the part of it that H's
// specialisation names (&basePart<...>), defined beside H's binding file.
template <class H>
inline constexpr auto helperPart = &currentBase;

// A method of helper class H on what it works on: F is a member of it or a function
// taking it first; without it "gStarBase != nullptr" is asserted when the base is
// missing, and Fallback (the result type's zero unless given) is returned:
// onCurrent<QuestsHelper, &QuestList::skipQuest>.
template <class H, auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method onCurrent = lua::method<H, lua::onFound<helperPart<H>, F, Fallback>>;

// A StarBaseHelper method on the current base (the helper's one rule for its object).
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method current = onCurrent<StarBaseHelper, F, Fallback>;

// F, a function that does not read the base, taking it first, for a method that answers
// only while there is a base: current<ignoringBase<&resources::getCrystalsForTime>>.
namespace detail {
template <auto F, class Args = typename lua::detail::Sig<decltype(F)>::Args>
struct IgnoringBase;
template <auto F, class... A>
struct IgnoringBase<F, std::tuple<A...>> {
    static lua::detail::RetOf<F> call(gameAPI::StarBase&, A... a) { return F(a...); }
};
}  // namespace detail
template <auto F>
inline constexpr auto ignoringBase = &detail::IgnoringBase<F>::call;

// A function of the current base's attack session: lua::forward through getAttackInfoPtr.
template <auto... F>
inline constexpr auto inSession = lua::forward<&gameAPI::StarBase::getAttackInfoPtr, F...>;

// A function of the player's progress the base carries: lua::forward through getProgress.
template <auto... F>
inline constexpr auto inProgress = lua::forward<&gameAPI::StarBase::getProgress, F...>;

// A function of one of the base's parts: lua::forward through its getter.
template <auto... F>
inline constexpr auto inFlags = lua::forward<lua::nonConst<>(&gameAPI::StarBase::getFlags), F...>;
template <auto... F>
inline constexpr auto inBattles = lua::forward<&gameAPI::StarBase::getBattles, F...>;
template <auto... F>
inline constexpr auto inCosts = lua::forward<&gameAPI::StarBase::getCosts, F...>;

// A function of the base's developer part: lua::forward through getDeveloper.
template <auto... F>
inline constexpr auto inDeveloper = lua::forward<&gameAPI::StarBase::getDeveloper, F...>;

}  // namespace lua_support
