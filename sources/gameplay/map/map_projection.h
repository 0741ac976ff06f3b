#pragma once
// The battle map's isometric projection of cells to map points, and the drawing layer of
// a footprint. Single precision throughout, evaluated in the order written.

#include <cstdint>

#include <glm/vec2.hpp>

class GamePosition;

namespace map {

constexpr float kCellX = 35.4717f;
constexpr float kCellY = 20.503145f;
constexpr float kOriginX = 177.8868f;
constexpr float kOriginY = 1784.0251f;

glm::vec2 toScreen(float x, float y);
glm::vec2 toScreen(const GamePosition& p);
// The layer of a footprint of `size` cells centred on (x, y): the screen y of its corner
// cell plus 1000, truncated toward zero and then to 16 bits.
int16_t layerOf(float x, float y, int32_t size);
int16_t layerOf(const GamePosition& p);

}  // namespace map
