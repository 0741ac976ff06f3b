// Binding file of StarBaseEditor_BuildInfo and StarBaseEditor: the base editor's build lists.

#include <cstdint>

#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/script/editor_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using BuildInfo = gameAPI::StarBaseEditor::BuildInfo;

void describeBuildInfo(LuaMethodTable& t) {
    t.add("isDecor", lua::method<BuildInfo, lua::field<&BuildInfo::isDecor>>);
    t.add("getUid", lua::method<BuildInfo, lua::field<&BuildInfo::uid>>);
    t.add("getType", lua::method<BuildInfo, lua::field<&BuildInfo::type>>);
    t.add("getLevel", lua::method<BuildInfo, lua::field<&BuildInfo::level>>);
    t.add("isUpgrade", lua::method<BuildInfo, lua::field<&BuildInfo::isUpgrade>>);
}

void describeStarBaseEditor(LuaMethodTable& t) {
    t.add("getBuildGroup", lua::method<gameAPI::StarBaseEditor, &gameAPI::StarBaseEditor::getBuildGroup>);
}

}  // namespace

QUV_LUA_VALUE_CLASS(gameAPI::StarBaseEditor::BuildInfo, "StarBaseEditor_BuildInfo", describeBuildInfo)
QUV_LUA_CLASS(gameAPI::StarBaseEditor, "StarBaseEditor", void, describeStarBaseEditor)
