// Binding file of EditorHelper: the base editor on the current star base.

#include <cstdint>

#include "sources/gameAPI/logic/StarBaseEditing.h"
#include "sources/gameAPI/script/editor_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using EditorH = lua_support::EditorHelper;
using gameAPI::StarBase;
using lua_support::onCurrentIfAny;
namespace editing = gameAPI::editing;

// The entry as a copy: it outlives neither its values nor the base's editor data.
int getGroupBuilding(lua_State* L) {
    (void)lua::checkSelf<EditorH>(L);  // a raw function checks its self itself
    const int32_t group = lua::opt<int32_t>(L, 2);
    const int32_t index = lua::opt<int32_t>(L, 3);
    StarBase* base = lua_support::currentBaseIfAny();
    const gameAPI::StarBaseEditor::BuildInfo* info = base ? editing::getGroupEntry(*base, group, index) : nullptr;
    if (info) lua::push(L, *info);
    else lua_pushnil(L);
    return 1;
}

void describeEditorHelper(LuaMethodTable& t) {
    t.add("remove", onCurrentIfAny<EditorH, &editing::remove, false>);
    t.add("removeAll", onCurrentIfAny<EditorH, &editing::removeAll, false>);
    t.add("resetPositions", onCurrentIfAny<EditorH, &editing::resetPositions, false>);
    t.add("reset", onCurrentIfAny<EditorH, &editing::reset, false>);
    t.add("getPosition", onCurrentIfAny<EditorH, &editing::getPosition>);
    t.add("isAllBuildingsInstalled", onCurrentIfAny<EditorH, &editing::isAllBuildingsInstalled, false>);
    t.add("publish", onCurrentIfAny<EditorH, &editing::publish, false>);
    t.add("getGroupSize", onCurrentIfAny<EditorH, &editing::getGroupSize>);
    t.add("getGroupBuilding", getGroupBuilding);
    t.add("build", onCurrentIfAny<EditorH, &gameAPI::editing::build, false>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::EditorHelper, "EditorHelper", void, describeEditorHelper)
