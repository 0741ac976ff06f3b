// Whole frames on a real GL context: sprites from each picture type, layer order, skipped
// layers, clip rectangles through the stencil, masks, atlas frames, debug drawing and the
// frame's own rules (resize, coefficient, render-target size, blend modes, init twice).

#include <GL/glew.h>

#include "core/event.h"
#include "core/file/file.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/RenderES.h"
#include "graphics/debug_draw.h"
#include "graphics/render/ES/TextureES.h"
#include "graphics/render/Shader.h"
#include "graphics/render/Texture.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tools/profiler/profiler.h"

using namespace test;
using namespace test::images;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 1};

class FrameTest : public GraphicsTest {
protected:
    Material* solid(const char* name, uint8_t r, uint8_t g, uint8_t b, uint32_t w = 16, uint32_t h = 16) {
        Texture* t = Texture::create(tfRGBA8888, w, h, 0xff000000u | (b << 16) | (g << 8) | r, nullptr);
        Material* m = Material::create(t, name);
        t->release();
        return m;
    }
    Sprite* sprite(Material* m, int32_t layer, float x, float y, float w, float h) {
        Sprite* s = new Sprite(m, layer);
        s->setPosition(x, y);
        s->setSize(w, h);
        return s;
    }
};

TEST_F(FrameTest, TexturedQuadFromEachPictureType) {
    const uint8_t left[4] = {255, 0, 0, 255}, right[4] = {0, 0, 255, 255};
    const Picture pic = Picture::halves(16, 16, left, right);
    put("p.png", encodePNG(pic, 6));
    put("p.jpg", encodeJPEG(pic));
    put("p.webp", encodeWEBPLossless(pic, true));
    put("p.dds", makeDDSRGBA(pic));
    for (const char* name : {"p.png", "p.jpg", "p.webp", "p.dds"}) {
        SCOPED_TRACE(name);
        Material* m = Material::createFromFile(name, "", file::stDocuments);
        ASSERT_NE(m, nullptr);
        Sprite* s = sprite(m, 0, 0, 0, kSize, kSize);
        s->addFlags(SPRITE_FLAG_NEAREST);
        frame();
        // JPEG blurs the edge; well inside each half the colour holds.
        EXPECT_TRUE(near(mainPixel(kSize / 4, kSize / 2), kRed, 12));
        EXPECT_TRUE(near(mainPixel(kSize * 3 / 4, kSize / 2), kBlue, 12));
        EXPECT_TRUE(near(windowPixel(kSize / 4, kSize / 2), kRed, 12));
        s->release();
        m->release();
    }
}

// A fill colour keeps red in its lowest byte (0xAABBGGRR) in every format that takes one,
// as the plain-colour materials of scripts rely on; an ARGB reading would swap red and blue.
TEST_F(FrameTest, FillColourHasRedInTheLowestByte) {
    const TextureFormat formats[] = {tfRGBA8888, tfRGB888, tfRGBA4444, tfRGB565};
    const struct {
        uint32_t fill;
        Rgba seen;
    } colours[] = {{0xff0000ffu, kRed}, {0xffff0000u, kBlue}, {0xff00ff00u, kGreen}};
    for (TextureFormat f : formats)
        for (const auto& c : colours) {
            SCOPED_TRACE(testing::Message() << "format " << f << " fill " << std::hex << c.fill);
            Texture* t = Texture::create(f, 16, 16, c.fill, nullptr);
            Material* m = Material::create(t, nullptr);
            t->release();
            Sprite* s = sprite(m, 0, 0, 0, kSize, kSize);
            frame();
            EXPECT_EQ(mainPixel(kSize / 2, kSize / 2), c.seen);
            s->release();
            m->release();
        }
}

TEST_F(FrameTest, LaterLayersDrawOverEarlierOnesWhateverTheCreationOrder) {
    Material* red = solid("red", 255, 0, 0);
    Material* green = solid("green", 0, 255, 0);
    Sprite* top = sprite(green, 5, 0, 0, 64, 64);
    Sprite* bottom = sprite(red, 1, 32, 32, 64, 64);
    frame();
    EXPECT_EQ(mainPixel(16, 16), kGreen);
    EXPECT_EQ(mainPixel(48, 48), kGreen);  // overlap: layer 5 wins
    EXPECT_EQ(mainPixel(80, 80), kRed);
    bottom->setLayer(9);
    frame();
    EXPECT_EQ(mainPixel(48, 48), kRed);
    top->release();
    bottom->release();
    red->release();
    green->release();
}

TEST_F(FrameTest, EverySpriteIsItsOwnDrawAndAnEmptyPassDrawsNothing) {
    Render* r = Render::get();
    frame();
    EXPECT_EQ(r->getStatistics().maxDrawSpriteCommands, 0u);
    EXPECT_EQ(mainPixel(5, 5), kBlack);
    Material* red = solid("red", 255, 0, 0);
    Sprite* s[3];
    for (int i = 0; i < 3; ++i) s[i] = sprite(red, 0, static_cast<float>(i * 10), 0, 8, 8);
    frame();
    EXPECT_EQ(r->getStatistics().maxDrawSpriteCommands, 3u);
    for (Sprite* x : s) x->release();
    red->release();
}

TEST_F(FrameTest, DrawStepsAreProfiledScopes) {
    frame();
    for (const char* name : {"sortZLayers", "drawSprites", "executeRenderCommands", "drawFinalQuad"})
        EXPECT_NE(profiler::getNode(name), nullptr) << name;
}

TEST_F(FrameTest, SkippedSpritesRecordNothing) {
    Material* red = solid("red", 255, 0, 0);
    struct Case {
        const char* what;
        void (*apply)(Sprite*);
        bool drawn;
    };
    const Case cases[] = {
        {"alpha 0.001", [](Sprite* s) { s->setAlpha(0.001f); }, false},
        {"alpha 0.0011", [](Sprite* s) { s->setAlpha(0.0011f); }, true},
        {"width 0", [](Sprite* s) { s->setSize(0.f, 10.f); }, false},
        {"scale 0", [](Sprite* s) { s->setScale(0.f, 1.f); }, false},
        {"hidden", [](Sprite* s) { s->addFlags(SPRITE_FLAG_HIDDEN); }, false},
        {"a mask", [](Sprite* s) { s->addFlags(SPRITE_FLAG_IS_MASK); }, false},
        {"outside the view", [](Sprite* s) { s->setPosition(500.f, 0.f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = sprite(red, 0, 0, 0, 32, 32);
        c.apply(s);
        Render::get()->beginFrame();
        Render::get()->draw();
        EXPECT_EQ(Render::get()->getStatistics().frameRecordedSprites, c.drawn ? 1u : 0u);
        Render::get()->endFrame();
        s->release();
    }
    red->release();
}

TEST_F(FrameTest, LayerThresholdsAndMergedSkipRanges) {
    Render* r = Render::get();
    Material* red = solid("red", 255, 0, 0);
    Sprite* s[5];
    for (int i = 0; i < 5; ++i) s[i] = sprite(red, i * 10, static_cast<float>(i * 20), 0, 16, 16);
    auto drawnLayers = [&] {
        frame();
        std::vector<int> out;
        for (int i = 0; i < 5; ++i)
            if (mainPixel(i * 20 + 8, 8) == kRed) out.push_back(i * 10);
        return out;
    };
    r->setLayerThresholds(10, 30);
    EXPECT_EQ(drawnLayers(), (std::vector<int>{10, 20, 30}));
    r->setLayerThresholds(20, Render::kMaxLayer);
    EXPECT_EQ(drawnLayers(), (std::vector<int>{20, 30, 40}));
    r->setLayerThresholds(Render::kMinLayer, Render::kMaxLayer);
    const int32_t a = r->addSkipLayerRange(5, 15);
    const int32_t b = r->addSkipLayerRange(12, 25);
    EXPECT_EQ(drawnLayers(), (std::vector<int>{0, 30, 40}));
    ASSERT_EQ(r->getMergedSkipRanges().size(), 1u);
    EXPECT_EQ(r->getMergedSkipRanges()[0].minLayer, 5);
    EXPECT_EQ(r->getMergedSkipRanges()[0].maxLayer, 25);
    r->removeSkipLayerRange(a);
    r->removeSkipLayerRange(b);
    EXPECT_EQ(drawnLayers().size(), 5u);
    {
        LogCapture cap;
        EXPECT_EQ(r->addSkipLayerRange(3, 2), -1);
        EXPECT_TRUE(cap.asserted("!\"minLayer > maxLayer!\""));
    }
    for (Sprite* x : s) x->release();
    red->release();
}

TEST_F(FrameTest, LayerScaleZoomsItsLayersOnly) {
    Render* r = Render::get();
    Material* red = solid("red", 255, 0, 0);
    Material* green = solid("green", 0, 255, 0);
    Sprite* scaled = sprite(red, 5, 10, 10, 10, 10);
    Sprite* plain = sprite(green, 50, 100, 100, 10, 10);
    const int32_t key = r->addLayerScale(0, 10, 1.f);
    EXPECT_TRUE(r->setLayerScale(key, 2.f));
    EXPECT_FALSE(r->setLayerScale(key + 100, 3.f));
    frame();
    EXPECT_EQ(mainPixel(15, 15), kBlack);  // moved away from where it was
    EXPECT_EQ(mainPixel(25, 25), kRed);    // now covering 20..40
    EXPECT_EQ(mainPixel(38, 38), kRed);
    EXPECT_EQ(mainPixel(105, 105), kGreen);  // outside the scaled range: unchanged
    r->removeLayerScale(key);
    frame();
    EXPECT_EQ(mainPixel(15, 15), kRed);
    scaled->release();
    plain->release();
    red->release();
    green->release();
}

TEST_F(FrameTest, ScreenFixedSpritesFollowTheViewOrigin) {
    Render* r = Render::get();
    Material* red = solid("red", 255, 0, 0);
    Sprite* world = sprite(red, 0, 0, 0, 16, 16);
    Sprite* fixed = sprite(red, 0, 100, 100, 16, 16);
    fixed->addFlags(SPRITE_FLAG_SCREEN_FIXED);
    r->getView().setOffset(50, 50);
    frame();
    EXPECT_EQ(mainPixel(8, 8), kBlack);       // the world sprite moved out of the view
    EXPECT_EQ(mainPixel(108, 108), kRed);     // the fixed one stays on screen
    r->getView().setOffset(0, 0);
    world->release();
    fixed->release();
    red->release();
}

TEST_F(FrameTest, NestedClipRectanglesDrawOnlyTheirIntersection) {
    Render* r = Render::get();
    Material* red = solid("red", 255, 0, 0);
    Sprite* s = sprite(red, 10, 0, 0, kSize, kSize);
    const float outer[4] = {0, 0, 64, 64}, inner[4] = {32, 32, 64, 64};
    const int32_t k1 = r->addClipRect(5, 20, outer, false);
    const int32_t k2 = r->addClipRect(8, 15, inner, false);
    frame();
    EXPECT_EQ(mainPixel(48, 48), kRed);
    EXPECT_EQ(mainPixel(16, 16), kBlack);  // only in the outer
    EXPECT_EQ(mainPixel(80, 80), kBlack);  // only in the inner
    EXPECT_EQ(mainPixel(100, 10), kBlack);
    r->removeClipRect(k2);
    r->removeClipRect(12345);  // unknown key: nothing changes
    frame();
    EXPECT_EQ(mainPixel(16, 16), kRed);
    EXPECT_EQ(mainPixel(80, 80), kBlack);
    r->removeClipRect(k1);
    // A rectangle whose layers lie between two drawn layers opens and closes nothing.
    r->addClipRect(11, 12, outer, false);
    frame();
    EXPECT_EQ(mainPixel(80, 80), kRed);
    s->release();
    red->release();
}

TEST_F(FrameTest, SpriteOutsideEveryClipRectangleRecordsNoCommand) {
    Render* r = Render::get();
    Material* red = solid("red", 255, 0, 0);
    Sprite* s = sprite(red, 0, 100, 100, 10, 10);
    const float rect[4] = {0, 0, 32, 32};
    r->addClipRect(0, 0, rect, false);
    r->beginFrame();
    r->draw();
    EXPECT_EQ(r->getStatistics().frameRecordedSprites, 0u);
    r->endFrame();
    s->release();
    red->release();
}

TEST_F(FrameTest, MaskedSpriteShowsOnlyWhereTheMaskIs) {
    Material* red = solid("red", 255, 0, 0);
    Material* white = solid("mask", 255, 255, 255);
    Sprite* s = sprite(red, 0, 0, 0, 64, 64);
    Sprite* mask = sprite(white, 0, 32, 0, 64, 64);
    mask->addFlags(SPRITE_FLAG_IS_MASK);
    s->setMask(mask);
    frame();
    EXPECT_TRUE(near(mainPixel(48, 16), kRed));
    EXPECT_TRUE(near(mainPixel(16, 16), kBlack));
    // A mask that misses the sprite hides it.
    mask->setPosition(100, 100);
    mask->setSize(10, 10);
    frame();
    EXPECT_TRUE(near(mainPixel(48, 16), kBlack));
    s->release();
    mask->release();
    red->release();
    white->release();
}

TEST_F(FrameTest, AtlasFrameDrawsItsPartOfTheTexture) {
    const uint8_t left[4] = {0, 255, 0, 255}, right[4] = {0, 0, 255, 255};
    put("atlas/ui.png", encodePNG(Picture::halves(32, 16, left, right), 6));
    put("atlas/ui.plist",
        bytesOf("<plist><dict><key>frames</key><dict>"
             "<key>g.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
             "<key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>"
             "<key>b.png</key><dict><key>x</key><integer>16</integer><key>y</key><integer>0</integer>"
             "<key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>"
             "</dict><key>meta</key><dict><key>width</key><integer>32</integer>"
             "<key>height</key><integer>16</integer></dict></dict></plist>"));
    ASSERT_TRUE(Material::loadAtlas("ui.png", "atlas", file::stDocuments));
    Material* b = Material::find("b");
    ASSERT_NE(b, nullptr);
    Sprite* s = sprite(b, 0, 0, 0, kSize, kSize);
    s->addFlags(SPRITE_FLAG_NEAREST);
    frame();
    EXPECT_EQ(mainPixel(5, 5), kBlue);
    EXPECT_EQ(mainPixel(120, 120), kBlue);
    s->release();
    EXPECT_TRUE(Material::unloadAtlas("ui.png"));
}

class DebugDrawer : public event::Listener {
public:
    void onEvent(uint8_t id, void*) override {
        if (id != EVENT_DEBUG_DRAW_2D) return;
        debugDraw::setColor(0, 1, 0, 1);
        debugDraw::drawCircle2D(64, 64, 30);
        debugDraw::setColor(1, 0, 0, 1);
        debugDraw::setPointSize(4);
        for (int i = 0; i < 3000; ++i) debugDraw::drawPoint2D(10.f + (i % 10), 10.f);
        debugDraw::drawPoint2D(100, 100);
    }
};

TEST_F(FrameTest, DebugDrawingOnlyDuringThePass) {
    ASSERT_TRUE(debugDraw::isActive());
    EventManager::instance()->setEnabled(true);
    DebugDrawer drawer;
    EventManager::instance()->registerListener(EVENT_DEBUG_DRAW_2D, &drawer);
    debugDraw::drawPoint2D(50, 50);  // outside the pass: ignored
    Render* r = Render::get();
    r->beginFrame();
    r->draw();
    debugDraw::render();
    // The pass draws into the window.
    EXPECT_TRUE(near(windowPixel(100, 100), kRed, 2));
    EXPECT_TRUE(near(windowPixel(10, 10), kRed, 2));
    EXPECT_TRUE(near(windowPixel(64, 34), kGreen, 2) || near(windowPixel(64, 33), kGreen, 2) ||
                near(windowPixel(64, 35), kGreen, 2));
    EXPECT_FALSE(near(windowPixel(50, 50), kRed, 2));
    r->endFrame();
    EventManager::instance()->unregisterListener(EVENT_DEBUG_DRAW_2D, &drawer);
    EventManager::instance()->setEnabled(false);
}

class CountingListener : public event::Listener {
public:
    int resized = 0;
    void onEvent(uint8_t id, void*) override {
        if (id == EVENT_RENDER_SIZE_CHANGED) ++resized;
    }
};

TEST_F(FrameTest, ResizeAndCoefficientRules) {
    Render* r = Render::get();
    EventManager::instance()->setEnabled(true);
    CountingListener l;
    EventManager::instance()->registerListener(EVENT_RENDER_SIZE_CHANGED, &l);
    r->resize(kSize, kSize);
    EXPECT_EQ(l.resized, 0);
    r->resize(100, 50);
    EXPECT_EQ(l.resized, 1);
    EXPECT_EQ(r->getMainRT()->getRTWidth(), 100u);
    r->setScreenSizeCoef(1.0005f);
    EXPECT_FLOAT_EQ(r->getScreenSizeCoef(), 1.f);
    {
        LogCapture cap;
        r->setScreenSizeCoef(0.f);
        EXPECT_TRUE(cap.asserted("coef > 0"));
    }
    EXPECT_FLOAT_EQ(r->getScreenSizeCoef(), 1.f);
    // Wider than the texture limit: the target keeps the aspect ratio inside it.
    TextureES::overrideMaxTextureSize(512);
    r->resize(2048, 1024);
    EXPECT_EQ(r->getMainRT()->getRTWidth(), 512u);
    EXPECT_EQ(r->getMainRT()->getRTHeight(), 256u);
    TextureES::overrideMaxTextureSize(0);
    EventManager::instance()->unregisterListener(EVENT_RENDER_SIZE_CHANGED, &l);
    EventManager::instance()->setEnabled(false);
    r->resize(kSize, kSize);
}

// The first frame draws into the main target only; the offscreen ones take the main
// one's size from the second frame on, or at once when asked for.
TEST_F(FrameTest, OffscreenTargetsAreSizedFromTheSecondFrameOrWhenAskedFor) {
    Render* r = Render::get();
    Texture* first = Texture::findTexture("_OffscreenRT1");
    Texture* second = Texture::findTexture("_OffscreenRT2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    frame();
    EXPECT_EQ(first->getWidth(), 0u);
    EXPECT_EQ(r->getOffscreenRT(1), second);  // asked for: sized now
    EXPECT_EQ(second->getWidth(), r->getMainRT()->getWidth());
    EXPECT_EQ(second->getHeight(), r->getMainRT()->getHeight());
    frame();
    EXPECT_EQ(first->getWidth(), r->getMainRT()->getWidth());
    EXPECT_EQ(first->getHeight(), r->getMainRT()->getHeight());
}

// A quick start draws the first frame straight to the window, the same picture the main
// target would give, without touching the target; only the programs that frame draws with
// are compiled before it, the others when the second frame begins.
TEST_F(FrameTest, QuickStartDrawsTheFirstFrameToTheWindowAndCompilesTheRestAfterIt) {
    const int compiled = Shader::getNumShaders();
    debugDraw::shutdown();
    Render::shutdown();
    Render::setQuickStart(true);
    ASSERT_TRUE(Render::init(false));
    Render::setQuickStart(false);
    Render* r = Render::get();
    r->resize(kSize, kSize);
    debugDraw::init();
    EXPECT_EQ(Shader::getNumShaders(), 0);
    EXPECT_TRUE(debugDraw::isActive());

    Material* red = solid("red", 255, 0, 0);
    Sprite* s = sprite(red, 0, 10, 10, 40, 40);
    const int probes[][2] = {{20, 20}, {49, 49}, {50, 50}, {100, 100}};
    Rgba first[4];
    frame();
    for (int i = 0; i < 4; ++i) first[i] = windowPixel(probes[i][0], probes[i][1]);
    EXPECT_EQ(r->getMainRT()->getWidth(), 0u) << "the main target is untouched";
    EXPECT_EQ(Shader::getNumShaders(), 1) << "only the sprites' program";
    EXPECT_TRUE(near(first[0], kRed, 2));

    frame();
    EXPECT_EQ(Shader::getNumShaders(), compiled);
    EXPECT_EQ(r->getMainRT()->getWidth(), uint32_t(kSize));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(windowPixel(probes[i][0], probes[i][1]), first[i]) << i;
    s->release();
    red->release();
}

TEST_F(FrameTest, OpaqueBlendModesDifferOnlyInTheEnableState) {
    Render* r = Render::get();
    r->setBlendMode(6);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    r->setBlendMode(7);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);
}

TEST_F(FrameTest, SecondInitKeepsTheFirstRenderer) {
    Render* first = Render::get();
    LogCapture cap;
    EXPECT_FALSE(Render::init(false));
    EXPECT_EQ(Render::get(), first);
    EXPECT_TRUE(cap.contains("Fail to initialize Render instance, because there it's already exist!"));
}

TEST_F(FrameTest, RenderTargetUsedBeforeDrawnIntoAsserts) {
    Render* r = Render::get();
    Texture* rt = Texture::createRenderTarget("rt");
    Texture::setRTSize(rt, 32, 32);
    Texture::updateRTSize(rt, 0, 0, nullptr);
    LogCapture cap;
    r->bindTexture(rt);
    EXPECT_TRUE(cap.asserted("!\"you are trying to use RT too early! At first render to it something!\""));
    EXPECT_EQ(r->getState().boundTexture, rt);
    r->unbindAll();
    rt->release();
}

TEST_F(FrameTest, ShutdownReportsWhatWasLeft) {
    Texture* t = Texture::create(tfRGBA8888, 4, 4, 0u, "left_tex");
    Material* m = Material::create(t, "left_mat");
    (void)m;
    LogCapture cap;
    debugDraw::shutdown();
    Render::shutdown();
    mHaveRenderer = false;
    EXPECT_TRUE(cap.contains("Not all materials released while shutdown: 1"));
    EXPECT_TRUE(cap.contains("forgotten: 'left_mat'"));
    EXPECT_TRUE(cap.contains("Not all textures released while shutdown: 1"));
    EXPECT_EQ(Render::get(), nullptr);
}

}  // namespace
