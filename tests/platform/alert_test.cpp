// Alerts over the real window under Xvfb, closed the way a desktop closes windows: a
// WM_DELETE_WINDOW message from another X client (there is no window manager here), or a
// TERM signal.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "platform/quv_window.h"
#include "tests/support/LogCapture.h"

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

private:
    Display* mDisplay;
};

// Xvfb here has only its built-in cursor and "fixed" fonts, and SDL's box asks for a
// medium upright font of 12 points: a bitmap font of that name, each glyph a bar, is
// written into `dir`.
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

std::vector<std::string> gServerFontPath;  // the server's own
std::string gBoxFontDir;

// The server's font path is its own, plus the box's font when `with`: without it SDL's box
// cannot be shown at all.
void useBoxFont(bool with) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    if (gServerFontPath.empty()) {
        int n = 0;
        char** old = XGetFontPath(d, &n);
        gServerFontPath.assign(old, old + n);
        XFreeFontPath(old);
    }
    std::vector<char*> path;
    for (std::string& dir : gServerFontPath) path.push_back(dir.data());
    if (with) path.push_back(gBoxFontDir.data());
    XSetFontPath(d, path.data(), int(path.size()));
    XSync(d, False);
    XCloseDisplay(d);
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

// No box can be shown: the server lacks the box's font.
class FailingAlertTest : public AlertTest {
protected:
    void SetUp() override {
        AlertTest::SetUp();
        useBoxFont(false);
    }
};

// Alerts that fail over and over, each continuation showing the next, still leave the
// frame loop to the quit, whichever way it comes; their failures are logged once, then
// counted.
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
        EXPECT_EQ(gContinued, 0) << "the continuation ran inside the failed call";
        std::thread quit([&c] {
            while (gContinued < 25) usleep(1000);
            c.quit();
        });
        quv_window::run();
        quit.join();
        EXPECT_GE(gContinued, 25);
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error': "), 1) << log.text();
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error' 10 more times so far: "), 1) << log.text();
        EXPECT_EQ(log.count("Couldn't show the alert 'Network error' "), 1) << log.text();
    }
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
