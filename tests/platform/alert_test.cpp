// Alerts over the real window under Xvfb, closed the way a desktop closes windows: a
// WM_DELETE_WINDOW message from another X client (there is no window manager here), or a
// TERM signal. Where the box cannot open, the alert drawn in the window, read back and
// clicked through the X server.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "graphics/text/quv_freetype.h"
#include "platform/ad_simulator.h"
#include "platform/quv_window.h"
#include "platform/window_alert.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XFontPath.h"

namespace {

// Whether this process has started another that it has not reaped yet, whichever thread
// started it. Plain system calls and no allocation: it runs while the window's box may be
// forked, and a lock held here then would stay held in the box's process.
bool hasChildProcess() {
    const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) return false;
    alignas(8) char entries[4096];
    bool found = false;
    for (ssize_t n; !found && (n = getdents64(tasks, entries, sizeof(entries))) > 0;) {
        for (ssize_t at = 0; at < n && !found;) {
            const auto* e = reinterpret_cast<const dirent64*>(entries + at);
            at += e->d_reclen;
            if (e->d_name[0] == '.') continue;
            char path[64];
            snprintf(path, sizeof(path), "%s/children", e->d_name);
            const int f = openat(tasks, path, O_RDONLY | O_CLOEXEC);
            if (f < 0) continue;
            char pid[16];
            found = read(f, pid, sizeof(pid)) > 0;
            close(f);
        }
    }
    close(tasks);
    return found;
}

// Waits for the box's process before any X call of the test's own: the box is forked
// from another thread.
void waitForBoxProcess() {
    while (!hasChildProcess()) usleep(2000);
}

// Another X client, as the desktop is.
class Desktop {
public:
    Desktop() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Desktop() {
        if (mDisplay) XCloseDisplay(mDisplay);
    }
    bool ok() const { return mDisplay != nullptr; }

    // The shown top-level window of that title; 0 while there is none.
    Window find(const char* title) {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &kids, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a{};
            XTextProperty name{};
            // Any encoding: SDL's box names itself in UTF-8, the titles here are ASCII.
            if (XGetWindowAttributes(mDisplay, kids[i], &a) && a.map_state == IsViewable &&
                XGetWMName(mDisplay, kids[i], &name) && name.value &&
                std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title)
                found = kids[i];
            if (name.value) XFree(name.value);
        }
        if (kids) XFree(kids);
        return found;
    }
    Window waitFor(const char* title) {
        Window w = 0;
        while (!(w = find(title))) usleep(2000);
        return w;
    }
    void requestClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, w, False, NoEventMask, &e);
        XFlush(mDisplay);
    }
    // The client's window under the pointer, as the X server delivers real input there.
    void pointer(int type, int x, int y) {
        const Window w = find(quv_window::kTitle);
        XEvent e{};
        if (type == MotionNotify) {
            e.xmotion = {MotionNotify, 0, True, mDisplay, w, DefaultRootWindow(mDisplay), 0, CurrentTime,
                         x, y, x, y, 0, NotifyNormal, True};
            XSendEvent(mDisplay, w, True, PointerMotionMask, &e);
        } else {
            e.xbutton = {type, 0, True, mDisplay, w, DefaultRootWindow(mDisplay), 0, CurrentTime,
                         x, y, x, y, type == ButtonRelease ? unsigned(Button1Mask) : 0u, Button1, True};
            XSendEvent(mDisplay, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        XFlush(mDisplay);
    }
    void click(int x, int y) {
        pointer(MotionNotify, x, y);
        pointer(ButtonPress, x, y);
        pointer(ButtonRelease, x, y);
    }
    void key(KeySym sym) {
        const Window w = find(quv_window::kTitle);
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey = {type, 0, True, mDisplay, w, DefaultRootWindow(mDisplay), 0, CurrentTime, 0, 0, 0, 0,
                      0, XKeysymToKeycode(mDisplay, sym), True};
            XSendEvent(mDisplay, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(mDisplay);
    }
    // The client window's pixels, 0xRRGGBB, row by row; empty when it cannot be read.
    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> out;
        const Window w = find(quv_window::kTitle);
        if (!w) return out;
        XImage* image = XGetImage(mDisplay, w, 0, 0, quv_window::kClientWidth, quv_window::kClientHeight, AllPlanes,
                                  ZPixmap);
        if (!image) return out;
        out.reserve(size_t(image->width) * size_t(image->height));
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) out.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return out;
    }

private:
    Display* mDisplay;
};

// The server's built-in fonts are a cursor and "fixed", and SDL's box asks for a medium
// upright font of 12 points: a bitmap font of that name, each glyph a bar, is written into
// `dir`.
void writeBoxFont(const std::string& dir) {
    const char* name = "-korvessa-test-medium-r-normal--12-120-75-75-c-60-iso8859-1";
    ASSERT_EQ(mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST, true);
    FILE* f = fopen((dir + "/box.bdf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "STARTFONT 2.1\nFONT %s\nSIZE 12 75 75\nFONTBOUNDINGBOX 6 12 0 -2\n", name);
    fprintf(f, "STARTPROPERTIES 2\nFONT_ASCENT 10\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 95\n");
    for (int c = 32; c < 127; ++c) {
        fprintf(f, "STARTCHAR c%d\nENCODING %d\nSWIDTH 480 0\nDWIDTH 6 0\nBBX 6 12 0 -2\nBITMAP\n", c, c);
        for (int row = 0; row < 12; ++row) fprintf(f, "%s\n", c == ' ' || row == 0 || row == 11 ? "00" : "78");
        fprintf(f, "ENDCHAR\n");
    }
    fprintf(f, "ENDFONT\n");
    fclose(f);
    f = fopen((dir + "/fonts.dir").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "1\nbox.bdf %s\n", name);
    fclose(f);
}

std::string gBoxFontDir;

// The server's font path as the test chooses it, whatever fonts the machine has: the
// server's built-in fonts only, plus the box's font when `with`. Without it SDL's box cannot
// be shown at all.
void useBoxFont(bool with) {
    std::vector<std::string> path = {"built-ins"};
    if (with) path.push_back(gBoxFontDir);
    ASSERT_TRUE(test::setXFontPath(path)) << "no X display";
}

std::atomic<int> gContinued{0};
void onAlertClosed() { ++gContinued; }

constexpr const char* kTitle = "Network error";
constexpr const char* kText = "Couldn't connect to server. Please try again later.";

// The first key of the frame loop shows the alert, as the game does from its frames.
void showAlertOnKey(uint8_t, void*) {
    EventManager::instance()->unregisterListener(EVENT_INPUT, nullptr, &showAlertOnKey);
    gPlatformCallbacks.showAlert(kTitle, kText, &onAlertClosed);
}

class AlertTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
        gBoxFontDir = std::string(here) + "/fonts";
        writeBoxFont(gBoxFontDir);
    }
    void SetUp() override {
        useBoxFont(true);
        gContinued = 0;
        ASSERT_TRUE(quv_window::create());
        EventManager::instance()->setEnabled(true);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_INPUT, nullptr, &showAlertOnKey);
        EventManager::instance()->setEnabled(false);
        quv_window::destroy();
        clearPlatformCallbacks();
    }

    // A frame-loop run whose first key shows the alert while `desktop` acts on it once it is
    // up; the run returns only when the quit reaches the loop.
    static void runWithAlert(void (*desktop)(Desktop&, Window box)) {
        EventManager::instance()->registerCallback(EVENT_INPUT, &showAlertOnKey);
        std::thread other([desktop] {
            waitForBoxProcess();
            Desktop x;
            if (!x.ok()) return;
            desktop(x, x.waitFor(kTitle));
        });
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&key);
        quv_window::run();
        other.join();
    }
};

// The window's close request while the alert is up ends the loop; the alert's box goes
// with it and what follows the alert is not begun.
TEST_F(AlertTest, CloseRequestEndsTheLoopAndTheBox) {
    runWithAlert([](Desktop& x, Window) { x.requestClose(x.find(quv_window::kTitle)); });
    EXPECT_EQ(gContinued, 0);
    EXPECT_FALSE(hasChildProcess());
}

TEST_F(AlertTest, TermSignalEndsTheLoopAndTheBox) {
    runWithAlert([](Desktop&, Window) { kill(getpid(), SIGTERM); });
    EXPECT_EQ(gContinued, 0);
    EXPECT_FALSE(hasChildProcess());
}

// Closing the box itself is the OK: the continuation runs and the program goes on. An
// alert from a worker thread (an assertion there) shows as well.
TEST_F(AlertTest, ClosingTheBoxRunsTheContinuation) {
    for (bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker);
        gContinued = 0;
        std::thread other([] {
            waitForBoxProcess();
            Desktop x;
            if (x.ok()) x.requestClose(x.waitFor("Assertion fault"));
        });
        auto show = [] { gPlatformCallbacks.showAlert("Assertion fault", kText, &onAlertClosed); };
        if (onWorker)
            std::thread(show).join();
        else
            show();
        other.join();
        EXPECT_EQ(gContinued, 1);
        EXPECT_FALSE(SDL_HasEvent(SDL_QUIT));
        EXPECT_FALSE(hasChildProcess());
    }
}

// A login retry that fails at once: the alert's continuation shows it again.
void retryAlert() {
    ++gContinued;
    gPlatformCallbacks.showAlert(kTitle, kText, &retryAlert);
}

std::atomic<int> gGameInputs{0};
void countGameInput(uint8_t, void*) { ++gGameInputs; }

// Polls `done` every few milliseconds for at most `seconds`.
bool within(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(5000);
    }
    return true;
}

// An alert as the window must show it: its texts rendered by the engine's text renderer
// as the window renders them, and where they go in the client's window.
struct ExpectedAlert {
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    Picture title, text;
    window_alert::Layout layout;

    static Picture render(const char* text, int size, uint32_t colour, int width, int height, int maxLines) {
        quv_freetype::TextParams p;
        p.text = text;
        p.width = width;
        p.height = height;
        p.fontName = window_alert::kFont;
        p.fontSize = size;
        p.color = colour;
        p.maxLines = maxLines;
        p.ellipsis = maxLines > 0;
        quv_freetype::RenderResult r;
        Picture out;
        if (!quv_freetype::renderText(p, nullptr, 0, &r)) return out;
        out.width = r.fitWidth;
        out.height = r.fitHeight;
        for (int y = 0; y < r.fitHeight; ++y)
            out.rgba.insert(out.rgba.end(), r.pixels + size_t(y) * size_t(r.bufferWidth) * 4,
                            r.pixels + (size_t(y) * size_t(r.bufferWidth) + size_t(r.fitWidth)) * 4);
        free(r.pixels);
        return out;
    }
    ExpectedAlert(const char* titleText, const char* bodyText) {
        const int w = quv_window::kClientWidth, h = quv_window::kClientHeight;
        title = render(titleText, window_alert::kTitleSize, window_alert::kTitleColour, window_alert::textRoomWidth(w),
                       0, 1);
        text = render(bodyText, window_alert::kTextSize, window_alert::kTextColour, window_alert::textRoomWidth(w),
                      window_alert::textRoomHeight(h), 0);
        layout = window_alert::layout(w, h, title.width, title.height, text.width, text.height);
    }

    // The pixels of `picture` that are wholly text or wholly clear, placed at `at` on the
    // panel, that the window does not show so.
    static int misses(const std::vector<uint32_t>& window, const Picture& picture, const window_alert::Rect& at,
                      uint32_t colour) {
        int wrong = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t alpha = picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 3];
                if (alpha != 0 && alpha != 255) continue;
                const uint32_t want = (alpha ? colour : window_alert::kPanelColour) & 0xFFFFFFu;
                if (window[size_t(at.y + y) * quv_window::kClientWidth + size_t(at.x + x)] != want) ++wrong;
            }
        return wrong;
    }
    // The panel is up at its place (its top-left corner in the panel's colour).
    bool onScreen(const std::vector<uint32_t>& window) const {
        const size_t corner = size_t(layout.panel.y + 1) * quv_window::kClientWidth + size_t(layout.panel.x + 1);
        const size_t below = size_t(layout.panel.y + layout.panel.h + 4) * quv_window::kClientWidth +
                             size_t(layout.panel.x + 1);
        return window.size() > below && window[corner] == (window_alert::kPanelColour & 0xFFFFFFu) &&
               window[below] != (window_alert::kPanelColour & 0xFFFFFFu);
    }
    // Waits until the alert is on screen; then tells whether its texts show as rendered.
    bool shownBy(Desktop& x, std::string& why) const {
        std::vector<uint32_t> window;
        if (!within(30, [&] { return onScreen(window = x.pixels()); })) {
            why = "the alert's panel never showed";
            return false;
        }
        const int wrongTitle = misses(window, title, layout.title, window_alert::kTitleColour);
        const int wrongText = misses(window, text, layout.text, window_alert::kTextColour);
        why = "title pixels wrong: " + std::to_string(wrongTitle) + ", text pixels wrong: " + std::to_string(wrongText);
        return title.width > 0 && text.width > 0 && wrongTitle == 0 && wrongText == 0;
    }
    int buttonX() const { return layout.button.x + layout.button.w / 2; }
    int buttonY() const { return layout.button.y + layout.button.h / 2; }
};

// No box can be shown: the server lacks the box's font. The window's alerts draw with the
// game's font.
class FailingAlertTest : public AlertTest {
protected:
    void SetUp() override {
        test::startTestFiles(KORVESSA_DATA_DIR);
        ASSERT_TRUE(quv_freetype::init());
        ASSERT_TRUE(quv_freetype::loadFont(window_alert::kFont, "fonts/Bender.otf"));
        AlertTest::SetUp();
        useBoxFont(false);
        gGameInputs = 0;
        EventManager::instance()->registerCallback(EVENT_INPUT, &countGameInput);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_INPUT, nullptr, &countGameInput);
        AlertTest::TearDown();
        quv_freetype::shutdown();
        file::shutdown();
    }
    // A frame-loop run while `desktop` acts on the window from another X client; the
    // desktop's close request ends it.
    static void runWith(const std::function<void(Desktop&)>& desktop) {
        std::thread other([&desktop] {
            Desktop x;
            if (!x.ok()) {
                ADD_FAILURE() << "no X display";
            } else {
                desktop(x);
            }
            if (Desktop closer; closer.ok()) closer.requestClose(closer.waitFor(quv_window::kTitle));
        });
        quv_window::run();
        other.join();
    }
};

// The box fails: the window shows the alert's title and text and waits for its button.
// Nothing but the button (a click on it, Return, Escape) closes it, nothing reaches the
// game meanwhile, and what follows the alert runs after it.
TEST_F(FailingAlertTest, TheWindowShowsTheAlertAndOnlyItsButtonClosesIt) {
    const ExpectedAlert expected(kTitle, kText);
    ASSERT_GT(expected.text.width, 0);
    struct Case {
        const char* name;
        void (*close)(Desktop&, const ExpectedAlert&);
    };
    const Case cases[] = {
        {"click on the button", [](Desktop& x, const ExpectedAlert& a) { x.click(a.buttonX(), a.buttonY()); }},
        {"Return", [](Desktop& x, const ExpectedAlert&) { x.key(XK_Return); }},
        {"Escape", [](Desktop& x, const ExpectedAlert&) { x.key(XK_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quv_window::destroy();
        ASSERT_TRUE(quv_window::create());
        gContinued = 0;
        gGameInputs = 0;
        test::LogCapture log;
        gPlatformCallbacks.showAlert(kTitle, kText, &onAlertClosed);
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error': "), 1) << log.text();
        runWith([&](Desktop& x) {
            std::string why;
            EXPECT_TRUE(expected.shownBy(x, why)) << why;
            EXPECT_EQ(gContinued, 0);
            // A click on the panel beside the button, a press on the button let go beside
            // it, and another key.
            x.click(expected.layout.panel.x + 4, expected.layout.panel.y + 4);
            x.pointer(MotionNotify, expected.buttonX(), expected.buttonY());
            x.pointer(ButtonPress, expected.buttonX(), expected.buttonY());
            x.pointer(MotionNotify, expected.layout.panel.x + 4, expected.buttonY());
            x.pointer(ButtonRelease, expected.layout.panel.x + 4, expected.buttonY());
            x.key(XK_a);
            c.close(x, expected);
            EXPECT_TRUE(within(30, [] { return gContinued > 0; })) << "the alert did not close";
        });
        EXPECT_EQ(gContinued, 1);
        EXPECT_EQ(gGameInputs, 0) << "input under the alert reached the game";
        EXPECT_FALSE(window_alert::isUp());
    }
}

void secondClosed() { gContinued += 10; }

// An alert that comes while one is up (here from a worker thread, an assertion there)
// waits behind it for its own button; its continuation runs on the main thread.
TEST_F(FailingAlertTest, AnAlertComingWhileOneIsUpWaitsItsTurn) {
    constexpr const char* kSecondTitle = "Assertion fault";
    constexpr const char* kSecondText =
        "file native/graphics/Render.cpp at line 1123 with expresion '!\"Attempt to draw with main RT texture with "
        "invalid RT size!\"'...";
    const ExpectedAlert first(kTitle, kText), second(kSecondTitle, kSecondText);
    ASSERT_NE(first.layout.panel.h, second.layout.panel.h);
    gPlatformCallbacks.showAlert(kTitle, kText, &onAlertClosed);
    std::thread([&] { gPlatformCallbacks.showAlert(kSecondTitle, kSecondText, &secondClosed); }).join();
    EXPECT_EQ(gContinued, 0);
    runWith([&](Desktop& x) {
        std::string why;
        EXPECT_TRUE(first.shownBy(x, why)) << why;
        x.key(XK_Return);
        EXPECT_TRUE(second.shownBy(x, why)) << why;
        EXPECT_EQ(gContinued, 1);
        x.key(XK_Return);
        EXPECT_TRUE(within(30, [] { return gContinued == 11; }));
    });
    EXPECT_EQ(gContinued, 11);
}

// The alert's text shows as written: what the text renderer would read as its markup (a
// colour left open, a size) stays text, on one line of the alert's size.
TEST_F(FailingAlertTest, MarkupInTheTextShowsAsWritten) {
    test::LogCapture log;
    gPlatformCallbacks.showAlert("Lua error", "unexpected symbol near '<clr:(1,2' <sz:60>in line", &onAlertClosed);
    runWith([](Desktop& x) {
        // The panel's left edge at the window's middle height.
        const size_t inPanel = size_t(quv_window::kClientHeight / 2) * quv_window::kClientWidth +
                               size_t((quv_window::kClientWidth - window_alert::kPanelWidth) / 2 + 2);
        EXPECT_TRUE(within(30, [&] {
            const std::vector<uint32_t> window = x.pixels();
            return window.size() > inPanel && window[inPanel] == (window_alert::kPanelColour & 0xFFFFFFu);
        }));
        x.key(XK_Return);
        EXPECT_TRUE(within(30, [] { return gContinued > 0; }));
    });
    EXPECT_TRUE(log.assertions().empty()) << log.text();
    const std::string text = log.text();
    const size_t at = text.find("Alert 'Lua error' shown in the window: ");
    ASSERT_NE(at, std::string::npos) << text;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(sscanf(text.c_str() + text.find(", text ", at), ", text %d,%d %dx%d", &x, &y, &w, &h), 4) << text;
    EXPECT_LT(h, 2 * window_alert::kTextSize) << text;
}

// Alerts that fail over and over, each continuation showing the next once its button is
// pressed, still leave the frame loop to the quit, whichever way it comes; their failures
// are logged once, then counted.
TEST_F(FailingAlertTest, QuitEndsTheLoopWhileAlertsFailAndTheLogStaysQuiet) {
    struct Case {
        const char* name;
        void (*quit)();
    };
    const Case cases[] = {
        {"TERM", [] { kill(getpid(), SIGTERM); }},
        {"close request",
         [] {
             Desktop x;
             if (x.ok()) x.requestClose(x.waitFor(quv_window::kTitle));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quv_window::destroy();
        ASSERT_TRUE(quv_window::create());
        gContinued = 0;
        test::LogCapture log;
        gPlatformCallbacks.showAlert(kTitle, kText, &retryAlert);
        EXPECT_EQ(gContinued, 0) << "the continuation ran before the alert's button";
        std::thread quit([&c] {
            Desktop x;
            for (int i = 0; i < 25 && x.ok(); ++i) {
                x.key(XK_Return);
                if (!within(30, [i] { return gContinued > i && window_alert::isUp(); })) break;
            }
            c.quit();
        });
        quv_window::run();
        quit.join();
        EXPECT_EQ(gContinued, 25);
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error': "), 1) << log.text();
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error' 10 more times so far: "), 1) << log.text();
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error' "), 1) << log.text();
    }
}

// The game's frames, as update queue 0 runs them, counted. The fifth asks for an ad to be
// played and another to be loaded, then raises the alert, as the game raises its alerts
// from its frames; the sixth's time is kept.
std::atomic<int> gGameFrames{0};
std::atomic<float> gSixthFrameDt{0.f};
std::atomic<int> gAdsLoaded{0}, gAdsPlayed{0};
void adLoaded(int32_t, const char*, bool) { ++gAdsLoaded; }
void adPlayed(int32_t, bool) { ++gAdsPlayed; }
void gameFrame(float dt) {
    const int frame = ++gGameFrames;
    if (frame == 5) {
        gPlatformCallbacks.showAd(0, "alert", &adPlayed);
        gPlatformCallbacks.loadAd(1, "alert", &adLoaded);
        gPlatformCallbacks.showAlert(kTitle, kText, &onAlertClosed);
    }
    if (frame == 6) gSixthFrameDt = dt;
}

// Under the window's alert the game stands still, as under the box: no update queue runs
// while it is up, no ad loads and none is played; after its button the game goes on, its
// first frame measuring from the last one it ran (the time under the alert, as after the
// box).
TEST_F(FailingAlertTest, TheGameStandsStillUnderTheAlert) {
    vary::init();
    QueueParams params;
    params.capacity = 4;
    params.maxStep = 3600.f;
    ASSERT_TRUE(vary::createQueue(ENGINE_VARY_APP_QUEUE, &params));
    ASSERT_TRUE(gDefaultManager->addHandler(&gameFrame, ENGINE_VARY_APP_QUEUE));
    gPlatformCallbacks.loadAd(0, "alert", nullptr);
    adSimulator::update(3.f);  // a load takes at most two seconds
    ASSERT_TRUE(gPlatformCallbacks.isAdLoaded(0, "alert"));
    gGameFrames = 0;
    gSixthFrameDt = 0.f;
    gAdsLoaded = gAdsPlayed = 0;
    int underAlert = -1;
    runWith([&](Desktop& x) {
        EXPECT_TRUE(within(30, [] { return window_alert::isUp(); })) << "the alert never came";
        underAlert = gGameFrames;
        // Longer than any ad's load, while the loop goes on drawing the alert.
        usleep(2500 * 1000);
        EXPECT_EQ(gGameFrames, underAlert) << "the game ran under the alert";
        EXPECT_EQ(gAdsLoaded, 0) << "an ad loaded under the alert";
        EXPECT_EQ(gAdsPlayed, 0) << "an ad played under the alert";
        x.key(XK_Return);
        EXPECT_TRUE(within(30, [&] { return gGameFrames > underAlert + 10 && gAdsLoaded > 0 && gAdsPlayed > 0; }))
            << "the game did not go on";
    });
    EXPECT_EQ(underAlert, 5);
    EXPECT_EQ(gContinued, 1);
    EXPECT_GE(gSixthFrameDt, 2.5f) << "the first frame after the alert did not count the time under it";
    gDefaultManager->removeHandler(&gameFrame);
    vary::shutdown();
}

// Another alert failing is a new kind of failure: it is logged, and the run before it
// counted.
TEST_F(FailingAlertTest, AnotherFailingAlertIsLoggedAfterTheCountOfTheRepeats) {
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) gPlatformCallbacks.showAlert(kTitle, kText, nullptr);
    gPlatformCallbacks.showAlert("Assertion fault", kText, nullptr);
    EXPECT_EQ(log.count("Couldn't show the alert 'Network error': "), 1) << log.text();
    EXPECT_EQ(log.count("Couldn't show the alert 'Network error' 2 more times: "), 1) << log.text();
    EXPECT_EQ(log.count("Couldn't show the alert 'Assertion fault': "), 1) << log.text();
}

}  // namespace
