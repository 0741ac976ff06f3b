// Binding file of WallsHelper: the preview of a group of walls the player drags over the map.

#include <glm/vec2.hpp>

#include "graphics/2d/Sprite.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/view/walls_preview.h"

QUV_LUA_DECLARE_CLASS(GamePosition);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

using battle::WallsPreview;

gameAPI::WallsHelper* getInstance() { return &WallsPreview::instance().helper(); }

void addWall(GamePosition* position, Sprite* sprite, glm::vec2 offset) {
    WallsPreview::instance().addWall(position, sprite, offset.x, offset.y);
}

void clearAll() { WallsPreview::instance().clearAll(); }

// The free cells are the current base editor's.
void setPosition(glm::vec2 anchor) {
    const gameAPI::StarBase* base = lua_support::currentBaseIfAny();
    WallsPreview::instance().helper().setPosition(anchor.x, anchor.y, base ? base->getEditor() : nullptr);
}

void describeWallsHelper(LuaMethodTable& t) {
    using W = gameAPI::WallsHelper;
    t.add("getInstance", lua::method<W, &getInstance>);
    t.add("addWall", lua::method<W, &addWall>);
    t.add("clearAll", lua::method<W, &clearAll>);
    t.add("setPosition", lua::method<W, &setPosition>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::WallsHelper, "WallsHelper", void, describeWallsHelper)
