// Binding file of the three logo classes, one record type with the same six readers.

#include <cstdint>

#include "sources/gameAPI/script/corporate_wars_bindings.h"

namespace {

using gameAPI::CorporationLogoInfo;

// A handle whose record is gone reads 0 and "".
constexpr char kNoText[] = "";

template <int32_t Kind>
void describeLogo(LuaMethodTable& t) {
    using R = lua_support::LogoRef<Kind>;
    using C = CorporationLogoInfo;
    t.add("bg", lua::method<R, lua::fieldOf<&R::get, &C::bg, 0>>);
    t.add("fg", lua::method<R, lua::fieldOf<&R::get, &C::fg, 0>>);
    t.add("shape", lua::method<R, lua::fieldOf<&R::get, &C::shape, 0>>);
    t.add("bgColor", lua::method<R, lua::fieldOf<&R::get, &C::bgColor, kNoText>>);
    t.add("fgColor", lua::method<R, lua::fieldOf<&R::get, &C::fgColor, kNoText>>);
    t.add("shapeColor", lua::method<R, lua::fieldOf<&R::get, &C::shapeColor, kNoText>>);
}

}  // namespace

QUV_LUA_VALUE_CLASS(lua_support::CorporateWarsLogo, "CorporateWars_LogoInfo",
                    describeLogo<lua_support::lkCorporateWars>)
QUV_LUA_VALUE_CLASS(lua_support::CorpMassacreLogo, "CorpMassacre_LogoInfo", describeLogo<lua_support::lkCorpMassacre>)
QUV_LUA_VALUE_CLASS(lua_support::PlayerRewardLogo, "PlayerReward_LogoInfo", describeLogo<lua_support::lkPlayerReward>)
