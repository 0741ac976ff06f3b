// Binding file of ResearchedUnlocksHelper: who researches an unlock, at which step and in which resource.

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
