#include "sources/gameplay/map/map_projection.h"

#include "sources/gameplay/map/GamePosition.h"

namespace map {

glm::vec2 toScreen(float x, float y) {
    const float sx = (x + y) * kCellX + kOriginX;
    const float sy = (y - x) * kCellY + kOriginY;
    return {sx, sy};
}

glm::vec2 toScreen(const GamePosition& p) { return toScreen(p.x, p.y); }

int16_t layerOf(float x, float y, int32_t size) {
    const float h = float(size - 1) * 0.5f;
    const float layer = (y - h) * kCellY + kOriginY - (x - h) * kCellY + 1000.f;
    // Off-map values (NaN, beyond 32 bits) would make the conversion undefined.
    if (!(layer > -2147483648.f && layer < 2147483648.f)) return 0;
    return int16_t(int32_t(layer));
}

int16_t layerOf(const GamePosition& p) { return layerOf(p.x, p.y, p.size); }

}  // namespace map
