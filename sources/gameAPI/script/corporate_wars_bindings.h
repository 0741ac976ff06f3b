#pragma once
// The script classes of the corporate wars, the three logo classes and PlayerRating, and
// the registration of each. A logo or rating handle names its record together with the
// live object that holds it, so a handle kept past its war, massacre or match log
// answers empty instead of reading freed memory.

#include <cstdint>

#include "core/live_object.h"
#include "core/live_ref.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/LogoInfo.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"

namespace lua_support {

enum LogoKind : int32_t { lkCorporateWars = 0, lkCorpMassacre = 1, lkPlayerReward = 2 };

// The live object a record that scripts hold lives in (none: the record lives as long as
// the program).
struct RecordOwner {
    LiveRef<const LiveObject> owner;

    static RecordOwner of(const LiveObject* owner) { return {LiveRef<const LiveObject>(owner)}; }
    // `record` while its owner lives; null, with `goneText` logged, once the owner is gone.
    template <class T>
    T* keep(T* record, const char* goneText) const {
        if (!owner.isSet() || owner.get()) return record;
        QUV_LOG_ERROR("%s", goneText);
        return nullptr;
    }
};

// A logo record as scripts hold it, with the live object the record lives in.
template <int32_t Kind>
struct LogoRef {
    const gameAPI::CorporationLogoInfo* logo = nullptr;
    RecordOwner owner;

    static LogoRef make(const gameAPI::CorporationLogoInfo* logo, const LiveObject* owner) {
        return {logo, RecordOwner::of(owner)};
    }
    // The record, or null (logged) once its owner is gone.
    const gameAPI::CorporationLogoInfo* get() const {
        return owner.keep(logo, "logo: the corporation record it belongs to no longer exists\n");
    }
};

using CorporateWarsLogo = LogoRef<lkCorporateWars>;
using CorpMassacreLogo = LogoRef<lkCorpMassacre>;
using PlayerRewardLogo = LogoRef<lkPlayerReward>;

void addCorporateWarsClasses();

// A player's rank record as the script class PlayerRating shows it (three of its fields
// and the setters), with the live object it lives in: a match log, or the star base of a
// revenge. Distinct from PlayerRank, the current base's own record by pointer.
struct PlayerRating {
    gameAPI::PlayerRank* rank = nullptr;
    RecordOwner owner;

    static PlayerRating make(gameAPI::PlayerRank* rank, const LiveObject* owner) {
        return {rank, RecordOwner::of(owner)};
    }
    // The record, or null (logged) once its owner is gone.
    gameAPI::PlayerRank* get() const {
        return owner.keep(rank, "PlayerRating: the record it belongs to no longer exists\n");
    }
};

// The record Get hands out of `owner` (a live object) as a PlayerRating.
template <auto Get>
PlayerRating ratingOf(lua::detail::SelfOf<Get>& owner) {
    return PlayerRating::make(lua::detail::callOn<Get>(owner), &owner);
}

}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::CorporateWars);
QUV_LUA_DECLARE_CLASS(lua_support::CorporateWarsLogo);
QUV_LUA_DECLARE_CLASS(lua_support::CorpMassacreLogo);
QUV_LUA_DECLARE_CLASS(lua_support::PlayerRewardLogo);
QUV_LUA_DECLARE_CLASS(lua_support::PlayerRating);

namespace lua_support {

// Pushes a logo handle of its class; nil for a null record.
template <int32_t Kind>
void pushLogo(lua_State* L, const LogoRef<Kind>& ref) {
    if (ref.logo)
        lua::push(L, ref);
    else
        lua_pushnil(L);
}

// The method getLogo(index) of a war or massacre: the logo of the corporation Find(owner,
// index) gives, held with the owner (index -1 names a record that lives for good); nil
// when there is none.
template <int32_t Kind, class Owner, auto Find>
int corporationLogo(lua_State* L) {
    Owner* owner = lua::checkSelf<Owner>(L);
    if (!owner) return lua::detail::noSelf(L, lua::classInfo<Owner>());
    const int32_t index = lua::opt<int32_t>(L, 2);
    const auto* corporation = lua::detail::callOn<Find>(*owner, index);
    pushLogo(L, LogoRef<Kind>::make(corporation ? &corporation->logo : nullptr, index == -1 ? nullptr : owner));
    return 1;
}

}  // namespace lua_support
