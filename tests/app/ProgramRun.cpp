#include "tests/app/ProgramRun.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/Pump.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/XFontPath.h"

namespace fs = std::filesystem;
extern char** environ;

namespace test {
namespace {

pid_t spawn(const std::vector<std::string>& args, const fs::path& folder, char* const* env) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The client's window by its title, searched through the whole window tree.
Window findClient(Display* display, Window parent) {
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        const bool match = std::string(name).rfind("KRVS v", 0) == 0;
        XFree(name);
        if (match) return parent;
    }
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = findClient(display, children[i]);
    if (children) XFree(children);
    return found;
}

}  // namespace

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool click(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = findClient(display, DefaultRootWindow(display));
    if (window) {
        XEvent motion{};
        motion.xmotion = {MotionNotify, 0, True, display, window, DefaultRootWindow(display), 0, CurrentTime,
                          x, y, x, y, 0, NotifyNormal, True};
        XSendEvent(display, window, True, PointerMotionMask, &motion);
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent button{};
            button.xbutton = {type, 0, True, display, window, DefaultRootWindow(display), 0, CurrentTime,
                              x, y, x, y, type == ButtonRelease ? unsigned(Button1Mask) : 0u, Button1, True};
            XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &button);
        }
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

bool pressKey(unsigned long keysym, bool ctrl) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = findClient(display, DefaultRootWindow(display));
    if (window) {
        const auto send = [&](int type, KeySym sym, unsigned state) {
            XEvent e{};
            e.xkey = {type,  0, True, display, window, DefaultRootWindow(display), 0, CurrentTime, 0, 0, 0, 0, state,
                      XKeysymToKeycode(display, sym), True};
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        };
        // The program reads the modifiers when it handles a key, as a player's keys come:
        // Ctrl is down for a few frames before the key and after it.
        const auto pause = [&] {
            XSync(display, False);
            usleep(300 * 1000);
        };
        const unsigned held = ctrl ? unsigned(ControlMask) : 0u;
        if (ctrl) {
            send(KeyPress, XK_Control_L, 0);
            pause();
        }
        send(KeyPress, keysym, held);
        send(KeyRelease, keysym, held);
        if (ctrl) {
            pause();
            send(KeyRelease, XK_Control_L, held);
        }
        XSync(display, False);
    }
    XCloseDisplay(display);
    return window != 0;
}

Picture windowPicture() {
    Picture pic;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pic;
    const Window window = findClient(display, DefaultRootWindow(display));
    XWindowAttributes a{};
    XImage* image = window && XGetWindowAttributes(display, window, &a)
                        ? XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap)
                        : nullptr;
    if (image) {
        pic.width = image->width;
        pic.height = image->height;
        pic.rgb.resize(size_t(pic.width) * size_t(pic.height) * 3);
        char* out = pic.rgb.data();
        // The pixels straight from the image where they are 32-bit words of 8-bit colours (a
        // full read pixel by pixel is slow enough to stretch a test's waits).
        const bool words = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
        for (int y = 0; y < pic.height; ++y) {
            const auto* row = reinterpret_cast<const uint8_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
            for (int x = 0; x < pic.width; ++x, out += 3) {
                if (words) {
                    out[0] = char(row[x * 4 + 2]), out[1] = char(row[x * 4 + 1]), out[2] = char(row[x * 4]);
                } else {
                    const unsigned long p = XGetPixel(image, x, y);
                    out[0] = char((p >> 16) & 0xFF), out[1] = char((p >> 8) & 0xFF), out[2] = char(p & 0xFF);
                }
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pic;
}

bool loseFocus() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = findClient(display, DefaultRootWindow(display));
    if (window) {
        XEvent focus{};
        focus.xfocus = {FocusOut, 0, True, display, window, NotifyNormal, NotifyNonlinear};
        XSendEvent(display, window, True, FocusChangeMask, &focus);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

std::string scriptErrors(const std::string& log) {
    std::string found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const char* mark : {"callLuaObjFunc", "callLuaObjProc", "callLuaProc", "callLuaFunc", "stack traceback",
                                 "attempt to ", "assertion fault"})
            if (line.find(mark) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

bool buttonCentre(const std::string& log, const std::string& name, int& x, int& y) {
    const size_t line = log.rfind("HUD: buttons ");
    if (line == std::string::npos) return false;
    const std::string text = log.substr(line, log.find('\n', line) - line);
    const size_t at = text.find(" " + name + " ");
    const size_t rows = text.find(" at y ");
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (at == std::string::npos || rows == std::string::npos ||
        sscanf(text.c_str() + at + name.size() + 2, "%d-%d", &x0, &x1) != 2 ||
        sscanf(text.c_str() + rows + 6, "%d-%d", &y0, &y1) != 2)
        return false;
    x = (x0 + x1) / 2;
    y = (y0 + y1) / 2;
    return true;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Picture::dark(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
}

bool Picture::litIn(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!dark(x, y)) return true;
    return false;
}

bool Picture::near(int x, int y, Rgb c) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return std::abs(uint8_t(rgb[i]) - c.r) <= 6 && std::abs(uint8_t(rgb[i + 1]) - c.g) <= 6 &&
           std::abs(uint8_t(rgb[i + 2]) - c.b) <= 6;
}

int Picture::count(Rgb c, int* cx, int* cy) const {
    long sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(x, y, c)) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n > 0 && cx) *cx = int(sx / n);
    if (n > 0 && cy) *cy = int(sy / n);
    return n;
}

Picture readPpm(const fs::path& p) {
    Picture pic;
    const std::string data = readFile(p);
    int maxValue = 0, consumed = 0;
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &pic.width, &pic.height, &maxValue, &consumed) != 3) return pic;
    pic.rgb = data.substr(size_t(consumed) + 1);
    if (pic.rgb.size() < size_t(pic.width) * size_t(pic.height) * 3) pic.width = pic.height = 0;
    return pic;
}

void ProgramRunTest::SetUp() {
    // The X server's built-in fonts only: the program's alerts always show in its own window.
    ASSERT_TRUE(setXFontPath({"built-ins"})) << "no X display";
    mBase = scratchFolder();
    ASSERT_FALSE(mBase.empty());
    // The program's data root is "../data" from its working folder.
    fs::create_directory_symlink(KORVESSA_DATA_DIR, mBase / "data");
    fs::create_directories(mBase / "build");
}

void ProgramRunTest::TearDown() {
    stop(mPid, SIGKILL);
    stop(mServerPid, SIGKILL);
}

bool ProgramRunTest::startServer(const std::vector<std::string>& extraArgs) {
    const std::string settings = (mBase / "server.env").string();
    // A server started again must not be taken for ready by the last one's settings.
    std::error_code ignored;
    fs::remove(settings, ignored);
    std::vector<std::string> args = {KORVESSA_LOCAL_SERVER, "--settings", settings};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    mServerPid = spawn(args, mBase, environ);
    pumpUntil([&] { return fs::exists(settings); }, {.maxSteps = 1500, .pauseMs = 20, .frame = noFrame});
    mEnv.clear();
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "KORVESSA_", 9) != 0) mEnv.push_back(*e);
    std::istringstream lines(readFile(settings));
    int overrides = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("KORVESSA_", 0) != 0) continue;
        mEnv.push_back(line);
        ++overrides;
    }
    return overrides == 4;
}

void ProgramRunTest::setProgramEnv(const std::string& name, const char* value) {
    const std::string key = name + "=";
    std::erase_if(mEnv, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
    if (value) mEnv.push_back(key + value);
}

bool ProgramRunTest::startProgram(const std::vector<std::string>& args) {
    std::vector<char*> envp;
    for (std::string& e : mEnv) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {KORVESSA_EXE};
    all.insert(all.end(), args.begin(), args.end());
    mPid = spawn(all, mBase / "build", envp.data());
    return mPid > 0;
}

std::string ProgramRunTest::log() const { return readFile(mBase / "build/log.txt"); }

bool ProgramRunTest::waitFor(const std::function<bool()>& done, int seconds) {
    // An assertion or a script error ends the wait at once: the program may sit behind an
    // assertion's dialog, and nothing after a fault is worth waiting for.
    std::string faults;
    const bool held = pumpUntil(
        [&] {
            faults = scriptErrors(log());
            return !faults.empty() || done();
        },
        {.maxSteps = seconds * 20, .pauseMs = 50, .frame = noFrame});
    if (faults.empty()) return held;
    ADD_FAILURE() << "the program reported a fault:\n" << faults;
    return false;
}

bool ProgramRunTest::logged(const std::string& what, int seconds, size_t times) {
    return waitFor([&] { return countOf(log(), what) >= times; }, seconds);
}

int ProgramRunTest::stop(pid_t& pid, int signal) {
    int status = 0;
    if (pid <= 0 || kill(pid, signal) != 0 || waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
