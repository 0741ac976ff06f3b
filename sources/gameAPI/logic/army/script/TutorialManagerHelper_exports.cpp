// Binding file of TutorialManagerHelper: the tutorial's themes and the actions that end it.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/base_part.h"

namespace {

using gameAPI::Tutorial;
using lua_support::TutorialManagerHelper;

constexpr auto managedTutorial = &lua_support::basePart<&gameAPI::BaseContext::getTutorial>;

template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto onManagedTutorial = lua::onFound<managedTutorial, F, Fallback>;

// Without a tutorial: the default the script passed.
template <auto Get, class T>
T themeParam(int32_t index, const char* name, T defaultValue) {
    Tutorial* tutorial = managedTutorial();
    return tutorial ? (tutorial->*Get)(index, name, defaultValue) : defaultValue;
}

// A missing default asks for nil, so it is no wrong argument.
int getThemeParamString(lua_State* L) {
    (void)lua::checkSelf<TutorialManagerHelper>(L);
    const int32_t index = lua::opt<int32_t>(L, 2);
    const char* name = lua::opt<const char*>(L, 3);
    const char* defaultValue = lua_isnoneornil(L, 4) ? nullptr : lua::opt<const char*>(L, 4);
    Tutorial* tutorial = managedTutorial();
    lua::push(L, tutorial ? tutorial->getThemeParamString(index, name, defaultValue) : defaultValue);
    return 1;
}

void describeTutorialManagerHelper(LuaMethodTable& t) {
    using H = TutorialManagerHelper;
    t.add("getNumThemes", lua::method<H, onManagedTutorial<&Tutorial::getNumThemes>>);
    t.add("getThemeIndex", lua::method<H, onManagedTutorial<&Tutorial::getThemeIndex, -1>>);
    t.add("getThemeCompleteSteps", lua::method<H, onManagedTutorial<&Tutorial::getThemeCompleteSteps>>);
    t.add("isThemeComplete", lua::method<H, onManagedTutorial<&Tutorial::isThemeComplete>>);
    t.add("addNewTheme", lua::method<H, onManagedTutorial<&Tutorial::addNewTheme, -1>>);
    t.add("setThemeCompleteSteps", lua::method<H, onManagedTutorial<&Tutorial::setThemeCompleteSteps>>);
    t.add("setThemeComplete", lua::method<H, onManagedTutorial<&Tutorial::setThemeComplete>>);
    t.add("getThemeParamInt", lua::method<H, &themeParam<&Tutorial::getThemeParamInt, int32_t>>);
    t.add("getThemeParamBool", lua::method<H, &themeParam<&Tutorial::getThemeParamBool, bool>>);
    t.add("getThemeParamString", lua::method<H, &getThemeParamString>);
    t.add("setThemeParamInt", lua::method<H, onManagedTutorial<&Tutorial::setThemeParamInt>>);
    t.add("setThemeParamBool", lua::method<H, onManagedTutorial<&Tutorial::setThemeParamBool>>);
    t.add("setThemeParamString", lua::method<H, onManagedTutorial<&Tutorial::setThemeParamString>>);
    t.add("setTutorialComplete", lua::method<H, onManagedTutorial<&Tutorial::setTutorialComplete>>);
    t.add("resetBaseToDefault", lua::method<H, onManagedTutorial<&Tutorial::resetBaseToDefault>>);
    t.add("tutorialRemoveBuilding", lua::method<H, onManagedTutorial<&Tutorial::removeBuilding>>);
    t.add("isCanSkip", lua::method<H, onManagedTutorial<&Tutorial::isCanSkip>>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::TutorialManagerHelper, "TutorialManagerHelper", void, describeTutorialManagerHelper)
