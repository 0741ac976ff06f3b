// Binding file of WallsHelper: the preview of a group of walls that the player drags over
// the map. The model places the group and decides each marker's colour; this side holds
// each wall's position and sprite by checked handle (a wall whose sprite or position
// went is skipped with a logged error, never read) and owns the ground markers.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "core/live_object.h"
#include "core/live_ref.h"
#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameplay/map/GamePosition.h"

QUV_LUA_DECLARE_CLASS(GamePosition);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

using gameAPI::WallsHelper;


class ScriptWalls final : public WallsHelper::Map {
public:
    // The model's handle of a new wall.
    int32_t addWall(GamePosition* position, Sprite* sprite) {
        mWalls.push_back({LiveRef<GamePosition>(position), LiveRef<Sprite>(sprite)});
        return static_cast<int32_t>(mWalls.size()) - 1;
    }
    // After the model's clearAll, which deleted the markers.
    void clear() {
        mWalls.clear();
        mMarkers.clear();
    }

    int32_t createMarker(int32_t layer, const char* material) override {
        Sprite* marker = Sprite::create(Material::find(material), layer);
        if (!marker) return -1;
        mMarkers.emplace_back(marker);
        return static_cast<int32_t>(mMarkers.size()) - 1;
    }
    void deleteMarker(int32_t marker) override {
        if (Sprite* s = markerAt(marker)) Sprite::destroy(s);
    }
    void setMarkerMaterial(int32_t marker, const char* name) override {
        Sprite* s = markerAt(marker);
        Material* material = Material::find(name);
        if (!s) return;
        if (!material) {
            QUV_LOG_ERROR("WallsHelper: material '%s' is not loaded\n", name);
            return;
        }
        if (s->getMaterial() != material) s->setMaterial(material, false);
    }
    void placeMarker(int32_t marker, float screenX, float screenY) override {
        if (Sprite* s = markerAt(marker)) s->setPosFromCenter({screenX, screenY});
    }
    void placeWall(int32_t wall, float screenX, float screenY, float centreX, float centreY) override {
        if (wall < 0 || static_cast<size_t>(wall) >= mWalls.size()) return;
        GamePosition* position = mWalls[static_cast<size_t>(wall)].position.get();
        Sprite* sprite = mWalls[static_cast<size_t>(wall)].sprite.get();
        if (!position || !sprite) {
            QUV_LOG_ERROR("WallsHelper: the %s of wall %d was destroyed; the wall is not moved\n",
                          position ? "sprite" : "position", wall);
            return;
        }
        position->x = centreX;
        position->y = centreY;
        sprite->setPosFromCenter({screenX, screenY});
    }
    // The base editor's map test where there is one; the bounds are the model's.
    bool isCellFree(int32_t x, int32_t y, int32_t size) override {
        const gameAPI::StarBase* base = gameAPI::gStarBase;
        const gameAPI::StarBaseEditor* editor = base ? base->getEditor() : nullptr;
        gameAPI::StarBaseEditor::Map* map = editor ? editor->getMap() : nullptr;
        return !map || map->checkEstablishHere(x, y, size);
    }

private:
    struct Wall {
        LiveRef<GamePosition> position;
        LiveRef<Sprite> sprite;
    };

    Sprite* markerAt(int32_t marker) const {
        return marker >= 0 && static_cast<size_t>(marker) < mMarkers.size() ? mMarkers[static_cast<size_t>(marker)].get()
                                                                             : nullptr;
    }

    std::vector<Wall> mWalls;
    std::vector<LiveRef<Sprite>> mMarkers;
};

ScriptWalls& scriptWalls() {
    static ScriptWalls walls;
    return walls;
}

WallsHelper& helper() {
    WallsHelper& h = WallsHelper::getInstance();
    h.setMap(&scriptWalls());
    return h;
}

WallsHelper* getInstance() { return &helper(); }

// A wall needs its position, its sprite and both marker materials; without any of them
// the call is refused.
void addWall(GamePosition* position, Sprite* sprite, glm::vec2 offset) {
    WallsHelper& h = helper();
    if (!position || !sprite) {
        QUV_LOG_ERROR("WallsHelper:addWall needs a wall position and a wall sprite\n");
        return;
    }
    if (!Material::find(WallsHelper::kRefused) || !Material::find(WallsHelper::kAllowed)) {
        QUV_LOG_ERROR("WallsHelper:addWall: the materials '%s' and '%s' are not loaded\n", WallsHelper::kRefused,
                      WallsHelper::kAllowed);
        return;
    }
    h.addWall(scriptWalls().addWall(position, sprite), position->size, offset.x, offset.y);
}

void clearAll() {
    helper().clearAll();
    scriptWalls().clear();
}

void setPosition(glm::vec2 anchor) { helper().setPosition(anchor.x, anchor.y); }

void describeWallsHelper(LuaMethodTable& t) {
    using W = WallsHelper;
    t.add("getInstance", lua::method<W, &getInstance>);
    t.add("addWall", lua::method<W, &addWall>);
    t.add("clearAll", lua::method<W, &clearAll>);
    t.add("setPosition", lua::method<W, &setPosition>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::WallsHelper, "WallsHelper", void, describeWallsHelper)
