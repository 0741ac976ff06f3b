#pragma once
// An axis-aligned rectangle: x, y, width, height.

#include "core/prerequisites.h"

struct Rect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;

    // Grows by dx on the left and right and dy at the top and bottom (shrinks for negative).
    void inflate(float dx, float dy) {
        QUV_ASSERT(w + 2*dx >= 0 && h + 2*dy >= 0);
        x -= dx;
        y -= dy;
        w += 2 * dx;
        h += 2 * dy;
    }
};
