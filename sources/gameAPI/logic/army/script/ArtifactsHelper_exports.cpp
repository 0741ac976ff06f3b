// Binding file of ArtifactsHelper: questions on the base's and the attacker's artifacts, and their operations.

#include <cstdint>

#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/script/artifacts_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::ArtifactList;

constexpr auto ownList = &lua_support::basePart<&gameAPI::BaseContext::getArtifactList>;

// Null outside an attack or a replay: the attacker's questions then answer as for an
// empty list.
constexpr auto attackerList =
    &lua_support::basePart<&gameAPI::BaseContext::getAttackInfoPtr, &gameAPI::AttackInfo::getAttackerArtifactList>;

template <auto F>
constexpr auto onOwnList = lua::onFound<ownList, F>;

// On the attacker's list, null outside an attack, the questions answer false and 0.
template <ArtifactList* (*List)(), ArtifactList::SetOn On>
constexpr auto check = lua::onFound<List, lua::bound<&ArtifactList::isSetOn, On>>;
template <ArtifactList* (*List)(), ArtifactList::SetOn On>
constexpr auto level = lua::onFound<List, lua::bound<&ArtifactList::levelSetOn, On>>;

constexpr auto oUnit = ArtifactList::soUnit;
constexpr auto oHero = ArtifactList::soHero;
constexpr auto oTower = ArtifactList::soTower;

void describeArtifactsHelper(LuaMethodTable& t) {
    using H = lua_support::ArtifactsHelper;
    t.add("getArtifactList", lua::method<H, ownList>);
    t.add("getAttackerArtifactList", lua::method<H, attackerList>);
    t.add("checkArtifactWithParams", lua::method<H, check<ownList, oUnit>>);
    t.add("checkAttackerArtifactWithParams", lua::method<H, check<attackerList, oUnit>>);
    t.add("checkArtifactWithParamsForHero", lua::method<H, check<ownList, oHero>>);
    t.add("checkArtifactWithParamsForTower", lua::method<H, check<ownList, oTower>>);
    t.add("checkAttackerArtifactWithParamsForTower", lua::method<H, check<attackerList, oTower>>);
    t.add("checkAttackerArtifactWithParamsForHero", lua::method<H, check<attackerList, oHero>>);
    t.add("getArtifactLevelForUnit", lua::method<H, level<ownList, oUnit>>);
    t.add("getAttackerArtifactLevelForUnit", lua::method<H, level<attackerList, oUnit>>);
    t.add("getArtifactLevelForHero", lua::method<H, level<ownList, oHero>>);
    t.add("getArtifactLevelForTower", lua::method<H, level<ownList, oTower>>);
    t.add("getAttackerArtifactLevelForHero", lua::method<H, level<attackerList, oHero>>);
    t.add("setArtifactPlayerSeen", lua::method<H, onOwnList<&ArtifactList::setArtifactPlayerSeen>>);
    t.add("activateArtifactForUnit", lua::method<H, onOwnList<&ArtifactList::activateArtifactForUnit>>);
    t.add("activateArtifactForHero", lua::method<H, onOwnList<&ArtifactList::activateArtifactForHero>>);
    t.add("activateArtifactForTower", lua::method<H, onOwnList<&ArtifactList::activateArtifactForTower>>);
    t.add("deactivateArtifact", lua::method<H, onOwnList<&ArtifactList::deactivateArtifact>>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::ArtifactsHelper, "ArtifactsHelper", void, describeArtifactsHelper)
