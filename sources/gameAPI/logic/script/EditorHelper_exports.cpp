// Binding file of EditorHelper: the base editor on the current star base, called on the
// class table. Without a current base every method gives its fallback and asserts
// nothing. The operations that change the layout answer false when they did nothing,
// so that a screen never takes a refused edit or an unsent publish for done.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/star_base_script.h"

QUV_LUA_DECLARE_CLASS(lua_support::EditorHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::StarBaseEditor::BuildInfo);

namespace {

using gameAPI::StarBase;
using gameAPI::StarBaseEditor;

constexpr const char* kPublishPath = "/proto_gs_api/star_base/editor/publish";

// The current base's editor data in editor mode; asserts outside it.
StarBaseEditor* editorOf(StarBase& base) {
    if (base.getMode() == StarBase::modeEditor && base.getEditor()) return base.getEditor();
    QUV_ASSERT_AT(__FILE__, __LINE__, "mMode == modeEditor");
    return nullptr;
}

bool inEditorMode(const StarBase& base) { return base.getMode() == StarBase::modeEditor && base.getEditor(); }

// A group the editor's lists have; numBuildGroups asserts, the others outside 0..4 not.
bool isGroup(int32_t group) {
    if (group == StarBaseEditor::numBuildGroups) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "bg != BuildGroup::numBuildGroups");
        return false;
    }
    return group >= 0 && group < StarBaseEditor::numBuildGroups;
}

// The model asserts outside the editor mode itself and then changes nothing.
bool remove(bool isDecor, int32_t uid) {
    StarBase* base = gameAPI::gStarBase;
    if (!base) return false;
    const bool edits = inEditorMode(*base);
    base->editorRemove(isDecor, uid);
    return edits;
}

bool removeAll() {
    StarBase* base = gameAPI::gStarBase;
    if (!base) return false;
    const bool edits = inEditorMode(*base);
    base->editorRemoveAll();
    return edits;
}

bool resetPositions() {
    StarBase* base = gameAPI::gStarBase;
    if (!base) return false;
    if (StarBaseEditor* editor = editorOf(*base)) editor->resetPositions();
    return true;
}

bool reset() {
    StarBase* base = gameAPI::gStarBase;
    if (!base) return false;
    const bool edits = inEditorMode(*base);
    base->editorReset();
    return edits;
}

glm::vec2 getPosition(bool isDecor, int32_t uid) {
    StarBase* base = gameAPI::gStarBase;
    StarBaseEditor* editor = base ? editorOf(*base) : nullptr;
    if (!editor) return {0.0f, 0.0f};
    float cell[2] = {0.0f, 0.0f};
    if (!editor->getPosition(isDecor, uid, cell)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "false");
        return {0.0f, 0.0f};
    }
    return {cell[0], cell[1]};
}

bool isAllBuildingsInstalled() {
    const StarBase* base = gameAPI::gStarBase;
    return base && base->getEditor() && base->getEditor()->isAllBuildingsInstalled();
}

// True only when the request went out; nobody waits for its answer.
bool publish() {
    StarBase* base = gameAPI::gStarBase;
    if (!base) return false;
    const StarBaseEditor* editor = editorOf(*base);
    if (!editor || !editor->isAllBuildingsInstalled()) return false;
    gameAPI::protocol::sendActions(true);
    const gs_protocol::KeyValues params;
    GSRequest* handle = GSProtocol::makeRequestImpl(kPublishPath, params, gameAPI::protocol::getGameAPIQueue());
    if (handle == GS_HANDLE_INVALID) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "handle != GS_HANDLE_INVALID");
        quv_log(elError, __FILE__, "gameAPI::StarBase::editorPublish", __LINE__,
                "editorPublish() request \"%s\" failed.\n", kPublishPath);
        return false;
    }
    return true;
}

int32_t getGroupSize(int32_t group) {
    StarBase* base = gameAPI::gStarBase;
    const StarBaseEditor* editor = base ? editorOf(*base) : nullptr;
    if (!editor || !isGroup(group)) return 0;
    return editor->getGroupSize(group);
}

// The entry as a copy: it outlives neither its values nor the base's editor data.
int getGroupBuilding(lua_State* L) {
    (void)lua::checkSelf<lua_support::EditorHelper>(L);  // a raw function checks its self itself
    const int32_t group = lua::opt<int32_t>(L, 2);
    const int32_t index = lua::opt<int32_t>(L, 3);
    StarBase* base = gameAPI::gStarBase;
    const StarBaseEditor* editor = base ? editorOf(*base) : nullptr;
    const StarBaseEditor::BuildInfo* info = nullptr;
    if (editor && isGroup(group) && index >= 0) {
        if (index < editor->getGroupSize(group)) info = editor->getGroupEntry(group, index);
        else QUV_ASSERT_AT(__FILE__, __LINE__, "index < mNumElems");
    }
    if (info) lua::push(L, *info);
    else lua_pushnil(L);
    return 1;
}

bool build(bool isDecor, int32_t uid) {
    StarBase* base = gameAPI::gStarBase;
    return base && base->editorBuild(isDecor, uid);
}

void describeEditorHelper(LuaMethodTable& t) {
    using H = lua_support::EditorHelper;
    t.add("remove", lua::method<H, &remove>);
    t.add("removeAll", lua::method<H, &removeAll>);
    t.add("resetPositions", lua::method<H, &resetPositions>);
    t.add("reset", lua::method<H, &reset>);
    t.add("getPosition", lua::method<H, &getPosition>);
    t.add("isAllBuildingsInstalled", lua::method<H, &isAllBuildingsInstalled>);
    t.add("publish", lua::method<H, &publish>);
    t.add("getGroupSize", lua::method<H, &getGroupSize>);
    t.add("getGroupBuilding", getGroupBuilding);
    t.add("build", lua::method<H, &build>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::EditorHelper, "EditorHelper", void, describeEditorHelper)
