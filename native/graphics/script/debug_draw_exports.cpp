// Binding file of debug drawing.

#include "graphics/script/debug_draw_exports.h"

#include <glm/vec2.hpp>

#include "graphics/debug_draw.h"
#include "lua/luaBind.h"

namespace {

// Outside the debug-draw pass the colour stays as it is.
void setColor(float r, float g, float b, float a) {
    if (debugDraw::isActive()) debugDraw::setColor(r, g, b, a);
}

void drawCircle(glm::vec2 centre, float radius) { debugDraw::drawEllipse2D(centre.x, centre.y, radius, radius); }

void drawEllipse(glm::vec2 centre, glm::vec2 radii) { debugDraw::drawEllipse2D(centre.x, centre.y, radii.x, radii.y); }

void drawPoint(glm::vec2 p) {
    const float point[3] = {p.x, p.y, 0.0f};
    debugDraw::drawPrimitives(debugDraw::dkPoints, point, 1);
}

}  // namespace

void registerDebugDrawExports() {
    lua::addFunction<"debugDraw_setColor", &setColor>();
    lua::addFunction<"debugDraw_drawCircle2D", &drawCircle>();
    lua::addFunction<"debugDraw_drawEllipse2D", &drawEllipse>();
    lua::addFunction<"debugDraw_setPointSize", &debugDraw::setPointSize>();
    lua::addFunction<"debugDraw_drawPoint2D", &drawPoint>();
}
