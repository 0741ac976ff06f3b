// The program as scripts/run.sh starts it, against the stand-in game server, under Xvfb:
// it reaches a new player's star base, whose six buildings are drawn (frames read back
// from the back buffer), and taps synthesized through the X server: one on the drone pod,
// which has no next level, starts nothing; one on the headquarters starts its upgrade,
// which the server receives in an action batch.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/version.h"
#include "tests/support/Pump.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Rgb {
    int r, g, b;
};

// The top faces of the buildings' pictures (data/textures/buildings/make_pictures.py).
struct Face {
    const char* building;
    Rgb colour;
};
constexpr Face kFaces[] = {
    {"headquarters", {96, 140, 220}},   {"dron_pod", {70, 196, 184}},      {"titan_mine", {214, 150, 70}},
    {"energy_generator", {236, 214, 70}}, {"titan_storage", {184, 112, 72}}, {"energy_storage", {104, 200, 104}},
};

struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    bool near(int x, int y, Rgb c) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return std::abs(uint8_t(rgb[i]) - c.r) <= 6 && std::abs(uint8_t(rgb[i + 1]) - c.g) <= 6 &&
               std::abs(uint8_t(rgb[i + 2]) - c.b) <= 6;
    }
    // How many pixels have colour `c`, and their centre.
    int count(Rgb c, int* cx = nullptr, int* cy = nullptr) const {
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
};

Picture readPpm(const fs::path& p) {
    Picture pic;
    const std::string data = readFile(p);
    int maxValue = 0, consumed = 0;
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &pic.width, &pic.height, &maxValue, &consumed) != 3) return pic;
    pic.rgb = data.substr(size_t(consumed) + 1);
    if (pic.rgb.size() < size_t(pic.width) * size_t(pic.height) * 3) pic.width = pic.height = 0;
    return pic;
}

pid_t spawn(const char* const* argv, const fs::path& folder, char* const* env) {
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int stop(pid_t& pid, int signal) {
    int status = 0;
    if (pid <= 0 || kill(pid, signal) != 0 || waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The client's window by its title, searched through the whole window tree.
Window findWindow(Display* display, Window parent, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match) return parent;
    }
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = findWindow(display, children[i], title);
    if (children) XFree(children);
    return found;
}

// A left click at (x, y) of the window, as the X server would deliver a real one: the
// pointer moves there, then the button goes down and up.
bool click(const std::string& title, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = findWindow(display, DefaultRootWindow(display), title);
    if (window) {
        XEvent motion{};
        motion.xmotion.type = MotionNotify;
        motion.xmotion.display = display;
        motion.xmotion.window = window;
        motion.xmotion.root = DefaultRootWindow(display);
        motion.xmotion.x = x;
        motion.xmotion.y = y;
        motion.xmotion.same_screen = True;
        XSendEvent(display, window, True, PointerMotionMask, &motion);
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent button{};
            button.xbutton.type = type;
            button.xbutton.display = display;
            button.xbutton.window = window;
            button.xbutton.root = DefaultRootWindow(display);
            button.xbutton.x = x;
            button.xbutton.y = y;
            button.xbutton.button = Button1;
            button.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            button.xbutton.same_screen = True;
            XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &button);
        }
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

class StarBaseRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        mBase = test::scratchFolder();
        ASSERT_FALSE(mBase.empty());
        fs::create_directory_symlink(KORVESSA_DATA_DIR, mBase / "data");
        fs::create_directories(mBase / "build");
    }
    void TearDown() override {
        stop(mPid, SIGKILL);
        stop(mServerPid, SIGKILL);
    }
    // The stand-in server as run.sh starts it, with its journal of requests.
    bool startServer(std::vector<std::string>& env) {
        const std::string settings = (mBase / "server.env").string();
        const std::string journal = journalPath().string();
        const char* argv[] = {KORVESSA_LOCAL_SERVER, "--settings", settings.c_str(), "--journal", journal.c_str(),
                              nullptr};
        mServerPid = spawn(argv, mBase, environ);
        test::pumpUntil([&] { return fs::exists(settings); },
                        {.maxSteps = 1500, .pauseMs = 20, .frame = test::noFrame});
        std::istringstream lines(readFile(settings));
        int overrides = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("KORVESSA_", 0) != 0) continue;
            env.push_back(line);
            ++overrides;
        }
        return overrides == 4;
    }
    fs::path journalPath() const { return mBase / "journal.txt"; }
    std::string log() const { return readFile(mBase / "build/log.txt"); }
    bool waitFor(const std::function<bool()>& done, int seconds) {
        return test::pumpUntil(done, {.maxSteps = seconds * 20, .pauseMs = 50, .frame = test::noFrame});
    }
    fs::path mBase;
    pid_t mPid = -1;
    pid_t mServerPid = -1;
};

TEST_F(StarBaseRunTest, ReachesTheStarBaseDrawsItsBuildingsAndATapStartsAnUpgrade) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "KORVESSA_", 9) != 0) env.push_back(*e);
    ASSERT_TRUE(startServer(env)) << "the local game server did not hand out its settings";
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Frames far apart: the first written after the scene is on screen is read back, so
    // the test does not depend on how fast this machine loads.
    const std::vector<int> frames = {600, 1200, 2400, 4800, 9600};
    std::vector<std::string> shots;
    std::vector<std::string> args = {KORVESSA_EXE};
    for (int f : frames) {
        shots.push_back((mBase / ("s" + std::to_string(f) + ".ppm")).string());
        args.insert(args.end(), {"--screenshot", shots.back(), std::to_string(f)});
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    mPid = spawn(argv.data(), mBase / "build", envp.data());
    ASSERT_GT(mPid, 0);

    const std::string onScreen = "GameLogic: the star base is on screen";
    ASSERT_TRUE(waitFor([&] { return log().find(onScreen) != std::string::npos; }, 180)) << log();
    std::string shot;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string text = log();
            const size_t scene = text.find(onScreen);
            for (const std::string& s : shots) {
                const size_t written = text.find("Screenshot written to '" + s + "'");
                if (written != std::string::npos && written > scene) {
                    shot = s;
                    return true;
                }
            }
            return false;
        },
        240))
        << log();

    // Every building's picture is on screen, and the HUD above it.
    const Picture picture = readPpm(shot);
    ASSERT_EQ(picture.width, 960);
    ASSERT_EQ(picture.height, 640);
    for (const Face& face : kFaces) EXPECT_GT(picture.count(face.colour), 200) << face.building;
    int hqX = 0, hqY = 0, podX = 0, podY = 0;
    ASSERT_GT(picture.count(kFaces[0].colour, &hqX, &hqY), 200);
    ASSERT_GT(picture.count(kFaces[1].colour, &podX, &podY), 200);

    const std::string title = "KRVS v" KORVESSA_VERSION;
    ASSERT_TRUE(click(title, podX, podY));
    ASSERT_TRUE(waitFor([&] { return log().find("GameLogic: dron_pod cannot be upgraded now") != std::string::npos; },
                        60))
        << log();
    // The headquarters' upgrade is within the starting titan; a tap on its picture starts it.
    ASSERT_TRUE(click(title, hqX, hqY));
    ASSERT_TRUE(waitFor([&] { return log().find("GameLogic: upgrade of headquarters started") != std::string::npos; },
                        60))
        << log();
    // The batch goes out within the base's send period.
    ASSERT_TRUE(waitFor(
        [&] {
            std::istringstream lines(readFile(journalPath()));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("proto_gs_api/star_base/owner/apply_actions", 0) == 0 &&
                    line.find(" building_upgrade_start") != std::string::npos)
                    return true;
            return false;
        },
        120))
        << readFile(journalPath());

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string text = log();
    EXPECT_EQ(text.find("cannot establish"), std::string::npos) << text;
    EXPECT_EQ(text.find("callLuaProc error"), std::string::npos) << text;
    EXPECT_EQ(text.find("assertion fault"), std::string::npos) << text;
    EXPECT_EQ(text.find("upgrade of dron_pod started"), std::string::npos);
    const std::string journal = readFile(journalPath());
    EXPECT_NE(journal.find("proto_gs_api/star_base/owner/enter"), std::string::npos);
    size_t upgrades = 0;
    for (size_t at = journal.find(" building_upgrade_start"); at != std::string::npos;
         at = journal.find(" building_upgrade_start", at + 1))
        ++upgrades;
    EXPECT_EQ(upgrades, 1u) << journal;
}

}  // namespace
