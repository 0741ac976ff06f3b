#pragma once
// What the affector kinds share: reaching the owner's sprite, placing by centre, the
// angle constants and the checked reads of battle objects.

#include <cmath>
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/GameSprite/GameSprite.h"
#include "graphics/2d/Sprite.h"

namespace affectors {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295826f;
constexpr float kPi = 3.14159f;

// The owner's sprite; null for no owner, a removed owner or a destroyed sprite.
inline Sprite* spriteOf(GameSprite* owner) { return owner ? owner->getSprite() : nullptr; }

inline glm::vec2 lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Truncation toward zero that stays defined for values beyond 32 bits (NaN gives 0).
inline int32_t truncate(float v) {
    if (!(v > -2147483648.f && v < 2147483648.f)) return v > 0.f ? INT32_MAX : (v < 0.f ? INT32_MIN : 0);
    return int32_t(v);
}

// The layer of a picture centred at screen height y: its whole part plus offset plus 1000.
inline int32_t layerAtHeight(float y, int32_t offset) {
    const int64_t layer = int64_t(truncate(y)) + offset + 1000;
    return layer > INT32_MAX ? INT32_MAX : layer < INT32_MIN ? INT32_MIN : int32_t(layer);
}

inline glm::vec2 rotated(const glm::vec2& v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace affectors
