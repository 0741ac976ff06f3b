// Binding file of the corporate wars: the current base's war, the war screens' switches and
// requests, and the three logo classes that show a corporation's logo record.

#include <cstdint>

#include "core/plist/script/elem_exports.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"

namespace {

using gameAPI::CorporateWars;
using Corporation = CorporateWars::Corporation;

template <auto Field, auto Fallback = nullptr>
constexpr auto warCorporationField = lua::fieldOf<&CorporateWars::getCorporation, Field, Fallback>;

// Only a text names a corporation: a number is not turned into one.
int requestWarRating(lua_State* L) {
    CorporateWars* self = lua::checkSelf<CorporateWars>(L);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<CorporateWars>());
    self->requestWarRating(lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "");
    return 0;
}

void describeCorporateWars(LuaMethodTable& t) {
    using W = CorporateWars;
    t.add("getStatus", lua::method<W, &W::getStatus>);
    t.add("getLastWarResultsCount", lua::method<W, &W::getLastWarResultsCount>);
    t.add("getLastWarResult", lua::method<W, &W::getLastWarResult>);
    t.add("getDestroyPercent", lua::method<W, &W::getDestroyPercent>);
    t.add("totalDamage", lua::method<W, warCorporationField<&Corporation::totalDamage, 0>>);
    t.add("getCorporationName", lua::method<W, warCorporationField<&Corporation::name>>);
    t.add("getCorporationId", lua::method<W, warCorporationField<&Corporation::id>>);
    t.add("selectedBase", lua::method<W, &W::selectedBase>);
    t.add("corporationsCount", lua::method<W, &W::corporationsCount>);
    // The failed-qualification record (-1) lives for the whole program.
    t.add("getLogo", lua::method<W, &lua_support::corporationLogo<lua_support::lkCorporateWars, &W::getCorporation>>);
    t.add("getPlayerRole", lua::method<W, &W::getPlayerRole>);
    t.add("getMembersCount", lua::method<W, &W::getMembersCount>);
    t.add("playerCorporationId", lua::method<W, &W::playerCorporationId>);
    t.add("rewardsCount", lua::method<W, &W::rewardsCount>);
    t.add("chestCount", lua::method<W, &W::chestCount>);
    t.add("chestType", lua::method<W, &W::chestType>);
    t.add("getFinishTime", lua::method<W, &W::getFinishTime>);
    t.add("getWaitingTime", lua::method<W, &W::getWaitingTime>);
    t.add("isQualificationFail", lua::method<W, &W::isQualificationFail>);
    t.add("canJoinWar", lua::method<W, &W::canJoinWar>);
    t.add("getCantJoinTimer", lua::method<W, &W::getCantJoinTimer>);
    t.add("needTutorial", lua::method<W, &W::needTutorial>);
    t.add("needShowInHUD", lua::method<W, &W::needShowInHUD>);
    t.add("isWar_2_Disabled", lua::method<W, &W::isWar_2_Disabled>);
    t.add("showInHUD", lua::method<W, &W::showInHUD>);
    t.add("resetQualificationFail", lua::method<W, &W::resetQualificationFail>);
    t.add("qualificationFail", lua::method<W, &W::qualificationFail>);
    t.add("warFinish", lua::method<W, &W::warFinish>);
    t.add("selectBaseForAttack", lua::method<W, &W::selectBaseForAttack>);
    t.add("requestStartWar", lua::method<W, &W::requestStartWar>);
    t.add("requestWarStatus", lua::method<W, &W::requestWarStatus>);
    t.add("requestWarRating", lua::method<W, &requestWarRating>);
}

// The three logo classes: one record type with the same six readers. A handle whose
// record is gone reads 0 and "".
constexpr char kNoText[] = "";

template <int32_t Kind>
void describeLogo(LuaMethodTable& t) {
    using R = lua_support::LogoRef<Kind>;
    using C = gameAPI::CorporationLogoInfo;
    t.add("bg", lua::method<R, lua::fieldOf<&R::get, &C::bg, 0>>);
    t.add("fg", lua::method<R, lua::fieldOf<&R::get, &C::fg, 0>>);
    t.add("shape", lua::method<R, lua::fieldOf<&R::get, &C::shape, 0>>);
    t.add("bgColor", lua::method<R, lua::fieldOf<&R::get, &C::bgColor, kNoText>>);
    t.add("fgColor", lua::method<R, lua::fieldOf<&R::get, &C::fgColor, kNoText>>);
    t.add("shapeColor", lua::method<R, lua::fieldOf<&R::get, &C::shapeColor, kNoText>>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::CorporateWars, "CorporateWars", void, describeCorporateWars)
QUV_LUA_VALUE_CLASS(lua_support::CorporateWarsLogo, "CorporateWars_LogoInfo",
                    describeLogo<lua_support::lkCorporateWars>)
QUV_LUA_VALUE_CLASS(lua_support::CorpMassacreLogo, "CorpMassacre_LogoInfo", describeLogo<lua_support::lkCorpMassacre>)
QUV_LUA_VALUE_CLASS(lua_support::PlayerRewardLogo, "PlayerReward_LogoInfo", describeLogo<lua_support::lkPlayerReward>)

namespace lua_support {
void addCorporateWarsClasses() {
    lua::addClass<gameAPI::CorporateWars>();
    lua::addClass<CorporateWarsLogo>();
    lua::addClass<CorpMassacreLogo>();
    lua::addClass<PlayerRewardLogo>();
}
}  // namespace lua_support
