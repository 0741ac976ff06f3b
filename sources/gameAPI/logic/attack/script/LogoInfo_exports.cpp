// Binding file of the three logo classes: CorporateWars_LogoInfo, CorpMassacre_LogoInfo
// and PlayerReward_LogoInfo show one record type with the same six readers. A handle
// whose war or massacre is gone reads as an empty logo, with a logged error.

#include <cstdint>

#include "core/quv_log.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"

namespace lua_support {

template <int32_t Kind>
const gameAPI::CorporationLogoInfo* LogoRef<Kind>::get() const {
    if (ownerless || live_object::isLive(slot, generation)) return logo;
    QUV_LOG_ERROR("logo: the corporation record it belongs to no longer exists\n");
    return nullptr;
}

template struct LogoRef<lkCorporateWars>;
template struct LogoRef<lkCorpMassacre>;
template struct LogoRef<lkPlayerReward>;

void pushLogo(lua_State* L, const CorporateWarsLogo& ref) {
    if (ref.logo)
        lua::push(L, ref);
    else
        lua_pushnil(L);
}
void pushLogo(lua_State* L, const CorpMassacreLogo& ref) {
    if (ref.logo)
        lua::push(L, ref);
    else
        lua_pushnil(L);
}
void pushLogo(lua_State* L, const PlayerRewardLogo& ref) {
    if (ref.logo)
        lua::push(L, ref);
    else
        lua_pushnil(L);
}

}  // namespace lua_support

namespace {

using gameAPI::CorporationLogoInfo;

template <int32_t Kind, int32_t CorporationLogoInfo::*Field>
int32_t number(lua_support::LogoRef<Kind>& ref) {
    const CorporationLogoInfo* logo = ref.get();
    return logo ? logo->*Field : 0;
}

template <int32_t Kind, simple_string<CorporationLogoInfo::kTextCapacity> CorporationLogoInfo::*Field>
const char* text(lua_support::LogoRef<Kind>& ref) {
    const CorporationLogoInfo* logo = ref.get();
    return logo ? (logo->*Field).c_str() : "";
}

template <int32_t Kind>
void describeLogo(LuaMethodTable& t) {
    using R = lua_support::LogoRef<Kind>;
    using C = CorporationLogoInfo;
    t.add("bg", lua::method<R, &number<Kind, &C::bg>>);
    t.add("fg", lua::method<R, &number<Kind, &C::fg>>);
    t.add("shape", lua::method<R, &number<Kind, &C::shape>>);
    t.add("bgColor", lua::method<R, &text<Kind, &C::bgColor>>);
    t.add("fgColor", lua::method<R, &text<Kind, &C::fgColor>>);
    t.add("shapeColor", lua::method<R, &text<Kind, &C::shapeColor>>);
}

}  // namespace

QUV_LUA_VALUE_CLASS(lua_support::CorporateWarsLogo, "CorporateWars_LogoInfo",
                    describeLogo<lua_support::lkCorporateWars>)
QUV_LUA_VALUE_CLASS(lua_support::CorpMassacreLogo, "CorpMassacre_LogoInfo", describeLogo<lua_support::lkCorpMassacre>)
QUV_LUA_VALUE_CLASS(lua_support::PlayerRewardLogo, "PlayerReward_LogoInfo", describeLogo<lua_support::lkPlayerReward>)
