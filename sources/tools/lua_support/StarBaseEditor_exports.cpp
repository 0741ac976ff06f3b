// Binding file of StarBaseEditor_BuildInfo (one entry of the base editor's build lists,
// handed out by EditorHelper:getGroupBuilding as a copy) and StarBaseEditor (the build
// group of a building type, called on the class table).

#include <cstdint>

#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/tools/lua_support/star_base_script.h"

QUV_LUA_DECLARE_CLASS(gameAPI::StarBaseEditor::BuildInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::StarBaseEditor);

namespace {

using BuildInfo = gameAPI::StarBaseEditor::BuildInfo;

bool isDecor(BuildInfo& b) { return b.isDecor; }
int32_t getUid(BuildInfo& b) { return b.uid; }
int32_t getType(BuildInfo& b) { return b.type; }
int32_t getLevel(BuildInfo& b) { return b.level; }
bool isUpgrade(BuildInfo& b) { return b.isUpgrade; }

void describeBuildInfo(LuaMethodTable& t) {
    t.add("isDecor", lua::method<BuildInfo, &isDecor>);
    t.add("getUid", lua::method<BuildInfo, &getUid>);
    t.add("getType", lua::method<BuildInfo, &getType>);
    t.add("getLevel", lua::method<BuildInfo, &getLevel>);
    t.add("isUpgrade", lua::method<BuildInfo, &isUpgrade>);
}

int32_t getBuildGroup(int32_t buildingType) { return gameAPI::StarBaseEditor::getBuildGroup(buildingType); }

void describeStarBaseEditor(LuaMethodTable& t) {
    t.add("getBuildGroup", lua::method<gameAPI::StarBaseEditor, &getBuildGroup>);
}

}  // namespace

QUV_LUA_VALUE_CLASS(gameAPI::StarBaseEditor::BuildInfo, "StarBaseEditor_BuildInfo", describeBuildInfo)
QUV_LUA_CLASS(gameAPI::StarBaseEditor, "StarBaseEditor", void, describeStarBaseEditor)
