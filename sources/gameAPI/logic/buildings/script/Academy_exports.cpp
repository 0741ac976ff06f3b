// Binding file of Academy: an academy (on the planet or the space base), a unit research
// building. It raises the levels of the units it researches and researches their
// unlocks, with the same methods as the heavy vehicle factory and the machine shop.

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeAcademy(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::Academy>(t);
    lua_support::runs::addUnitUpgradeMethods<gameAPI::Academy>(t);
    lua_support::runs::addResearchMethods<gameAPI::Academy>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Academy, "Academy", void, describeAcademy)
