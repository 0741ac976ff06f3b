#pragma once
// Fixed-function OpenGL drawing over whatever the renderer left bound: the loading screen
// and the window's alert, which come before any renderer or over its frame.

#include <cstdint>

namespace plain_gl {

// Unbinds the renderer's programs, buffers and targets and sets a top-down pixel
// projection over the whole window of `width` x `height`.
void begin(int width, int height);
// A plain rectangle of colour 0xAARRGGBB (blended when not opaque).
void fillRect(int x, int y, int width, int height, uint32_t argb);
// A texture stretched over a rectangle, blended by its alpha when `blend`.
void drawTexture(unsigned texture, int x, int y, int width, int height, bool blend);

}  // namespace plain_gl
