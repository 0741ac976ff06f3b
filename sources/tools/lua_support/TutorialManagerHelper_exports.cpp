// Binding file of TutorialManagerHelper: the tutorial's themes and their parameters, and
// the actions that end the tutorial, reset the base and remove a building, on the current
// star base's tutorial. A helper class: the scripts call it on its class table. Without a
// current base every method asserts and gives its fallback.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/tools/lua_support/army_bindings.h"

namespace {

using gameAPI::Tutorial;
using lua_support::TutorialManagerHelper;

Tutorial* currentTutorial() {
    if (gameAPI::gStarBase) return &gameAPI::gStarBase->getTutorial();
    QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
    return nullptr;
}

int32_t getNumThemes() {
    Tutorial* tutorial = currentTutorial();
    return tutorial ? tutorial->getNumThemes() : 0;
}
int32_t getThemeIndex(const char* name) {
    Tutorial* tutorial = currentTutorial();
    return tutorial ? tutorial->getThemeIndex(name) : -1;
}
int32_t getThemeCompleteSteps(int32_t index) {
    Tutorial* tutorial = currentTutorial();
    return tutorial ? tutorial->getThemeCompleteSteps(index) : 0;
}
bool isThemeComplete(int32_t index) {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->isThemeComplete(index);
}
int32_t addNewTheme(const char* name) {
    Tutorial* tutorial = currentTutorial();
    return tutorial ? tutorial->addNewTheme(name) : -1;
}
bool setThemeCompleteSteps(int32_t index, int32_t steps) {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->setThemeCompleteSteps(index, steps);
}
bool setThemeComplete(int32_t index, bool complete) {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->setThemeComplete(index, complete);
}
int32_t getThemeParamInt(int32_t index, const char* name, int32_t defaultValue) {
    Tutorial* tutorial = currentTutorial();
    return tutorial ? tutorial->getThemeParamInt(index, name, defaultValue) : defaultValue;
}
bool getThemeParamBool(int32_t index, const char* name, bool defaultValue) {
    Tutorial* tutorial = currentTutorial();
    return tutorial ? tutorial->getThemeParamBool(index, name, defaultValue) : defaultValue;
}

// A missing default asks for nil, so it is no wrong argument.
int getThemeParamString(lua_State* L) {
    (void)lua::checkSelf<TutorialManagerHelper>(L);
    const int32_t index = lua::opt<int32_t>(L, 2);
    const char* name = lua::opt<const char*>(L, 3);
    const char* defaultValue = lua_isnoneornil(L, 4) ? nullptr : lua::opt<const char*>(L, 4);
    Tutorial* tutorial = currentTutorial();
    lua::push(L, tutorial ? tutorial->getThemeParamString(index, name, defaultValue) : defaultValue);
    return 1;
}

bool setThemeParamInt(int32_t index, const char* name, int32_t value) {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->setThemeParamInt(index, name, value);
}
bool setThemeParamBool(int32_t index, const char* name, bool value) {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->setThemeParamBool(index, name, value);
}
bool setThemeParamString(int32_t index, const char* name, const char* value) {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->setThemeParamString(index, name, value);
}
void setTutorialComplete() {
    if (Tutorial* tutorial = currentTutorial()) tutorial->setTutorialComplete();
}
void resetBaseToDefault() {
    if (Tutorial* tutorial = currentTutorial()) tutorial->resetBaseToDefault();
}
void tutorialRemoveBuilding(int32_t uid) {
    if (Tutorial* tutorial = currentTutorial()) tutorial->removeBuilding(uid);
}
bool isCanSkip() {
    Tutorial* tutorial = currentTutorial();
    return tutorial && tutorial->isCanSkip();
}

void describeTutorialManagerHelper(LuaMethodTable& t) {
    using H = TutorialManagerHelper;
    t.add("getNumThemes", lua::method<H, &getNumThemes>);
    t.add("getThemeIndex", lua::method<H, &getThemeIndex>);
    t.add("getThemeCompleteSteps", lua::method<H, &getThemeCompleteSteps>);
    t.add("isThemeComplete", lua::method<H, &isThemeComplete>);
    t.add("addNewTheme", lua::method<H, &addNewTheme>);
    t.add("setThemeCompleteSteps", lua::method<H, &setThemeCompleteSteps>);
    t.add("setThemeComplete", lua::method<H, &setThemeComplete>);
    t.add("getThemeParamInt", lua::method<H, &getThemeParamInt>);
    t.add("getThemeParamBool", lua::method<H, &getThemeParamBool>);
    t.add("getThemeParamString", lua::method<H, &getThemeParamString>);
    t.add("setThemeParamInt", lua::method<H, &setThemeParamInt>);
    t.add("setThemeParamBool", lua::method<H, &setThemeParamBool>);
    t.add("setThemeParamString", lua::method<H, &setThemeParamString>);
    t.add("setTutorialComplete", lua::method<H, &setTutorialComplete>);
    t.add("resetBaseToDefault", lua::method<H, &resetBaseToDefault>);
    t.add("tutorialRemoveBuilding", lua::method<H, &tutorialRemoveBuilding>);
    t.add("isCanSkip", lua::method<H, &isCanSkip>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::TutorialManagerHelper, "TutorialManagerHelper", void, describeTutorialManagerHelper)

namespace lua_support {
void addTutorialManagerHelperClass() { lua::addClass<TutorialManagerHelper>(); }
}  // namespace lua_support
