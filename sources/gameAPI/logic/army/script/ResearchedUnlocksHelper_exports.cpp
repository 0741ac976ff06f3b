// Binding file of ResearchedUnlocksHelper: who researches an unlock of a building, unit,
// hero or technology level, at which step, and in which resource, from the research
// document. A helper class: the scripts call it on its class table with the unlock's
// kind, target and level.

#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/script/army_bindings.h"

namespace {

using gameAPI::ResearchedUnlocks;
using lua_support::ResearchedUnlocksHelper;

void describeResearchedUnlocksHelper(LuaMethodTable& t) {
    using H = ResearchedUnlocksHelper;
    t.add("getResearcherType", lua::method<H, &ResearchedUnlocks::getResearcherType>);
    t.add("getResearcherLevel", lua::method<H, &ResearchedUnlocks::getResearcherLevel>);
    t.add("getResearchResouceType", lua::method<H, &ResearchedUnlocks::getResearchResourceType>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::ResearchedUnlocksHelper, "ResearchedUnlocksHelper", void, describeResearchedUnlocksHelper)

void lua_support::addResearchedUnlocksHelperClass() { lua::addClass<ResearchedUnlocksHelper>(); }
