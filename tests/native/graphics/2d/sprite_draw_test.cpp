// How mesh and batch sprites reach the screen: culling by their mesh bounds, the bounds a
// batch takes from its sprites, and shader infos that bind only when something changed.
#include <GL/glew.h>

#include <glm/gtc/type_ptr.hpp>

#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/internal/static_batching.h"
#include "graphics/render/Mesh.h"
#include "tests/native/graphics/2d/SpriteFixture.h"

using namespace test;

namespace {

class SpriteDrawTest : public SpriteTest {
protected:
    uint32_t recorded() const { return Render::get()->getStatistics().frameRecordedSprites; }
    GLint currentProgram() const {
        GLint p = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        return p;
    }
};

TEST_F(SpriteDrawTest, MeshSpritesAreCulledWhereTheirMeshIsDrawn) {
    MeshSprite* ms = greenMeshQuad();
    struct Case {
        const char* what;
        float x, y, scale, rotation;
        bool drawn;
        int px, py;  // a pixel the mesh covers when drawn
    };
    // The screen is 128 x 128; scale and rotation act about the sprite's position.
    const Case cases[] = {
        {"inside", 10, 10, 1, 0, true, 20, 20},
        {"right of the view", 200, 0, 1, 0, false, 0, 0},
        {"left of the view", -40, 0, 1, 0, false, 0, 0},
        {"scaled back into the view", -60, 0, 2, 0, true, 2, 10},
        {"rotated back into the view", 140, 10, 1, 90, true, 120, 20},
        {"below the view", 0, 130, 1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ms->setPosition(c.x, c.y);
        ms->setScale(c.scale, c.scale);
        ms->setRotation(c.rotation);
        frame();
        EXPECT_EQ(recorded(), c.drawn ? 1u : 0u);
        if (c.drawn) EXPECT_EQ(mainPixel(c.px, c.py), kGreen);
    }
    // A clip rectangle the mesh misses removes it as it removes a plain sprite.
    ms->setScale(1, 1);
    ms->setRotation(0);
    ms->setPosition(0, 0);
    const float rect[4] = {64, 64, 32, 32};
    const int32_t key = Render::get()->addClipRect(-10, 10, rect, false);
    frame();
    EXPECT_EQ(recorded(), 0u);
    Render::get()->removeClipRect(key);
    ms->release();
}

TEST_F(SpriteDrawTest, BatchBoundsCoverItsSpritesAndCullTheBatch) {
    Material* m = solid("m", 0, 0, 255);
    std::vector<Sprite*> s;
    // Rotated by 90 degrees the 20 x 10 sprite at (40, 0) covers x 45..55, y -5..15.
    for (float x : {10.f, 40.f}) {
        s.push_back(sprite(m, 0, x, 0, 20, 10));
        s.back()->setSBatchingEnabled(true);
    }
    s[1]->setRotation(90);
    frame();
    ASSERT_EQ(static_batching::getBatches().size(), 1u);
    const MeshSprite* batch = static_batching::getBatches()[0]->sprite;
    const float* b = batch->getMesh()->getBounds();
    EXPECT_NEAR(b[3], 10.f, 1e-3);  // minimum x
    EXPECT_NEAR(b[4], -5.f, 1e-3);  // minimum y
    EXPECT_NEAR(b[0], 45.f, 1e-3);  // width 10..55
    EXPECT_NEAR(b[1], 20.f, 1e-3);  // height -5..15
    EXPECT_NEAR(batch->getSize()[0], 45.f, 1e-3);
    EXPECT_EQ(recorded(), 1u);
    EXPECT_EQ(mainPixel(50, 12), kBlue);

    // Moved wholly off screen, the rebuilt batch records nothing.
    for (Sprite* x : s) x->setPosition(x->getPosition()[0] + 300, 0);
    frame();
    EXPECT_EQ(static_batching::getBatches().size(), 1u);
    EXPECT_EQ(recorded(), 0u);
    for (Sprite* x : s) x->release();
}

TEST_F(SpriteDrawTest, ShaderInfosBindOnlyWhenTheShaderBaseOrBufferChanged) {
    Render* r = Render::get();
    SpriteShaderInfo* info = SSISpriteDefault::obtain();
    const glm::mat4 viewProjection = r->getViewProjection();
    const float* projection = glm::value_ptr(viewProjection);
    const float verts[8 * 6] = {};
    r->unbindAll();
    info->apply(nullptr, projection, nullptr);
    const GLint program = currentProgram();
    ASSERT_NE(program, 0);
    // A program switched off behind the renderer's back shows whether apply binds again.
    glUseProgram(0);
    info->apply(nullptr, projection, nullptr);
    EXPECT_EQ(currentProgram(), 0) << "same shader and base: no bind";
    info->apply(nullptr, projection, verts);
    EXPECT_EQ(currentProgram(), program) << "another vertex base";
    glUseProgram(0);
    r->useStreamBuffer(!r->getState().vertexBufferBound);
    info->apply(nullptr, projection, verts);
    EXPECT_EQ(currentProgram(), program) << "another vertex buffer";
    glUseProgram(0);
    SpriteShaderInfo* stencil = SSISpriteStencil::obtain();
    stencil->apply(nullptr, projection, verts);
    info->apply(nullptr, projection, verts);
    EXPECT_EQ(currentProgram(), program) << "another shader in between";
    stencil->release();
    info->release();
    r->unbindAll();
    r->useStreamBuffer(false);
}

}  // namespace
