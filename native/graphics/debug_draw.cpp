#include "graphics/debug_draw.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/event.h"
#include "graphics/Render.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Shader.h"

namespace debugDraw {
namespace {

struct Vertex {
    float x, y, z, w, r, g, b, a;
};

Shader* gShader = nullptr;
bool gPending = false;  // compiled on first use
int32_t gShaderVPHandle = -1;
int32_t gPointSizeHandle = -1;
Vertex* gVertices = nullptr;
uint32_t gCount = 0;
int32_t gMode = 4;
float gScale = 1.f;
float gColor[4] = {1.f, 1.f, 1.f, 1.f};
float gPointSize = 1.f;
bool gInPass = false;
// The pass binds the program when it first draws, then sets the pass's uniforms.
bool gBound = false;
glm::mat4 gViewProjection(1.f);

bool compile() {
    gPending = false;
    VertexLayout layout;
    layout.stride = 32;
    layout.add(vsPosition, 4, ctFloat, 0);
    layout.add(vsColor, 4, ctFloat, 16);
    static const char* const kAttrs[] = {"position", "color"};
    gShader = Shader::createFromFiles("debugDraw", "shaders/glsl/debugDraw.vs", "shaders/glsl/debugDraw.ps", layout,
                                      kAttrs, 2);
    if (!gShader || gShader->getError() != Shader::seOK) return false;
    gShaderVPHandle = gShader->getUniformLocation("vp");
    QUV_ASSERT(gShaderVPHandle >= 0);
    gPointSizeHandle = gShader->getUniformLocation("pointSize");
    return true;
}

bool bindPass() {
    if (gBound) return true;
    if (gPending) compile();
    if (!gShader || gShader->getError() != Shader::seOK) return false;
    gShader->bind(gVertices);
    glEnable(GL_PROGRAM_POINT_SIZE);
    gShader->setUniformParam(gPointSizeHandle, &gPointSize, ukFloat, 1);
    gShader->setUniformParam(gShaderVPHandle, glm::value_ptr(gViewProjection), ukMat4, 1);
    gBound = true;
    return true;
}

void flush() {
    if (!gCount) return;
    if (!bindPass()) {
        gCount = 0;
        return;
    }
    gShader->bind(gVertices);
    Mesh::drawVertices(gVertices, gCount, gMode == 1 ? pkLines : pkPoints);
    gCount = 0;
}

void setViewProjection(const glm::mat4& vp) {
    gViewProjection = vp;
    if (gBound) gShader->setUniformParam(gShaderVPHandle, glm::value_ptr(vp), ukMat4, 1);
}

void append(const float* p) {
    gVertices[gCount++] = Vertex{p[0] * gScale, p[1] * gScale, p[2] * gScale, 1.f,
                                 gColor[0],     gColor[1],     gColor[2],     gColor[3]};
}

}  // namespace

void init() {
    if (!Render::get()) {
        QUV_LOG_ERROR("Couldn't initialize debugDraw subsytem because Render system not initialized!!!\n");
        return;
    }
    if (Render::get()->getRenderAPI() != 0) return;
    if (Render::get()->areShadersPending())
        gPending = true;
    else if (!compile())
        return;
    gVertices = static_cast<Vertex*>(quv_malloc(static_cast<int>(kMaxVertices * sizeof(Vertex))));
}

void compilePending() {
    if (gPending) compile();
}

void shutdown() {
    std::free(gVertices);
    gVertices = nullptr;
    gCount = 0;
    gMode = 4;
    gScale = 1.f;
    gColor[0] = gColor[1] = gColor[2] = gColor[3] = 1.f;
    gInPass = false;
    gBound = false;
    gPending = false;
    if (gShader) gShader->release();
    gShader = nullptr;
    gShaderVPHandle = -1;
    gPointSizeHandle = -1;
}

bool isActive() { return (gShader || gPending) && gVertices; }

void render() {
    if (!gVertices || (!gShader && !gPending) || gInPass || !Render::get()) return;
    gColor[0] = gColor[1] = gColor[2] = gColor[3] = 1.f;
    gScale = 1.f;
    gInPass = true;
    gBound = false;
    gMode = 4;
    gPointSize = 1.f;
    Render* r = Render::get();
    setViewProjection(r->getCamera().getPerspective() * r->getCamera().getViewMatrix());
    EventManager::instance()->sendEvent(EVENT_DEBUG_DRAW_3D, nullptr);
    flush();
    setViewProjection(r->getViewProjection());
    EventManager::instance()->sendEvent(EVENT_DEBUG_DRAW_2D, nullptr);
    flush();
    if (gBound) {
        glDisable(GL_PROGRAM_POINT_SIZE);
        gShader->unbind();
    }
    gBound = false;
    gInPass = false;
}

void setColor(float r, float g, float b, float a) {
    gColor[0] = r;
    gColor[1] = g;
    gColor[2] = b;
    gColor[3] = a;
}

void setScale(float scale) { gScale = scale; }

void setPointSize(float size) {
    if (!gInPass || size == gPointSize) return;
    flush();
    gPointSize = size;
    if (gBound) gShader->setUniformParam(gPointSizeHandle, &gPointSize, ukFloat, 1);
}

void drawPrimitives(int32_t kind, const float* points, uint32_t count) {
    if (!gInPass || !points || count == 0 || (kind != dkPoints && kind != dkOutline)) return;
    // An outline needs two vertices per point; a larger call is split into pieces that fit.
    const uint32_t perPoint = kind == dkOutline ? 2 : 1;
    if (count * perPoint >= kMaxVertices) {
        QUV_LOG_WARNING("debugDraw: %u points in one call is more than fits, ignored\n", count);
        return;
    }
    if (gCount && gCount + 2 * count >= kMaxVertices) flush();
    const int32_t mode = kind == dkPoints ? 0 : 1;
    if (gCount && gMode != mode) flush();
    gMode = mode;
    if (kind == dkPoints) {
        for (uint32_t i = 0; i < count; ++i) append(points + i * 3);
        return;
    }
    for (uint32_t k = 1; k < count; ++k) {
        append(points + (k - 1) * 3);
        append(points + k * 3);
    }
    append(points + (count - 1) * 3);
    append(points);
}

void drawPoint2D(float x, float y) {
    const float p[3] = {x, y, 0.f};
    drawPrimitives(dkPoints, p, 1);
}

void drawEllipse2D(float cx, float cy, float rx, float ry) {
    float pts[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 2.f * 3.14159f * 0.0625f;
        pts[i * 3] = cx + std::sin(a) * rx;
        pts[i * 3 + 1] = cy + std::cos(a) * ry;
        pts[i * 3 + 2] = 0.f;
    }
    drawPrimitives(dkOutline, pts, 16);
}

void drawCircle2D(float cx, float cy, float r) { drawEllipse2D(cx, cy, r, r); }

}  // namespace debugDraw
