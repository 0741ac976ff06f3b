// Text materials and text sprites drawn by the real renderer.
#include "graphics/2d/Sprite.h"
#include "graphics/2d/sprite_tools.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "graphics/text/quv_freetype.h"
#include "graphics/text/text_material.h"
#include "tests/native/graphics/GraphicsFixture.h"

using namespace test;

namespace {

class TextGLTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(quv_freetype::init());
        ASSERT_TRUE(quv_freetype::loadFont("Bender", "fonts/Bender.otf"));
    }
    void TearDown() override {
        quv_freetype::shutdown();
        GraphicsTest::TearDown();
    }
};

TEST_F(TextGLTest, ALineOfTextIsDrawnInItsColour) {
    Sprite* s = _createTextImpl("HHHH", 0, 0, 10, 20, 0, "Bender", 30, 0xFFFF0000u, 0, 0, 1);
    ASSERT_NE(s, nullptr);
    Material* m = s->getMaterial();
    ASSERT_NE(m, nullptr);
    // The material covers the fitted text inside a power-of-two texture.
    const float w = s->getSize()[0], h = s->getSize()[1];
    EXPECT_GT(w, 40.f);
    EXPECT_FLOAT_EQ(m->getTexCoordX2(), float(m->getWidth()) / float(m->getTexture()->getWidth()));
    EXPECT_EQ(m->getTexture()->getWidth() & (m->getTexture()->getWidth() - 1), 0u);
    frame();
    int red = 0, other = 0;
    for (int y = 20; y < 20 + int(h); ++y)
        for (int x = 10; x < 10 + int(w); ++x) {
            const Rgba p = mainPixel(x, y);
            if (p.r > 200 && p.g < 40 && p.b < 40) ++red;
            else if (p.g > 40) ++other;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(mainPixel(5, 5), (Rgba{0, 0, 0, 1}));
    s->release();
}

TEST_F(TextGLTest, FailuresGiveNoSprite) {
    LogCapture cap;
    EXPECT_EQ(_createTextImpl("abc", 0, 0, 0, 0, 0, "missing", 20, 0xFFFFFFFFu, 0, 0, 1), nullptr);
    EXPECT_TRUE(cap.contains("could not render text 'abc' with fontName 'missing'"));
    EXPECT_EQ(quv_freetype::createTextMaterial("", false, 0, "Bender", 20, 0, 0, 0, false, 0, 0), nullptr);
    EXPECT_EQ(tools::createSprite("missing", 0, glm::vec2(0.f), true), nullptr);
    EXPECT_TRUE(cap.contains("could not get material missing from atlas"));
    EXPECT_TRUE(cap.assertions().empty());
}

TEST_F(TextGLTest, LargeTextsEnlargeTheSharedBuffer) {
    std::string many;
    for (int i = 0; i < 40; ++i) many += "MMMMMMMMMMMMMMMMMMMM\n";
    Material* small = quv_freetype::createTextMaterial("x", false, 0, "Bender", 20, 0xFFFFFFFFu, 0, 0, false, 0, 0);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(quv_freetype::getTextBufferSize(), quv_freetype::kInitialTextBufferSize);
    LogCapture cap;
    Material* big = quv_freetype::createTextMaterial(many.c_str(), false, 0, "Bender", 40, 0xFFFFFFFFu, 0, 0, false, 0, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(cap.contains("Text render buffer was enlarged from 524288 to"));
    EXPECT_GT(quv_freetype::getTextBufferSize(), quv_freetype::kInitialTextBufferSize);
    small->release();
    big->release();
}

TEST_F(TextGLTest, AlignmentFlagsPlaceTheSprite) {
    Texture* t = Texture::create(tfRGBA8888, 128, 64, 0xff0000ffu, nullptr);
    Material* m = Material::create(t, "box");
    t->release();
    Sprite* s = tools::createSprite("box", 0, glm::vec2(200, 300), false);
    ASSERT_NE(s, nullptr);
    s->setSize(100, 40);
    tools::placeSprite(s, glm::vec2(200, 300), tools::saRight | tools::saCenterY);
    EXPECT_EQ(s->getPosition()[0], 100.f);
    EXPECT_EQ(s->getPosition()[1], 280.f);
    s->release();
    m->release();
}

}  // namespace
