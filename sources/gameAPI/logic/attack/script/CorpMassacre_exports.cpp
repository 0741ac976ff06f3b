// Binding file of CorpMassacre and CorpMassacreHelper: the current base's corporation massacre and its document.

#include "sources/gameAPI/logic/attack/script/massacre_rows.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"

namespace {

using gameAPI::CorpMassacre;

template <auto Field, auto Fallback>
constexpr auto corporationField = lua::fieldOf<&CorpMassacre::getCorporation, Field, Fallback>;

void describeCorpMassacre(LuaMethodTable& t) {
    using M = CorpMassacre;
    namespace rows = lua_support::massacre_rows;
    rows::addWarStart<M>(t);
    t.add("requestMassacreRating", lua::method<M, &M::requestMassacreRating>);
    rows::addBases<M>(t);
    t.add("getCurrentDestroyPercent", lua::method<M, &M::getCurrentDestroyPercent>);
    rows::addCredits<M>(t);
    t.add("playerCorporationId", lua::method<M, &M::playerCorporationId>);
    t.add("getPlayerRole", lua::method<M, &M::getPlayerRole>);
    t.add("getMembersCount", lua::method<M, &M::getMembersCount>);
    t.add("corporationsCount", lua::method<M, &M::corporationsCount>);
    t.add("getCorporationName", lua::method<M, corporationField<&M::Corporation::name, nullptr>>);
    t.add("getCorporationId", lua::method<M, corporationField<&M::Corporation::id, nullptr>>);
    t.add("totalDamage", lua::method<M, corporationField<&M::Corporation::totalDamage, 0>>);
    t.add("getLogo", lua::method<M, &lua_support::corporationLogo<lua_support::lkCorpMassacre, &M::getCorporation>>);
    t.add("isUnitAvailable", lua::method<M, &M::isUnitAvailable>);
    t.add("isTechAvailable", lua::method<M, &M::isTechAvailable>);
    t.add("isHeroAvailable", lua::method<M, &M::isHeroAvailable>);
    t.add("isDisabled", lua::method<M, &M::isDisabled>);
    t.add("isNeedCorp", lua::method<M, &M::isNeedCorp>);
    t.add("isNeedUpgradeHQ", lua::method<M, &M::isNeedUpgradeHQ>);
}

constexpr auto describeCorpMassacreHelper =
    &lua_support::massacre_rows::describeHelper<CorpMassacre, lua_support::CorpMassacreHelper>;

}  // namespace

QUV_LUA_CLASS(gameAPI::CorpMassacre, "CorpMassacre", void, describeCorpMassacre)
QUV_LUA_CLASS(lua_support::CorpMassacreHelper, "CorpMassacreHelper", void, describeCorpMassacreHelper)

namespace lua_support {
void addCorpMassacreClasses() {
    lua::addClass<gameAPI::CorpMassacre>();
    lua::addClass<CorpMassacreHelper>();
}
}  // namespace lua_support
