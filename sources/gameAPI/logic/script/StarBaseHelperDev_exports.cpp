// Binding file of StarBaseHelperDev: the debug attack groups of the current star base.
// Reading works in every mode; adding, removing and setting only in developer mode.

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::DebugAttackGroup;
using gameAPI::StarBase;
using gameAPI::StarBaseDeveloper;
using lua_support::inDeveloper;
using D = lua_support::StarBaseHelperDev;

// The group at `index` when there is a current base and the index and type are in
// range; null otherwise.
const DebugAttackGroup* groupAt(int32_t index, int32_t type, int32_t numTypes) {
    const StarBase* sb = lua_support::currentBase();
    if (!sb || index < 0 || index >= sb->getDeveloper().getNumDebugAttackGroups() || type < 0 || type >= numTypes)
        return nullptr;
    return &sb->getDeveloper().getDebugAttackGroup(index);
}

// F of the current base's developer part.
template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto onDeveloper = lua::onFound<&lua_support::currentBase, inDeveloper<F>, Fallback>;

#define QUV_GROUP_READER(fn, field, numTypes)                           \
    int32_t fn(int32_t index, int32_t type) {                           \
        const DebugAttackGroup* g = groupAt(index, type, numTypes);    \
        return g ? g->field[type] : -1;                                 \
    }
QUV_GROUP_READER(unitsGetCount, unitCount, 10)
QUV_GROUP_READER(unitsGetLevel, unitLevel, 10)
QUV_GROUP_READER(techsGetCount, techCount, 10)
QUV_GROUP_READER(techsGetLevel, techLevel, 10)
QUV_GROUP_READER(heroesGetCount, heroCount, 3)
QUV_GROUP_READER(heroesGetLevel, heroLevel, 3)
QUV_GROUP_READER(heroesGetGrade, heroGrade, 3)
#undef QUV_GROUP_READER

void describeStarBaseHelperDev(LuaMethodTable& t) {
    t.add("dev_confAttackGetNumGroups", lua::method<D, onDeveloper<&StarBaseDeveloper::getNumDebugAttackGroups>>);
    t.add("dev_confAttackAddGroup", lua::method<D, onDeveloper<&StarBaseDeveloper::dev_confAttackAddGroup, -1>>);
    t.add("dev_confAttackRemoveGroup", lua::method<D, onDeveloper<&StarBaseDeveloper::dev_confAttackRemoveGroup>>);
    t.add("dev_confUnitsGetCount", lua::method<D, &unitsGetCount>);
    t.add("dev_confUnitsGetLevel", lua::method<D, &unitsGetLevel>);
    t.add("dev_confUnitsSetup", lua::method<D, onDeveloper<&StarBaseDeveloper::dev_confUnitsSetup>>);
    t.add("dev_confTechsGetCount", lua::method<D, &techsGetCount>);
    t.add("dev_confTechsGetLevel", lua::method<D, &techsGetLevel>);
    t.add("dev_confTechsSetup", lua::method<D, onDeveloper<&StarBaseDeveloper::dev_confTechsSetup>>);
    t.add("dev_confHeroesGetCount", lua::method<D, &heroesGetCount>);
    t.add("dev_confHeroesGetLevel", lua::method<D, &heroesGetLevel>);
    t.add("dev_confHeroesGetGrade", lua::method<D, &heroesGetGrade>);
    t.add("dev_confHeroesSetup", lua::method<D, onDeveloper<&StarBaseDeveloper::dev_confHeroesSetup>>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::StarBaseHelperDev, "StarBaseHelperDev", void, describeStarBaseHelperDev)

namespace lua_support {
void addStarBaseHelperDevClass() { lua::addClass<StarBaseHelperDev>(); }
}  // namespace lua_support
