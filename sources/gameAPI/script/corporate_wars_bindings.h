#pragma once
// The script classes of the corporate wars and the three logo classes, and the
// registration of each. A logo handle names its record together with the live object
// that holds it, so a handle kept past its war or massacre answers empty instead of
// reading freed memory.

#include <cstdint>

#include "core/live_object.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "sources/gameAPI/logic/attack/LogoInfo.h"

namespace lua_support {

enum LogoKind : int32_t { lkCorporateWars = 0, lkCorpMassacre = 1, lkPlayerReward = 2 };

// A logo record as scripts hold it; `owner` is the live object the record lives in
// (null for a record that lives as long as the program).
template <int32_t Kind>
struct LogoRef {
    const gameAPI::CorporationLogoInfo* logo = nullptr;
    uint32_t slot = live_object::kNoSlot;
    uint32_t generation = 0;
    bool ownerless = false;

    static LogoRef make(const gameAPI::CorporationLogoInfo* logo, const LiveObject* owner) {
        LogoRef ref;
        ref.logo = logo;
        if (owner) {
            ref.slot = owner->liveSlot();
            ref.generation = owner->liveGeneration();
        } else {
            ref.ownerless = true;
        }
        return ref;
    }
    // The record, or null (logged) once its owner is gone.
    const gameAPI::CorporationLogoInfo* get() const;
};

using CorporateWarsLogo = LogoRef<lkCorporateWars>;
using CorpMassacreLogo = LogoRef<lkCorpMassacre>;
using PlayerRewardLogo = LogoRef<lkPlayerReward>;

// Pushes a logo handle of that class; nil for a null record.
void pushLogo(lua_State* L, const CorporateWarsLogo& ref);
void pushLogo(lua_State* L, const CorpMassacreLogo& ref);
void pushLogo(lua_State* L, const PlayerRewardLogo& ref);

void addCorporateWarsClasses();

}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::CorporateWars);
QUV_LUA_DECLARE_CLASS(lua_support::CorporateWarsLogo);
QUV_LUA_DECLARE_CLASS(lua_support::CorpMassacreLogo);
QUV_LUA_DECLARE_CLASS(lua_support::PlayerRewardLogo);
