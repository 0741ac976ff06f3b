// Properties with real pictures: images, sliders whose thumb fills the bar, nine-slice
// name patterns, screen-resizable elements, and the screen shaker on the 2D view.
#include <gtest/gtest.h>

#include <cmath>

#include "game/shaker.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "graphics/text/quv_freetype.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "ui/elems/props/UIPBar.h"
#include "ui/elems/props/UIPImage.h"
#include "ui/elems/props/UIPScreenResizable.h"
#include "ui/elems/props/UIPScroller.h"
#include "ui/elems/props/UIPSlider.h"
#include "ui/elems/props/UIPText.h"

namespace {

class UIPictures : public test::GraphicsTest {
protected:
    void SetUp() override {
        test::GraphicsTest::SetUp();
        UIElement::init();
    }
    void TearDown() override {
        UIElement::shutdown();
        for (Material* m : mMaterials) m->release();
        test::GraphicsTest::TearDown();
    }
    Material* solid(const char* name, uint32_t w, uint32_t h, uint32_t abgr = 0xff00ff00u) {
        Texture* t = Texture::create(tfRGBA8888, w, h, abgr, nullptr);
        Material* m = Material::create(t, name);
        t->release();
        mMaterials.push_back(m);
        return m;
    }
    UIElement* element(const char* name, glm::vec2 pos, glm::vec2 size) {
        UIElement* e = UIElement::create(name, true);
        gScreenElement->addChild(e);
        e->setSize(size);
        e->setPosition(pos, true);
        return e;
    }
    std::vector<Material*> mMaterials;
};

}  // namespace

TEST_F(UIPictures, ImageIsDrawnAtItsElementAndAMissingMaterialKeepsIt) {
    solid("green", 16, 16);
    UIElement* panel = element("panel", {0, 0}, {128, 128});
    UIElement* e = UIElement::create("pic", true);
    panel->addChild(e);
    e->setPosition({8, 8}, true);
    UIPImage* image = e->obtainImageProp();
    image->setMaterial("green", true);
    EXPECT_EQ(e->getSize(), glm::vec2(16, 16));
    frame();
    EXPECT_TRUE(test::near(mainPixel(12, 12), {0, 255, 0, 255}));
    EXPECT_FALSE(test::near(mainPixel(30, 30), {0, 255, 0, 255}));
    test::LogCapture cap;
    image->setMaterial("absent", false);
    EXPECT_TRUE(cap.contains("Fail to set image of UI element with path 'screen.panel.pic', material with name 'absent' not found! \n"));
    EXPECT_EQ(image->getMaterial(), mMaterials[0]);
    panel->adjustColor(0.f, 0.f, 0.f, true);  // saturation 0: grey
    ASSERT_NE(image->getImageSprite()->getShaderInfo(), nullptr);
    EXPECT_EQ(image->getImageSprite()->getShaderInfo()->getKind(), SpriteShaderInfo::kColorMatrix);
    e->setVisible(false);
    frame();
    EXPECT_FALSE(test::near(mainPixel(12, 12), {0, 255, 0, 255}));
}

TEST_F(UIPictures, AnElementsOwnFlagDecidesWhetherItIsDrawn) {
    solid("green", 16, 16);
    UIElement* panel = element("panel", {0, 0}, {128, 128});
    auto picture = [&](const char* name, glm::vec2 pos) {
        UIElement* e = UIElement::create(name, true);
        e->setPosition(pos, true);
        e->obtainImageProp()->setMaterial("green", true);
        return e;
    };
    UIElement* shownAgain = picture("again", {8, 8});
    panel->addChild(shownAgain);
    panel->setVisible(false);
    frame();
    EXPECT_FALSE(test::near(mainPixel(12, 12), {0, 255, 0, 255}));
    shownAgain->setVisible(true);  // shown after its parent was hidden
    panel->addChild(picture("late", {40, 8}));  // a visible child added to the hidden panel
    frame();
    EXPECT_TRUE(test::near(mainPixel(12, 12), {0, 255, 0, 255}));
    EXPECT_TRUE(test::near(mainPixel(44, 12), {0, 255, 0, 255}));
}

TEST_F(UIPictures, TextMarkupPutsPicturesIntoEmbeddedChildren) {
    ASSERT_TRUE(quv_freetype::init());
    ASSERT_TRUE(quv_freetype::loadFont("Bender", "fonts/Bender.otf"));
    solid("coin", 16, 16);
    UIElement* e = element("label", {0, 0}, {120, 40});
    UIPText* text = e->obtainTextProp();
    ASSERT_TRUE(text->setup("Gold [img:coin] and [ui:(8,8)]", "Bender", 14, 0xFFFFFFFF, {0, 0}, UIPText::cmParentFit,
                            1, false, 0));
    UIElement* first = e->getChild("emb_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSize(), glm::vec2(16, 16));
    ASSERT_NE(first->findProp<UIPImage>(), nullptr);
    ASSERT_NE(e->getChild("emb_2"), nullptr);
    EXPECT_GT(e->getSize().x, 16.f);  // content mode 0: the element takes the text's size
    text->change("Only [img:coin]");
    EXPECT_NE(e->getChild("emb_1"), nullptr);
    EXPECT_EQ(e->getChild("emb_2"), nullptr);
    test::LogCapture cap;
    text->change("Broken [img:coin");
    EXPECT_TRUE(cap.asserted("!\"Fail to find closing tag!\""));
    quv_freetype::shutdown();
}

TEST_F(UIPictures, SliderWhoseThumbFillsTheBarStaysAtZero) {
    // Textures are power-of-two sized, so pictures are chosen that way.
    solid("thumb", 32, 8);
    solid("bar", 8, 8);
    UIElement* e = element("slider", {0, 0}, {32, 8});
    UIPSlider* s = e->obtainSliderProp();
    s->setup(UIPSlider::stHorizontal, "thumb", "", "bar", "bar", false);
    EXPECT_FALSE(s->setSliderPosition(25));
    EXPECT_EQ(s->getSliderPercent(), 0);

    UIElement* wide = element("wide", {0, 20}, {200, 10});
    UIPSlider* w = wide->obtainSliderProp();
    w->setup(UIPSlider::stHorizontal, "thumb", "", "", "", false);
    struct Case {
        int position, value;
    } cases[] = {{16, 0}, {100, 50}, {110, 55}, {184, 100}, {500, 100}, {0, 0}};
    for (const Case& c : cases) {
        w->setSliderPosition(c.position);
        EXPECT_EQ(w->getSliderPercent(), c.value) << c.position;
    }
    w->setSliderPercent(50);
    EXPECT_EQ(w->getSliderPosition(), 100);
}

TEST_F(UIPictures, NineSliceNamePatternIsNeverAFormat) {
    test::LogCapture cap;
    for (const char* part : {"lt", "ct", "rt", "c"}) solid((std::string("w%n%d_") + part).c_str(), 8, 8);
    UIElement* e = element("bg", {10, 10}, {100, 60});
    UIPScaledBg* bg = e->obtainScaledBgProp();
    bg->setup("w%n%d_%s", false);
    EXPECT_FALSE(cap.asserted("lt && ct && rt"));
    Sprite* ct = bg->getPartSprite(UIPScaledBg::ct);
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->getPosition()[0], 18.f);
    EXPECT_EQ(ct->getSize()[0], 84.f);
    EXPECT_NE(bg->getPartSprite(UIPScaledBg::rt), nullptr);
    bg->setup("missing_%s", false);
    EXPECT_TRUE(cap.asserted("lt && ct && rt"));
}

TEST_F(UIPictures, BarFillsItsSegmentsByShare) {
    solid("cap", 8, 8);
    solid("main", 16, 8);
    UIElement* e = element("bar", {0, 0}, {160, 8});
    UIPBar* bar = e->obtainBarProp();
    bar->setup("main", "cap", "cap", UIPBar::dLeftToRight, 0.f);
    bar->setProgressClamped(50.f);  // shares 0.05, 0.9, 0.05
    EXPECT_FLOAT_EQ(bar->getSegmentSprite(0)->getSize()[0], 8.f);
    EXPECT_FLOAT_EQ(bar->getSegmentSprite(1)->getSize()[0], 72.f);
    EXPECT_FLOAT_EQ(bar->getSegmentSprite(2)->getSize()[0], 0.f);
    EXPECT_FLOAT_EQ(bar->getSegmentSprite(1)->getMaterial()->getTexCoordX2(), 0.5f);
    bar->setup("main", "", "", UIPBar::dLeftToRight, 0.25f);
    bar->setProgressClamped(74.8f);
    EXPECT_FLOAT_EQ(bar->getSegmentSprite(1)->getSize()[0], 80.f);
    bar->setProgressClamped(74.95f);
    EXPECT_FLOAT_EQ(bar->getSegmentSprite(1)->getSize()[0], 120.f);

    // The additive blend stays with the pieces it was set on; a later setup's blend normally.
    bar->setAddEffect(true);
    EXPECT_TRUE(bar->getSegmentSprite(1)->hasFlag(SPRITE_FLAG_ADDITIVE));
    bar->setup("main", "cap", "cap", UIPBar::dLeftToRight, 0.f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(bar->getSegmentSprite(i)->hasFlag(SPRITE_FLAG_ADDITIVE)) << i;
}

TEST_F(UIPictures, ScrollerClipsItsContentToItsElement) {
    solid("green", 16, 16);
    UIElement* view = element("view", {0, 0}, {64, 64});
    UIPScroller* scroller = view->obtainScrollerProp();
    scroller->setup(UIPScroller::stVert, 5);
    UIElement* item = UIElement::create("item", true);
    item->setSize({128, 128});
    item->obtainImageProp()->setMaterial("green", false);
    scroller->add(item);
    scroller->flush();
    Sprite::sortZLayers();
    frame();
    EXPECT_TRUE(test::near(mainPixel(32, 32), {0, 255, 0, 255}));
    EXPECT_FALSE(test::near(mainPixel(100, 100), {0, 255, 0, 255}));
    scroller->setNeedClipRect(false);
    frame();
    EXPECT_TRUE(test::near(mainPixel(100, 100), {0, 255, 0, 255}));
}

TEST_F(UIPictures, ScreenResizableFollowsTheScreen) {
    UIElement* e = element("band", {0, 0}, {64, 10});
    UIPScreenResizable* r = e->obtainScreenResizableProp();
    r->setFillMethod(3, true);
    EXPECT_EQ(e->getSize(), glm::vec2(kSize, 20));
    r->setFillMethod(1, false);
    e->setSize({64, 10});
    r->onEvent(EVENT_RENDER_SIZE_CHANGED, nullptr);
    EXPECT_EQ(e->getSize(), glm::vec2(kSize, 10));
}

TEST_F(UIPictures, ShakerMovesTheViewAndPutsItBack) {
    RenderView& view = Render::get()->getView();
    shaker::update(0.1f);  // never started: nothing moves
    EXPECT_EQ(view.getOffset(), glm::vec2(0, 0));
    shaker::start(1.0f, 0.05f, 10.f, 0.5f);
    shaker::start(0.5f, 0.05f, 5.f, 0.f);  // weaker: ignored
    int moves = 0;
    glm::vec2 last = view.getOffset();
    float maxLate = 0.f;
    for (int i = 0; i < 60; ++i) {
        shaker::update(1.f / 60.f);
        const glm::vec2 o = view.getOffset();
        EXPECT_LE(std::fabs(o.x), 10.f);
        if (o != last) ++moves;
        if (i >= 50) maxLate = std::max(maxLate, std::fabs(o.x));
        last = o;
    }
    EXPECT_GE(moves, 15);
    EXPECT_LE(maxLate, 10.f * (10.f / 60.f) / 0.5f + 0.01f);
    shaker::update(1.f / 60.f);
    EXPECT_EQ(view.getOffset(), glm::vec2(0, 0));
    EXPECT_FALSE(Render::get()->isShaking());
    shaker::start(1.f, 0.05f, 10.f, 0.f);
    shaker::update(0.1f);
    shaker::stop();
    EXPECT_EQ(view.getOffset(), glm::vec2(0, 0));
}
