#pragma once
// The battle map's background: six 2048-point ground tiles of one tile set, or one
// screen-filling picture on a space base, drawn under every map sprite. Main thread only.

#include <cstdint>

#include <glm/vec2.hpp>

class Sprite;

namespace map {

enum TileSet : int32_t { tsNone = 0, tsCrystals = 1, tsWinter = 2, tsLava = 3, tsDesert = 4, tsSpace = 5 };
constexpr int32_t kGroundTileLayer = -4000;
constexpr int32_t kSpaceTileLayer = -4001;
constexpr float kTileSize = 2048.f;
constexpr int32_t kMaxMapSprites = 32;

// Makes the tile set's sprites from the materials "<prefix>map_tile_<i>". False when the
// sprites exist already, the set is unknown, no map description is loaded or a tile's
// material is missing (the other tiles are still made).
bool createSprites(int32_t tileSet);
// Releases the sprites and stops following screen resizes.
void destroySprites();
// Handler of event 20: keeps the space picture covering the screen.
void onScreenResize(uint8_t id, void* data);

// Size that lets the space picture cover the renderer's current screen.
glm::vec2 spaceBackgroundSize();
int32_t getNumMapSprites();
Sprite* getMapSprite(int32_t index);

}  // namespace map
