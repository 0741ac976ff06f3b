// The page fader's cover on a real renderer: one shared black material, drawn over a
// page's picture, fading with the update manager's time and hidden once uncovered.
#include <gtest/gtest.h>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "sources/tools/PageFade.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/sources/tools/FadeTime.h"

using test::Rgba;

namespace {

class FadeCover : public test::GraphicsTest {
protected:
    void SetUp() override {
        test::GraphicsTest::SetUp();
        ASSERT_TRUE(fadetime::makeRootQueue());
        Texture* t = Texture::create(tfRGBA8888, 16, 16, 0xff00ff00u, nullptr);  // green
        mPageMaterial = Material::create(t, "page_green");
        t->release();
        mPage = Sprite::create(mPageMaterial, 100);
        mPage->setSize(static_cast<float>(kSize), static_cast<float>(kSize));
    }
    void TearDown() override {
        Sprite::destroy(mPage);
        mPageMaterial->release();
        test::GraphicsTest::TearDown();
    }
    Rgba drawn() {
        Sprite::sortZLayers();
        frame();
        return mainPixel(kSize / 2, kSize / 2);
    }
    Material* mPageMaterial = nullptr;
    Sprite* mPage = nullptr;
};

}  // namespace

TEST_F(FadeCover, TwoFadersShareOneBlackMaterialMadeOnce) {
    const int texturesBefore = Texture::getNumTextures();
    PageFader a, b;
    a.start(PageFader::sFadeIn, 1.f);
    b.start(PageFader::sFadeIn, 1.f);
    ASSERT_NE(a.getSprite(), nullptr);
    ASSERT_NE(b.getSprite(), nullptr);
    Material* shared = Material::find(PageFader::kMaterialName);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(a.getSprite()->getMaterial(), shared);
    EXPECT_EQ(b.getSprite()->getMaterial(), shared);
    EXPECT_EQ(Texture::getNumTextures(), texturesBefore + 1);
    EXPECT_EQ(shared->getTexture()->getFormat(), tfRGB565);
    EXPECT_EQ(shared->getTexture()->getWidth(), 32u);
    EXPECT_EQ(a.getSprite()->getLayer(), 2147483637);
    EXPECT_EQ(a.getSprite()->getFlags(), 6u);
    EXPECT_FLOAT_EQ(a.getSprite()->getSize()[0], static_cast<float>(kSize));
    EXPECT_FLOAT_EQ(a.getSprite()->getSize()[1], static_cast<float>(kSize));
}

TEST_F(FadeCover, FadeOutUncoversThePageAndHidesTheCover) {
    ASSERT_TRUE(test::near(drawn(), Rgba{0, 255, 0, 255}));
    PageFader fader;
    fader.start(PageFader::sFadeOut, 0.5f);
    EXPECT_TRUE(test::near(drawn(), Rgba{0, 0, 0, 255}));
    fadetime::advance(0.25f);
    const Rgba half = drawn();
    EXPECT_GT(half.g, 90);
    EXPECT_LT(half.g, 165);
    fadetime::advance(0.3f);
    EXPECT_TRUE(test::near(drawn(), Rgba{0, 255, 0, 255}));
    EXPECT_FALSE(fader.getSprite()->isVisible());
    fader.start(PageFader::sFadeIn, 0.f);  // and back to black at once
    EXPECT_TRUE(test::near(drawn(), Rgba{0, 0, 0, 255}));
}
