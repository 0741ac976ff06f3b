// Binding file of TutorialHelper: the tutorial's switches, top-ups and reference missions on the current base.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

template <>
inline constexpr auto lua_support::helperPart<lua_support::TutorialHelper> =
    &basePart<&gameAPI::BaseContext::getTutorial>;

namespace {

using gameAPI::Tutorial;
using lua_support::TutorialHelper;

using lua_support::onCurrent;

void describeTutorialHelper(LuaMethodTable& t) {
    using H = TutorialHelper;
    t.add("isActive", onCurrent<H, &Tutorial::isActive>);
    t.add("setVideoAdsDisabled", onCurrent<H, &Tutorial::setVideoAdsDisabled>);
    t.add("addNecessaryResources", onCurrent<H, &Tutorial::addNecessaryResources>);
    t.add("getInfo_getReferenceNumMissions", lua::method<H, &Tutorial::getInfo_getReferenceNumMissions>);
    t.add("getInfo_getReferenceMissionName", lua::method<H, &Tutorial::getInfo_getReferenceMissionName>);
    t.add("setBuildingIgnoreDamageRestrictions", lua::method<H, &Tutorial::setBuildingIgnoreDamageRestrictions>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::TutorialHelper, "TutorialHelper", void, describeTutorialHelper)
