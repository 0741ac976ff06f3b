// How mesh and batch sprites reach the screen: culling by their mesh bounds, the bounds a
// batch takes from its sprites, and shader infos that bind only when something changed.
#include <GL/glew.h>

#include <glm/gtc/type_ptr.hpp>

#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/internal/static_batching.h"
#include "graphics/Material.h"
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

// A sprite changed after its batch was baked is drawn changed after the next re-bake, its
// neighbours in the batch as they were.
TEST_F(SpriteDrawTest, ChangedBatchedSpriteIsDrawnChangedAfterTheNextRebake) {
    Material* white = solid("white", 255, 255, 255);
    const Rgba kBlack{0, 0, 0, 255};
    auto rgb = [](Rgba p) { return Rgba{p.r, p.g, p.b, 255}; };
    struct Case {
        const char* what;
        void (*change)(Sprite*);
        int onX, onY;    // a pixel the changed sprite covers now
        int offX, offY;  // one it no longer covers (the untouched sprite's centre is 28, 4)
        int batched;     // sprites baked after the change
    };
    // Each sprite is 16 x 8; the middle one stands at (20, 0).
    const Case cases[] = {
        {"moved", [](Sprite* s) { s->setPosition(20, 60); }, 28, 64, 28, 4, 3},
        {"resized", [](Sprite* s) { s->setSize(32, 32); }, 30, 28, -1, -1, 3},
        {"recoloured", [](Sprite* s) { s->setColor(0, 1, 0, 1); }, 28, 4, -1, -1, 3},
        {"one channel", [](Sprite* s) { s->setColorB(0); }, 28, 4, -1, -1, 3},
        {"scaled", [](Sprite* s) { s->setScale(1, 3); }, 28, 14, -1, -1, 3},
        {"rotated", [](Sprite* s) { s->setRotation(90); }, 28, 10, 21, 4, 3},
        {"made transparent", [](Sprite* s) { s->setAlpha(0); }, -1, -1, 28, 4, 2},
        {"hidden", [](Sprite* s) { s->setVisible(false); }, -1, -1, 28, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sprite*> s;
        for (float x : {0.f, 20.f, 40.f}) {
            s.push_back(sprite(white, 0, x, 0, 16, 8));
            s.back()->setSBatchingEnabled(true);
        }
        frame();
        ASSERT_EQ(static_batching::getBatches().size(), 1u);
        ASSERT_EQ(rgb(mainPixel(28, 4)), (Rgba{255, 255, 255, 255}));
        c.change(s[1]);
        frame();
        ASSERT_EQ(static_batching::getBatches().size(), 1u);
        EXPECT_EQ(static_batching::getBatches()[0]->numSprites, c.batched);
        const Rgba expected = rgb(Rgba{uint8_t(255 * s[1]->getColor()[0]), uint8_t(255 * s[1]->getColor()[1]),
                                       uint8_t(255 * s[1]->getColor()[2]), 255});
        if (c.onX >= 0) EXPECT_EQ(rgb(mainPixel(c.onX, c.onY)), expected);
        if (c.offX >= 0) EXPECT_EQ(rgb(mainPixel(c.offX, c.offY)), kBlack);
        EXPECT_EQ(rgb(mainPixel(8, 4)), (Rgba{255, 255, 255, 255})) << "the first sprite";
        EXPECT_EQ(rgb(mainPixel(52, 4)), (Rgba{255, 255, 255, 255})) << "the last sprite";
        for (Sprite* x : s) x->release();
    }
}

// A bake reads each sprite's material then, so a frame changed in place shows once the
// batch is baked again for any of its sprites.
TEST_F(SpriteDrawTest, RebakeReadsTheMaterialFrameOfEverySprite) {
    // The left half red, the right half green (batches draw with linear filtering).
    std::vector<uint8_t> pixels(32 * 4);
    for (size_t i = 0; i < 32; ++i) {
        pixels[i * 4 + (i < 16 ? 0 : 1)] = 255;
        pixels[i * 4 + 3] = 255;
    }
    Texture* t = Texture::create(tfRGBA8888, 32, 1, pixels.data(), uint32_t(pixels.size()), nullptr);
    Material* m = Material::create(t, "two");
    t->release();
    mMaterials.push_back(m);
    m->setTexCoordX1(0.f);
    m->setTexCoordX2(0.5f);
    Sprite* a = sprite(m, 0, 0, 0, 16, 16);
    Sprite* b = sprite(m, 0, 32, 0, 16, 16);
    for (Sprite* s : {a, b}) s->setSBatchingEnabled(true);
    frame();
    EXPECT_EQ(mainPixel(8, 8), kRed);
    m->setTexCoordX1(0.5f);
    m->setTexCoordX2(1.f);
    b->setPosition(33, 0);
    frame();
    EXPECT_EQ(mainPixel(8, 8), kGreen);
    a->release();
    b->release();
}

// A regroup makes each batch's records as it reads its sprites: a re-bake from the records
// after it draws the batch's members as they are, and none that left the batch.
TEST_F(SpriteDrawTest, RebakeAfterARegroupDrawsTheRegroupedMembers) {
    Material* white = solid("white", 255, 255, 255);
    const Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};
    auto rgb = [](Rgba p) { return Rgba{p.r, p.g, p.b, 255}; };
    struct Case {
        const char* what;
        int before, after;  // members of the batch
    };
    const Case cases[] = {{"one left", 3, 2}, {"one joined", 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sprite*> s;
        // 16 x 8 sprites 20 apart on one row.
        auto add = [&] {
            s.push_back(sprite(white, 0, 20.f * float(s.size()), 0, 16, 8));
            s.back()->setSBatchingEnabled(true);
        };
        for (int i = 0; i < c.before; ++i) add();
        frame();
        ASSERT_EQ(static_batching::getBatches().size(), 1u);
        if (c.after < c.before) {
            s.back()->release();
            s.pop_back();
        } else {
            add();
        }
        frame();
        ASSERT_EQ(static_batching::getBatches().size(), 1u);
        EXPECT_EQ(static_batching::getBatches()[0]->numSprites, c.after);
        // A move alone: the batch is baked again from its records.
        s[0]->setPosition(0, 40);
        frame();
        ASSERT_EQ(static_batching::getBatches().size(), 1u);
        EXPECT_EQ(static_batching::getBatches()[0]->numSprites, c.after);
        EXPECT_EQ(rgb(mainPixel(8, 44)), kWhite) << "the moved sprite";
        EXPECT_EQ(rgb(mainPixel(8, 4)), kBlack) << "where it stood";
        for (int i = 1; i < 3; ++i) EXPECT_EQ(rgb(mainPixel(20 * i + 8, 4)), i < c.after ? kWhite : kBlack) << i;
        for (Sprite* x : s) x->release();
    }
}

// Batches of one layer keep the drawing order of rebuilt batches: a batch baked again is
// drawn over the batches of its layer that were not, and batches baked again together
// keep their list order.
TEST_F(SpriteDrawTest, RebakedBatchesDrawOverTheOthersOfTheirLayer) {
    Material* red = solid("red", 255, 0, 0);
    Material* green = solid("green", 0, 255, 0);
    Sprite* a = sprite(red, 0, 0, 0, 16, 16);
    Sprite* b = sprite(green, 0, 8, 0, 16, 16);
    for (Sprite* s : {a, b}) s->setSBatchingEnabled(true);
    frame();
    ASSERT_EQ(static_batching::getBatches().size(), 2u);
    EXPECT_EQ(mainPixel(12, 8), kGreen);
    a->setPosition(1, 0);
    frame();
    EXPECT_EQ(mainPixel(12, 8), kRed);
    a->setPosition(0, 0);
    b->setPosition(9, 0);
    frame();
    EXPECT_EQ(mainPixel(12, 8), kGreen);
    EXPECT_EQ(static_batching::getBatches().size(), 2u);
    a->release();
    b->release();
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
