#pragma once
// Text pictures: a string rendered into the shared text buffer and turned into a material
// whose texture rectangle covers the fitted text.

#include <cstdint>

class Material;

namespace quv_freetype {

constexpr uint32_t kInitialTextBufferSize = 524288;

// A material with one reference for the caller, or null (nothing to draw, unknown font,
// no room). Alignment 0 centres, 2 aligns right, other values follow the text direction.
Material* createTextMaterial(const void* text, bool wide, int32_t width, const char* fontName, int32_t fontSize,
                             uint32_t color, int32_t height, int32_t alignment, bool ellipsis, int32_t maxLines,
                             int32_t lineSpacing);
// Frees the shared text buffer (renderer shutdown).
void releaseTextBuffer();
uint32_t getTextBufferSize();

}  // namespace quv_freetype

class Sprite;

// A sprite showing a rendered text (narrow string) at `pos` placed by `alignFlags`, with
// `spriteFlags`; the sprite holds the only reference to its text material.
Sprite* _createTextImpl(const char* text, int boxWidth, int layer, float x, float y, uint32_t spriteFlags,
                        const char* fontName, int fontSize, uint32_t colour, uint32_t alignFlags, int boxHeight,
                        int alignment);
