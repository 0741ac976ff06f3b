// Binding file of StarBaseHelperDev: the debug attack groups of the current star base.

#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using Dev = gameAPI::StarBaseDeveloper;

// A method of the current base's developer part; without a base, Fallback.
template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto dev = lua_support::onCurrent<lua_support::StarBaseHelperDev, lua_support::inDeveloper<F>, Fallback>;

void describeStarBaseHelperDev(LuaMethodTable& t) {
    t.add("dev_confAttackGetNumGroups", dev<&Dev::getNumDebugAttackGroups>);
    t.add("dev_confAttackAddGroup", dev<&Dev::dev_confAttackAddGroup, -1>);
    t.add("dev_confAttackRemoveGroup", dev<&Dev::dev_confAttackRemoveGroup>);
    t.add("dev_confUnitsGetCount", dev<&Dev::dev_confUnitsGetCount, -1>);
    t.add("dev_confUnitsGetLevel", dev<&Dev::dev_confUnitsGetLevel, -1>);
    t.add("dev_confUnitsSetup", dev<&Dev::dev_confUnitsSetup>);
    t.add("dev_confTechsGetCount", dev<&Dev::dev_confTechsGetCount, -1>);
    t.add("dev_confTechsGetLevel", dev<&Dev::dev_confTechsGetLevel, -1>);
    t.add("dev_confTechsSetup", dev<&Dev::dev_confTechsSetup>);
    t.add("dev_confHeroesGetCount", dev<&Dev::dev_confHeroesGetCount, -1>);
    t.add("dev_confHeroesGetLevel", dev<&Dev::dev_confHeroesGetLevel, -1>);
    t.add("dev_confHeroesGetGrade", dev<&Dev::dev_confHeroesGetGrade, -1>);
    t.add("dev_confHeroesSetup", dev<&Dev::dev_confHeroesSetup>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::StarBaseHelperDev, "StarBaseHelperDev", void, describeStarBaseHelperDev)
