// Binding file of CorporateWars: the current base's corporate war, the war screens' switches and requests.

#include <cstdint>

#include "core/plist/script/elem_exports.h"
#include "core/quv_log.h"
#include "lua/luaQuvCall.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::CorporateWars;
using Corporation = CorporateWars::Corporation;

const Corporation* corporation(CorporateWars& w, int32_t index) {
    if (index < -1) QUV_LOG_ERROR("CorporateWars: corporation %d does not exist\n", index);
    return w.getCorporation(index);
}

template <auto Field>
constexpr auto warCorporationField = lua::fieldOf<&corporation, Field, nullptr>;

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
    t.add("totalDamage", lua::method<W, lua::fieldOf<&corporation, &Corporation::totalDamage, 0>>);
    t.add("getCorporationName", lua::method<W, warCorporationField<&Corporation::name>>);
    t.add("getCorporationId", lua::method<W, warCorporationField<&Corporation::id>>);
    t.add("selectedBase", lua::method<W, &W::selectedBase>);
    t.add("corporationsCount", lua::method<W, &W::corporationsCount>);
    // The failed-qualification record (-1) lives for the whole program.
    t.add("getLogo", lua::method<W, &lua_support::corporationLogo<lua_support::lkCorporateWars, &corporation>>);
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

}  // namespace

QUV_LUA_CLASS(gameAPI::CorporateWars, "CorporateWars", void, describeCorporateWars)

namespace lua_support {
void addCorporateWarsClasses() {
    lua::addClass<gameAPI::CorporateWars>();
    lua::addClass<CorporateWarsLogo>();
    lua::addClass<CorpMassacreLogo>();
    lua::addClass<PlayerRewardLogo>();
}
}  // namespace lua_support
