#pragma once
// A 5 x 7 pixel font with just the glyphs of the loading screen, drawn before any
// renderer or font exists.

#include <cstdint>

namespace bitmap_font {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Seven rows, bit 4 the leftmost pixel; null for a character without a glyph.
const uint8_t* glyph(char c);

}  // namespace bitmap_font
