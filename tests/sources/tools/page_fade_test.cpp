// The page fader without a renderer: it has no cover to draw, so the fade runs on its
// timing alone; time goes through the update manager's root queue, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "sources/tools/PageFade.h"
#include "tests/sources/tools/FadeTime.h"
#include "tests/support/LogCapture.h"

namespace {

struct Heard : PageFader::Listener {
    std::vector<int> statuses;
    PageFader* restartOn = nullptr;  // starts a fade out from inside the callback
    void onFadeEvent(int status) override {
        statuses.push_back(status);
        if (restartOn) {
            PageFader* f = restartOn;
            restartOn = nullptr;
            f->start(PageFader::sFadeOut, 0.5f);
        }
    }
};

constexpr float kFrame = 1.f / 60.f;

class PageFade : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fadetime::makeRootQueue()); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) gDefaultManager->update(kFrame);
    }
    static int queued() { return gDefaultManager->getQueue(VARY_ROOT_QUEUE)->numObjects; }

    Heard heard;
    PageFader fader{&heard};
};

}  // namespace

TEST_F(PageFade, HalfSecondFadeInCoversAfterThirtyFramesAndTellsOnce) {
    EXPECT_TRUE(fader.start(PageFader::sFadeIn, 0.5f));
    EXPECT_EQ(fader.getStatus(), PageFader::sFadeIn);
    EXPECT_EQ(fader.getAlpha(), 0.f);
    EXPECT_EQ(queued(), 1);
    frames(29);
    EXPECT_LT(fader.getAlpha(), 1.f);
    EXPECT_TRUE(heard.statuses.empty());
    frames(1);
    EXPECT_EQ(fader.getAlpha(), 1.f);
    EXPECT_EQ(heard.statuses, std::vector<int>{PageFader::sFadeIn});
    EXPECT_EQ(fader.getStatus(), PageFader::sIdle);
    EXPECT_EQ(queued(), 0);  // only in the queue while fading
    frames(10);
    EXPECT_EQ(heard.statuses.size(), 1u);
}

TEST_F(PageFade, ZeroDurationEndsInsideStart) {
    struct Case {
        int mode;
        float alpha;
    };
    for (const Case c : {Case{PageFader::sFadeIn, 1.f}, Case{PageFader::sFadeOut, 0.f}}) {
        heard.statuses.clear();
        EXPECT_TRUE(fader.start(c.mode, 0.f));
        EXPECT_EQ(heard.statuses, std::vector<int>{c.mode});
        EXPECT_EQ(fader.getAlpha(), c.alpha);
        EXPECT_EQ(fader.getStatus(), PageFader::sIdle);
        EXPECT_EQ(queued(), 0);
    }
}

TEST_F(PageFade, RestartDuringAFadeKeepsTheCoverWhereItIs) {
    struct Case {
        int mode;
        int framesToEnd;  // of the new 2 s fade, from 40 %
        float endAlpha;
    };
    // Reversed: 0.8 s back to clear; same direction: 1.2 s on to black.
    for (const Case c : {Case{PageFader::sFadeOut, 48, 0.f}, Case{PageFader::sFadeIn, 72, 1.f}}) {
        SCOPED_TRACE(c.mode);
        heard.statuses.clear();
        fader.start(PageFader::sFadeIn, 1.f);
        frames(24);
        ASSERT_NEAR(fader.getAlpha(), 0.4f, 1e-4f);
        fader.start(c.mode, 2.f);
        EXPECT_NEAR(fader.getAlpha(), 0.4f, 1e-4f);
        EXPECT_EQ(queued(), 1);
        frames(c.framesToEnd - 1);
        EXPECT_TRUE(heard.statuses.empty());
        EXPECT_NEAR(fader.getAlpha(), c.endAlpha, 0.02f);
        frames(2);  // summed frame times may fall a hair short of the nominal end
        EXPECT_EQ(fader.getAlpha(), c.endAlpha);
        EXPECT_EQ(heard.statuses, std::vector<int>{c.mode});
    }
}

TEST_F(PageFade, ListenerMayStartTheNextFadeFromItsCallback) {
    heard.restartOn = &fader;
    fader.start(PageFader::sFadeIn, 0.f);
    EXPECT_EQ(fader.getStatus(), PageFader::sFadeOut);
    EXPECT_EQ(fader.getAlpha(), 1.f);
    EXPECT_EQ(queued(), 1);
    frames(30);
    EXPECT_EQ(heard.statuses, (std::vector<int>{PageFader::sFadeIn, PageFader::sFadeOut}));
    EXPECT_EQ(queued(), 0);
}

TEST_F(PageFade, DestroyedWhileFadingLeavesTheQueue) {
    {
        PageFader other(&heard);
        other.start(PageFader::sFadeOut, 1.f);
        EXPECT_EQ(queued(), 1);
    }
    EXPECT_EQ(queued(), 0);
    frames(5);  // nothing left to call
    EXPECT_TRUE(heard.statuses.empty());
}

TEST_F(PageFade, WithoutTheRootQueueAFadeEndsAtOnceInsteadOfNever) {
    gDefaultManager->destroyQueue(VARY_ROOT_QUEUE);
    test::LogCapture cap;
    fader.start(PageFader::sFadeIn, 1.f);
    EXPECT_EQ(heard.statuses, std::vector<int>{PageFader::sFadeIn});
    EXPECT_EQ(fader.getStatus(), PageFader::sIdle);
    EXPECT_TRUE(cap.contains("can't join update queue 9"));
    ASSERT_TRUE(fadetime::makeRootQueue());
}
