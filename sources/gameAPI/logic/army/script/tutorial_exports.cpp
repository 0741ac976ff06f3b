// Binding file of the tutorial: its switches, top-ups and reference missions on the current
// base, its themes and the actions that end it, and the optional module tutorials, which
// this platform never shows.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

// Both tutorial helpers work on the current base's tutorial.
template <>
inline constexpr auto lua_support::helperPart<lua_support::TutorialHelper> =
    &basePart<&gameAPI::BaseContext::getTutorial>;
template <>
inline constexpr auto lua_support::helperPart<lua_support::TutorialManagerHelper> = helperPart<TutorialHelper>;

namespace {

using gameAPI::Tutorial;
using lua_support::onCurrent;

void describeTutorialHelper(LuaMethodTable& t) {
    using H = lua_support::TutorialHelper;
    t.add("isActive", onCurrent<H, &Tutorial::isActive>);
    t.add("setVideoAdsDisabled", onCurrent<H, &Tutorial::setVideoAdsDisabled>);
    t.add("addNecessaryResources", onCurrent<H, &Tutorial::addNecessaryResources>);
    t.add("getInfo_getReferenceNumMissions", lua::method<H, &Tutorial::getInfo_getReferenceNumMissions>);
    t.add("getInfo_getReferenceMissionName", lua::method<H, &Tutorial::getInfo_getReferenceMissionName>);
    t.add("setBuildingIgnoreDamageRestrictions", lua::method<H, &Tutorial::setBuildingIgnoreDamageRestrictions>);
}

constexpr auto managedTutorial = lua_support::helperPart<lua_support::TutorialManagerHelper>;

// Without a tutorial: the default the script passed.
template <auto Get, class T>
T themeParam(int32_t index, const char* name, T defaultValue) {
    Tutorial* tutorial = managedTutorial();
    return tutorial ? (tutorial->*Get)(index, name, defaultValue) : defaultValue;
}

// A missing default asks for nil, so it is no wrong argument.
int getThemeParamString(lua_State* L) {
    (void)lua::checkSelf<lua_support::TutorialManagerHelper>(L);
    const int32_t index = lua::opt<int32_t>(L, 2);
    const char* name = lua::opt<const char*>(L, 3);
    const char* defaultValue = lua_isnoneornil(L, 4) ? nullptr : lua::opt<const char*>(L, 4);
    Tutorial* tutorial = managedTutorial();
    lua::push(L, tutorial ? tutorial->getThemeParamString(index, name, defaultValue) : defaultValue);
    return 1;
}

void describeTutorialManagerHelper(LuaMethodTable& t) {
    using H = lua_support::TutorialManagerHelper;
    t.add("getNumThemes", onCurrent<H, &Tutorial::getNumThemes>);
    t.add("getThemeIndex", onCurrent<H, &Tutorial::getThemeIndex, -1>);
    t.add("getThemeCompleteSteps", onCurrent<H, &Tutorial::getThemeCompleteSteps>);
    t.add("isThemeComplete", onCurrent<H, &Tutorial::isThemeComplete>);
    t.add("addNewTheme", onCurrent<H, &Tutorial::addNewTheme, -1>);
    t.add("setThemeCompleteSteps", onCurrent<H, &Tutorial::setThemeCompleteSteps>);
    t.add("setThemeComplete", onCurrent<H, &Tutorial::setThemeComplete>);
    t.add("getThemeParamInt", lua::method<H, &themeParam<&Tutorial::getThemeParamInt, int32_t>>);
    t.add("getThemeParamBool", lua::method<H, &themeParam<&Tutorial::getThemeParamBool, bool>>);
    t.add("getThemeParamString", lua::method<H, &getThemeParamString>);
    t.add("setThemeParamInt", onCurrent<H, &Tutorial::setThemeParamInt>);
    t.add("setThemeParamBool", onCurrent<H, &Tutorial::setThemeParamBool>);
    t.add("setThemeParamString", onCurrent<H, &Tutorial::setThemeParamString>);
    t.add("setTutorialComplete", onCurrent<H, &Tutorial::setTutorialComplete>);
    t.add("resetBaseToDefault", onCurrent<H, &Tutorial::resetBaseToDefault>);
    t.add("tutorialRemoveBuilding", onCurrent<H, &Tutorial::removeBuilding>);
    t.add("isCanSkip", onCurrent<H, &Tutorial::isCanSkip>);
}

bool noTutorial() { return false; }

void describeTutorialModuleHelper(LuaMethodTable& t) {
    t.add("needTutor1", lua::method<lua_support::TutorialModuleHelper, &noTutorial>);
    t.add("needTutor2", lua::method<lua_support::TutorialModuleHelper, &noTutorial>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::TutorialHelper, "TutorialHelper", void, describeTutorialHelper)
QUV_LUA_CLASS(lua_support::TutorialManagerHelper, "TutorialManagerHelper", void, describeTutorialManagerHelper)
QUV_LUA_CLASS(lua_support::TutorialModuleHelper, "TutorialModuleHelper", void, describeTutorialModuleHelper)
