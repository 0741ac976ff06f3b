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

// A record as scripts hold it, by value, with the live object it lives in (none: the
// record lives as long as the program). Gone is the error logged when it is read after
// its owner went; Kind tells apart script classes that show the same record type.
template <class T, lua::Name Gone, int32_t Kind = 0>
struct OwnedRecord {
    T* record = nullptr;
    LiveRef<const LiveObject> owner;

    static OwnedRecord make(T* record, const LiveObject* owner) { return {record, LiveRef<const LiveObject>(owner)}; }
    // The record, or null (logged) once its owner is gone.
    T* get() const {
        if (!owner.isSet() || owner.get()) return record;
        QUV_LOG_ERROR("%s", Gone.s);
        return nullptr;
    }
};

// Found by argument-dependent lookup wherever the layer pushes a result: a handle of the
// record's class; nil for a null record.
template <class T, lua::Name Gone, int32_t Kind>
void push(lua_State* L, const OwnedRecord<T, Gone, Kind>& r) {
    if (r.record)
        lua::pushValue(L, r);
    else
        lua_pushnil(L);
}

enum LogoKind : int32_t { lkCorporateWars = 0, lkCorpMassacre = 1, lkPlayerReward = 2 };

template <int32_t Kind>
using LogoRef = OwnedRecord<const gameAPI::CorporationLogoInfo,
                            "logo: the corporation record it belongs to no longer exists\n", Kind>;

using CorporateWarsLogo = LogoRef<lkCorporateWars>;
using CorpMassacreLogo = LogoRef<lkCorpMassacre>;
using PlayerRewardLogo = LogoRef<lkPlayerReward>;

// The logo of a corporation record (null: none), held with `owner`.
template <int32_t Kind, class Corporation>
LogoRef<Kind> logoOf(const Corporation* corporation, const LiveObject* owner) {
    return LogoRef<Kind>::make(corporation ? &corporation->logo : nullptr, owner);
}

// The method getLogo(index) of a war or massacre: the logo of the corporation Find(owner,
// index) gives, held with the owner (index -1 names a record that lives for good); nil
// when there is none.
template <int32_t Kind, auto Find>
LogoRef<Kind> corporationLogo(lua::detail::SelfOf<Find>& owner, int32_t index) {
    return logoOf<Kind>(lua::detail::callOn<Find>(owner, index), index == -1 ? nullptr : &owner);
}

void addCorporateWarsClasses();

// A player's rank record as the script class PlayerRating shows it (three of its fields
// and the setters), with the live object it lives in: a match log, or the star base of a
// revenge. Distinct from PlayerRank, the current base's own record by pointer.
using PlayerRating = OwnedRecord<gameAPI::PlayerRank, "PlayerRating: the record it belongs to no longer exists\n">;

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
