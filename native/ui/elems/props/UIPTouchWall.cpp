#include "ui/elems/props/UIPTouchWall.h"

#include <algorithm>

bool UIPTouchWall::handleInput(const InputEvent& e) {
    if (!mOwner || e.numPoints <= 0 || mDisabled) return false;
    const glm::vec4 r = mOwner->getInputRect(glm::vec2(0.f));
    const int n = std::min<int>(e.numPoints, app::kMaxInputPoints);
    for (int i = 0; i < n; ++i)
        if (ui::inside(r, {e.points[i].x, e.points[i].y})) return true;
    return false;
}
