// Binding file of TutorialModuleHelper: the optional module tutorials, which this platform never shows.

#include "sources/gameAPI/script/army_bindings.h"

namespace {

using lua_support::TutorialModuleHelper;

bool noTutorial() { return false; }

void describeTutorialModuleHelper(LuaMethodTable& t) {
    t.add("needTutor1", lua::method<TutorialModuleHelper, &noTutorial>);
    t.add("needTutor2", lua::method<TutorialModuleHelper, &noTutorial>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::TutorialModuleHelper, "TutorialModuleHelper", void, describeTutorialModuleHelper)
