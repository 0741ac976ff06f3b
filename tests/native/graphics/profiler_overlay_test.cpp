// The profiler's overlay through the real renderer: its texts become text sprites above
// everything, the statistics follow the display switch, and shutting it down leaves nothing.
#include <GL/glew.h>

#include <vector>

#include "graphics/2d/Sprite.h"
#include "graphics/2d/sprite_tools.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/RenderES.h"
#include "graphics/render/Texture.h"
#include "graphics/text/profiler_overlay.h"
#include "graphics/text/quv_freetype.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tools/profiler/profiler.h"

using namespace test;

namespace {

// The profiler's clock, moved by hand: 1 tick = 1 microsecond.
int64_t gNow = 1;
int64_t ticks() { return gNow; }
int64_t frequency() { return 1000000; }
bool gForeground = true;
bool foreground() { return gForeground; }

constexpr float kX = 4, kY = 2;
constexpr int kReportFrames = 8;  // 100 ms frames: a report is made every 0.5 s

// Where white text lies on the main render target.
struct TextArea {
    int pixels = 0;
    int top = -1, bottom = -1, left = -1;
};

class ProfilerOverlayTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(quv_freetype::init());
        ASSERT_TRUE(quv_freetype::loadFont(profiler_overlay::kFont, "fonts/Bender.otf"));
        profiler::shutdown();
        profiler::setClock(ticks, frequency);
        profiler::setDisplay(true, kX, kY);
        gForeground = true;
        profiler_overlay::init(foreground);
        // A blue screen on a high layer: the overlay must still be above it.
        Texture* t = Texture::create(tfRGBA8888, 4, 4, 0xffff0000u, nullptr);
        mBack = Material::create(t, "back");
        t->release();
        mBackSprite = tools::createSprite("back", 1000000, glm::vec2(0.f), false);
        mBackSprite->setSize(kSize, kSize);
    }
    void TearDown() override {
        profiler_overlay::shutdown();
        profiler::setRoot("");
        profiler::setClock(nullptr, nullptr);
        mBackSprite->release();
        mBack->release();
        quv_freetype::shutdown();
        GraphicsTest::TearDown();
    }

    // Frames of 100 ms in the order of the frame loop; `stat` is appended during each frame.
    void runFrames(int count, const char* stat) {
        for (int i = 0; i < count; ++i) {
            profiler::frameStart();
            if (stat) profiler::appendStat("%s\n", stat);
            frame();
            gNow += 100000;
            profiler::update();
        }
        frame();  // shows the sprites of the last frame
    }

    TextArea text() {
        auto* r = static_cast<RenderES*>(Render::get());
        const int h = int(r->getMainRT()->getRTHeight());
        std::vector<Rgba> px(size_t(kSize) * size_t(h));
        glBindFramebuffer(GL_FRAMEBUFFER, r->getMainFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        TextArea a;
        int other = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Rgba p = px[size_t(h - 1 - y) * kSize + size_t(x)];
                if (p.r < 200 || p.g < 200) {
                    if (p.b < 200) ++other;  // neither text nor the blue screen
                    continue;
                }
                ++a.pixels;
                if (a.top < 0) a.top = y;
                a.bottom = y;
                if (a.left < 0 || x < a.left) a.left = x;
            }
        EXPECT_EQ(other, 0);
        return a;
    }

    Material* mBack = nullptr;
    Sprite* mBackSprite = nullptr;
};

TEST_F(ProfilerOverlayTest, ReportAndStatisticsAreDrawnAtTheOverlayPosition) {
    runFrames(kReportFrames, "STAT");
    EXPECT_EQ(std::string(profiler::getLastReport()).substr(0, 4), "FPS ");
    const TextArea on = text();
    ASSERT_GT(on.pixels, 50);
    EXPECT_GE(on.top, int(kY));
    EXPECT_LT(on.top, int(kY) + 12);
    EXPECT_GE(on.left, int(kX));
    EXPECT_LT(on.left, int(kX) + 6);

    // With the display switch off the table and the statistics go; the frame rate stays.
    profiler::setDisplay(false, kX, kY);
    runFrames(kReportFrames, "STAT");
    const TextArea off = text();
    ASSERT_GT(off.pixels, 20);
    EXPECT_EQ(off.top, on.top);
    EXPECT_LT(off.bottom + 10, on.bottom) << "the statistics lie below the report";
    EXPECT_LT(off.pixels, on.pixels);
}

TEST_F(ProfilerOverlayTest, NothingIsDrawnInTheBackground) {
    gForeground = false;
    runFrames(kReportFrames, "STAT");
    EXPECT_EQ(std::string(profiler::getLastReport()).substr(0, 4), "FPS ");
    EXPECT_EQ(text().pixels, 0);
}

TEST_F(ProfilerOverlayTest, TheRendererStepsFillTheTableBelowTheRoot) {
    static profiler::Node sFrame("overlay_test_frame");
    ASSERT_TRUE(profiler::setRoot("overlay_test_frame"));
    for (int i = 0; i < kReportFrames; ++i) {
        profiler::frameStart();
        {
            profiler::ScopeTimer t(sFrame);
            frame();
            gNow += 40000;
        }
        gNow += 60000;
        profiler::update();
    }
    ASSERT_GE(profiler::getNumRows(), 4);
    EXPECT_STREQ(profiler::getRow(0).name.c_str(), "overlay_test_frame");
    EXPECT_NEAR(profiler::getRow(0).percent, 40.f, 0.01);
    for (int i = 1; i < profiler::getNumRows(); ++i) EXPECT_EQ(profiler::getRow(i).calls, 1) << i;
    const std::string report = profiler::getLastReport();
    EXPECT_NE(report.find("         drawSprites"), std::string::npos) << report;
    EXPECT_NE(report.find("       drawFinalQuad"), std::string::npos) << report;
}

TEST_F(ProfilerOverlayTest, ShutdownReleasesTheTextsAndStopsDrawing) {
    runFrames(kReportFrames, "STAT");
    ASSERT_GT(text().pixels, 0);
    profiler_overlay::shutdown();
    EXPECT_STREQ(profiler::getLastReport(), "");
    frame();
    EXPECT_EQ(text().pixels, 0);
    // Frames after it make no new sprites.
    runFrames(kReportFrames, "STAT");
    EXPECT_EQ(text().pixels, 0);
}

}  // namespace
