#pragma once
// Helpers that make a positioned sprite from an atlas material or a frames-storage slot.

#include <cstdint>

#include <glm/vec2.hpp>

class AnimSprite;
class Sprite;

namespace tools {

// Alignment flags of placeSprite: 2 subtracts the width from x (16 half of it), 8 the
// height from y (32 half of it); 0 puts the sprite's corner at the position.
enum SpriteAlign : uint32_t { saRight = 2, saBottom = 8, saCenterX = 16, saCenterY = 32 };

void placeSprite(Sprite* sprite, const glm::vec2& pos, uint32_t alignFlags);
// A visible sprite of the named (loaded) material; the caller owns it.
Sprite* createSprite(const char* materialName, int layer, const glm::vec2& pos, bool ignoreAssert);
AnimSprite* createAnimSprite(int framesIndex, int layer, const glm::vec2& pos);

}  // namespace tools
