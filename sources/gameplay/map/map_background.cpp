#include "sources/gameplay/map/map_background.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/event.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/scene.h"

namespace {

constexpr const char* kTilePrefixes[] = {"", "crystals_", "winter_", "lava_", "desert_", "space_"};
constexpr int32_t kNumTileSets = int32_t(sizeof(kTilePrefixes) / sizeof(kTilePrefixes[0]));
constexpr int32_t kGroundTiles = 6;
// The space picture and the screen it was drawn for.
constexpr float kSpaceRefWidth = 2028.f;
constexpr float kSpaceRefHeight = 2048.f;
constexpr float kSpaceRefScreenHeight = 1200.f;

std::vector<Sprite*> gMapSprites;
bool gResizeRegistered = false;

glm::vec2 scaledScreen() {
    Render* r = Render::get();
    return r ? r->getScaledScreenSize() : glm::vec2(0.f, 0.f);
}

void registerResize() {
    if (gResizeRegistered) return;
    gResizeRegistered = EventManager::instance()->registerCallback(EVENT_RENDER_SIZE_CHANGED, &map::onScreenResize);
}

void unregisterResize() {
    if (!gResizeRegistered) return;
    EventManager::instance()->unregisterListener(EVENT_RENDER_SIZE_CHANGED, nullptr, &map::onScreenResize);
    gResizeRegistered = false;
}

}  // namespace

namespace map {

glm::vec2 spaceBackgroundSize() {
    const glm::vec2 screen = scaledScreen();
    const float k = std::max(screen.x / kSpaceRefWidth, screen.y / kSpaceRefScreenHeight);
    return {kSpaceRefWidth * k, kSpaceRefHeight * k};
}

bool createSprites(int32_t tileSet) {
    if (!gMapSprites.empty()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Map sprites already created!");
        return false;
    }
    if (static_cast<uint32_t>(tileSet) >= static_cast<uint32_t>(kNumTileSets)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Invalid map sprites type!");
        return false;
    }
    if (!isLoaded()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gLoadedInfo.isValid()");
        return false;
    }
    const bool space = tileSet == tsSpace;
    // Registered before the tiles, so the handler must cope with a tile that was missing.
    if (space) registerResize();
    const int32_t count = space ? 1 : kGroundTiles;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), "%smap_tile_%d", kTilePrefixes[tileSet], i);
        Material* material = Material::find(name);
        if (!material) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "tileMat");
            QUV_LOG_ERROR("map tile material %s is not loaded\n", name);
            ok = false;
            continue;
        }
        if (int32_t(gMapSprites.size()) >= kMaxMapSprites) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
            continue;
        }
        Sprite* sprite = new Sprite(material, space ? kSpaceTileLayer : kGroundTileLayer);
        if (space) {
            sprite->addFlags(SPRITE_FLAG_SCREEN_FIXED);
            sprite->setPosition(0.f, 0.f);
            sprite->setSize(spaceBackgroundSize());
        } else {
            sprite->setPosition(float(i % 3) * kTileSize, float(i / 3) * kTileSize);
        }
        gMapSprites.push_back(sprite);
    }
    return ok;
}

void destroySprites() {
    for (Sprite* sprite : gMapSprites) sprite->release();
    gMapSprites.clear();
    unregisterResize();
}

void onScreenResize(uint8_t id, void*) {
    if (id != EVENT_RENDER_SIZE_CHANGED) return;
    if (scene::isSpace()) {
        // The space picture may have failed to load; nothing to fit then.
        if (!gMapSprites.empty()) gMapSprites.front()->setSize(spaceBackgroundSize());
        return;
    }
    const float width = scaledScreen().x;
    for (Sprite* sprite : gMapSprites) sprite->setPosition((width - sprite->getSize()[0]) * 0.5f, sprite->getPosition()[1]);
}

int32_t getNumMapSprites() { return int32_t(gMapSprites.size()); }

Sprite* getMapSprite(int32_t index) {
    return index >= 0 && index < int32_t(gMapSprites.size()) ? gMapSprites[size_t(index)] : nullptr;
}

}  // namespace map
