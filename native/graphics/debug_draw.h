#pragma once
// Points and outlines drawn over the scene for debugging, in world space (3D camera) or
// in 2D view space. Listeners add them while the per-frame pass delivers events 22 (3D)
// and 21 (2D); anything added outside the pass is ignored.

#include <cstdint>

namespace debugDraw {

enum Kind : int32_t { dkPoints = 0, dkOutline = 3 };
constexpr uint32_t kMaxVertices = 4096;

void init();
void shutdown();
void render();
bool isActive();
// At a quick start the program is compiled when first drawn with, or here (the second frame).
void compilePending();

void setColor(float r, float g, float b, float a);
void setScale(float scale);
void setPointSize(float size);
// `points` holds `count` (x, y, z) triples.
void drawPrimitives(int32_t kind, const float* points, uint32_t count);
void drawPoint2D(float x, float y);
void drawEllipse2D(float cx, float cy, float rx, float ry);
void drawCircle2D(float cx, float cy, float r);

}  // namespace debugDraw
