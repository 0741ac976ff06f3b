#pragma once
// What the star base's binding files share: the script classes' C++ types, the
// current base, and the checks of handles and arguments.
//
// Handles of the base's objects other than the base itself are plain pointers that the
// model owns, checked by address against the current base's lists (never by reading the
// object): a logged error and the fallback.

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

// True when the base lists the object (a null object passes); otherwise a logged error.
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Building* building);
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Garbage* garbage);
bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Decoration* decoration);

// The registration of each part, in the order the list runs them.
void addTypeNameGlobals();
void addStarBaseConstants();
void addQuestClasses();  // QuestsHelper, then Quest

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

// A function of the current base's attack session: lua::forward through getAttackInfoPtr.
template <auto... F>
inline constexpr auto inSession = lua::forward<&gameAPI::StarBase::getAttackInfoPtr, F...>;

}  // namespace lua_support
