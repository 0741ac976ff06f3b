#include "sources/gameplay/view/walls_preview.h"

#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"

namespace battle {

using gameAPI::WallsHelper;

WallsPreview& WallsPreview::instance() {
    static WallsPreview preview;
    return preview;
}

WallsHelper& WallsPreview::helper() {
    WallsHelper& h = WallsHelper::getInstance();
    h.setMap(this);
    return h;
}

void WallsPreview::addWall(GamePosition* position, Sprite* sprite, float offsetX, float offsetY) {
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
    mWalls.push_back({LiveRef<GamePosition>(position), LiveRef<Sprite>(sprite)});
    h.addWall(static_cast<int32_t>(mWalls.size()) - 1, position->size, offsetX, offsetY);
}

void WallsPreview::clearAll() { helper().clearAll(); }

void WallsPreview::onCleared() {
    mWalls.clear();
    mMarkers.clear();
}

int32_t WallsPreview::createMarker(int32_t layer, const char* material) {
    Sprite* marker = Sprite::create(Material::find(material), layer);
    if (!marker) return -1;
    mMarkers.emplace_back(marker);
    return static_cast<int32_t>(mMarkers.size()) - 1;
}

void WallsPreview::deleteMarker(int32_t marker) {
    if (Sprite* s = markerAt(marker)) Sprite::destroy(s);
}

void WallsPreview::setMarkerMaterial(int32_t marker, const char* name) {
    Sprite* s = markerAt(marker);
    Material* material = Material::find(name);
    if (!s) return;
    if (!material) {
        QUV_LOG_ERROR("WallsHelper: material '%s' is not loaded\n", name);
        return;
    }
    if (s->getMaterial() != material) s->setMaterial(material, false);
}

void WallsPreview::placeMarker(int32_t marker, float screenX, float screenY) {
    if (Sprite* s = markerAt(marker)) s->setPosFromCenter({screenX, screenY});
}

void WallsPreview::placeWall(int32_t wall, float screenX, float screenY, float centreX, float centreY) {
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

Sprite* WallsPreview::markerAt(int32_t marker) const {
    return marker >= 0 && static_cast<size_t>(marker) < mMarkers.size() ? mMarkers[static_cast<size_t>(marker)].get()
                                                                        : nullptr;
}

}  // namespace battle
