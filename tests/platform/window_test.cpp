// The real window under Xvfb: shared render contexts for worker threads and window
// events turned into input events.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "platform/ad_simulator.h"
#include "platform/quv_window.h"
#include "tests/support/LogCapture.h"

namespace {

struct Posted {
    uint8_t id;
    int32_t kind;
    int32_t key;
};
std::vector<Posted> gPosted;

void onInput(uint8_t id, void* data) {
    const app::InputEvent* e = static_cast<const app::InputEvent*>(data);
    gPosted.push_back({id, e ? e->kind : -1, e ? e->keyCode : 0});
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(quv_window::create()); }
    static void TearDownTestSuite() {
        quv_window::destroy();
        clearPlatformCallbacks();
    }
    void SetUp() override {
        gPosted.clear();
        EventManager::instance()->setEnabled(true);
        EventManager::instance()->registerCallback(EVENT_INPUT, &onInput);
        EventManager::instance()->registerCallback(EVENT_BACK_KEY, &onInput);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_INPUT, nullptr, &onInput);
        EventManager::instance()->unregisterListener(EVENT_BACK_KEY, nullptr, &onInput);
        EventManager::instance()->setEnabled(false);
    }

    // Queues the events and a quit, then lets the frame loop dispatch them.
    static void dispatch(std::vector<SDL_Event> events) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        events.push_back(quit);
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        quv_window::run();
    }
    static SDL_Event key(uint32_t type, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        return e;
    }
    static SDL_Event hover(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    std::vector<Posted> inputOnly() const {
        std::vector<Posted> r;
        for (const Posted& p : gPosted)
            if (p.id == EVENT_INPUT || p.id == EVENT_BACK_KEY) r.push_back(p);
        return r;
    }
};

// The first frame needs only the main context: a worker that asks before the second
// frame waits for the pool, which that frame makes. First of the suite, so that the
// window has drawn no frame yet.
TEST_F(WindowTest, WorkerContextsComeWithTheSecondFrame) {
    std::atomic<int> result{-1};
    std::thread worker([&] {
        const bool ok = quv_window::acquireRenderContext() && glGetString(GL_VERSION) != nullptr &&
                        quv_window::releaseRenderContext();
        result = ok ? 1 : 0;
    });
    quv_window::runOneFrame();
    EXPECT_EQ(result.load(), -1);  // still waiting: no pool before the second frame
    quv_window::runOneFrame();
    worker.join();
    EXPECT_EQ(result.load(), 1);
}

TEST_F(WindowTest, HooksAndSplash) {
    EXPECT_NE(gPlatformCallbacks.acquireRenderContext, nullptr);
    EXPECT_NE(gPlatformCallbacks.hideSplash, nullptr);
    EXPECT_NE(gPlatformCallbacks.showTextField, nullptr);
    EXPECT_NE(gPlatformCallbacks.loadAd, nullptr);
    EXPECT_TRUE(quv_window::isSplashVisible());
    gPlatformCallbacks.onContentProgress(4500);
    EXPECT_STREQ(quv_window::getLoadingLabelText(), "Loading 45%");
    EXPECT_FALSE(quv_window::isFullScreen());
}

TEST_F(WindowTest, HoverPostsKindSevenThenSixAndEscapePostsBack) {
    dispatch({hover(10, 20), key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), key(SDL_KEYUP, SDL_SCANCODE_ESCAPE)});
    const std::vector<Posted> got = inputOnly();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].kind, app::ikHoverBegin);
    EXPECT_EQ(got[1].kind, app::ikHover);
    EXPECT_EQ(got[2].kind, app::ikKeyDown);
    EXPECT_EQ(got[2].key, 0x1B);
    EXPECT_EQ(got[3].kind, app::ikKeyUp);
    EXPECT_EQ(got[4].id, EVENT_BACK_KEY);
}

// On a desktop only a window away from the screen sends the game to its background mode;
// losing the keyboard focus leaves the game, its loading and its sound running.
TEST_F(WindowTest, OnlyAHiddenOrMinimisedWindowGoesToTheBackground) {
    auto window = [](uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    const uint8_t kStates[] = {EVENT_APP_ACTIVATED, EVENT_APP_DEACTIVATED, EVENT_APP_BACKGROUND, EVENT_APP_FOREGROUND};
    for (uint8_t id : kStates) EventManager::instance()->registerCallback(id, &onInput);
    auto states = [] {
        std::vector<uint8_t> ids;
        for (const Posted& p : gPosted)
            if (p.id != EVENT_INPUT && p.id != EVENT_BACK_KEY) ids.push_back(p.id);
        gPosted.clear();
        return ids;
    };
    app::setActive(true);
    dispatch({window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(app::isActive());
    EXPECT_TRUE(states().empty());
    dispatch({window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(states().empty());

    for (uint8_t away : {uint8_t(SDL_WINDOWEVENT_HIDDEN), uint8_t(SDL_WINDOWEVENT_MINIMIZED)}) {
        SCOPED_TRACE(int(away));
        dispatch({window(away)});
        EXPECT_FALSE(app::isActive());
        EXPECT_TRUE(quv_window::isMinimised());
        EXPECT_EQ(states(), (std::vector<uint8_t>{EVENT_APP_DEACTIVATED, EVENT_APP_BACKGROUND}));
        dispatch({window(away == SDL_WINDOWEVENT_HIDDEN ? SDL_WINDOWEVENT_SHOWN : SDL_WINDOWEVENT_RESTORED)});
        EXPECT_TRUE(app::isActive());
        EXPECT_FALSE(quv_window::isMinimised());
        EXPECT_EQ(states(), (std::vector<uint8_t>{EVENT_APP_FOREGROUND, EVENT_APP_ACTIVATED}));
    }
    for (uint8_t id : kStates) EventManager::instance()->unregisterListener(id, nullptr, &onInput);
}

void adDone(int32_t, bool) {}
void adLoaded(int32_t, const char*, bool) {}

TEST_F(WindowTest, NoInputReachesTheGameWhileAnAdShows) {
    adSimulator::loadAd(0, "p", &adLoaded);
    adSimulator::update(2.0f);
    adSimulator::showAd(0, "p", &adDone);
    ASSERT_TRUE(adSimulator::isShowing());
    adSimulator::takePendingPresentation();  // no modal box in the test
    dispatch({hover(5, 5), key(SDL_KEYUP, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(inputOnly().empty());
    adSimulator::finish(true);
    dispatch({key(SDL_KEYUP, SDL_SCANCODE_ESCAPE)});
    EXPECT_EQ(inputOnly().size(), 2u);
}

TEST_F(WindowTest, WaitOverlayBlocksInput) {
    quv_window::showWaitIndicator(true);
    dispatch({hover(5, 5)});
    EXPECT_TRUE(inputOnly().empty());
    quv_window::showWaitIndicator(false);
    dispatch({hover(5, 5)});
    EXPECT_EQ(inputOnly().size(), 2u);
}

TEST_F(WindowTest, WorkerThreadsShareThreeContexts) {
    quv_window::makeWorkerContexts();  // as the first frame does once presented
    std::vector<int> results(4, -1);
    std::vector<std::thread> threads;
    // Three workers each hold a context (acquired twice, counted), a fourth finds none.
    bool go = false;
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    (void)go;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            bool ok = quv_window::acquireRenderContext() && quv_window::acquireRenderContext();
            // A current context answers GL calls on this thread.
            ok = ok && glGetString(GL_VERSION) != nullptr;
            results[i] = ok ? 1 : 0;
            ++holding;
            while (!release) std::this_thread::yield();
            ok = quv_window::releaseRenderContext() && quv_window::releaseRenderContext() &&
                 !quv_window::releaseRenderContext();
            results[i] = ok ? 2 : 0;
        });
    }
    while (holding < 3) std::this_thread::yield();
    {
        test::LogCapture cap;
        std::thread fourth([&] { results[3] = quv_window::acquireRenderContext() ? 1 : 0; });
        fourth.join();
        EXPECT_EQ(results[3], 0);
        EXPECT_TRUE(cap.asserted("!\"No more free render contexts!\""));
    }
    release = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(results[0], 2);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(results[2], 2);
    // All three are free again.
    std::thread again([&] {
        results[3] = quv_window::acquireRenderContext() && quv_window::releaseRenderContext() ? 1 : 0;
    });
    again.join();
    EXPECT_EQ(results[3], 1);
}

// A worker still waiting for the pool when the window goes finds no context instead of
// hanging.
class WindowGoneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(quv_window::create()); }
    static void TearDownTestSuite() { clearPlatformCallbacks(); }
};

TEST_F(WindowGoneTest, WaitingWorkerIsReleased) {
    std::atomic<int> result{-1};
    std::atomic<bool> asked{false};
    std::thread worker([&] {
        asked = true;
        result = quv_window::acquireRenderContext() ? 1 : 0;
    });
    while (!asked) std::this_thread::yield();
    quv_window::destroy();
    worker.join();
    EXPECT_EQ(result.load(), 0);
}

// The splash of frame 0, read back from the window: the picture centred with its rows and
// colours as in the file, the "Loading" label in whole white font pixels, the rest black.
class SplashTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
        gHere = here;
        const std::string root = gHere + "/splash_test";
        ASSERT_EQ(std::system(("rm -rf '" + root + "' && mkdir -p '" + root + "/data' '" + root + "/run'").c_str()), 0);
        // 4 x 2: red, green, blue, white over yellow, cyan, magenta, grey.
        const uint32_t argb[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                  0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u};
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), 4, 2, 32, 16,
                                                            SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(SDL_SaveBMP(s, (root + "/data/splash.bmp").c_str()), 0);
        SDL_FreeSurface(s);
        ASSERT_EQ(chdir((root + "/run").c_str()), 0);
        quv_window::addScreenshot("frame0.ppm", 0);
        ASSERT_TRUE(quv_window::create());
    }
    static void TearDownTestSuite() {
        quv_window::destroy();
        clearPlatformCallbacks();
        if (chdir(gHere.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << gHere;
    }
    static std::string gHere;
};
std::string SplashTest::gHere;

TEST_F(SplashTest, FrameZeroShowsThePictureAndTheLabel) {
    FILE* f = fopen("frame0.ppm", "rb");
    ASSERT_NE(f, nullptr);
    int w = 0, h = 0, max = 0;
    ASSERT_EQ(fscanf(f, "P6 %d %d %d", &w, &h, &max), 3);
    fgetc(f);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    ASSERT_EQ(fread(rgb.data(), 1, rgb.size(), f), rgb.size());
    fclose(f);
    ASSERT_EQ(w, quv_window::kClientWidth);
    ASSERT_EQ(h, quv_window::kClientHeight);
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    const int x0 = (w - 4) / 2, y0 = (h - 2) / 2;
    const uint32_t picture[2][4] = {{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu},
                                    {0xFFFF00u, 0x00FFFFu, 0xFF00FFu, 0x808080u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x0 + x, y0 + y), picture[y][x]) << x << ", " << y;
    EXPECT_EQ(at(x0 - 1, y0), 0u);
    EXPECT_EQ(at(x0, y0 + 2), 0u);
    EXPECT_EQ(at(5, 5), 0u);
    // "Loading" from (w - 130, h - 49), two screen pixels per font pixel; its "L" is a full
    // left column over a full bottom row.
    const int lx = w - 130, ly = h - 50 + (30 - 14) / 2;
    int white = 0;
    for (int y = ly; y < ly + 14; ++y)
        for (int x = lx; x < lx + 7 * 12; ++x) {
            const uint32_t c = at(x, y);
            EXPECT_TRUE(c == 0u || c == 0xFFFFFFu) << x << ", " << y;
            white += c == 0xFFFFFFu;
        }
    EXPECT_GT(white, 0);
    for (int y = ly; y < ly + 14; ++y) EXPECT_EQ(at(lx, y), 0xFFFFFFu) << y;
    for (int x = lx; x < lx + 10; ++x) EXPECT_EQ(at(x, ly + 13), 0xFFFFFFu) << x;
    EXPECT_EQ(at(lx + 2, ly), 0u);
}

}  // namespace
