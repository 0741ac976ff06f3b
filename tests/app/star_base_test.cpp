// The program as scripts/run.sh starts it, against the stand-in game server, under Xvfb:
// it reaches a new player's star base, whose six buildings are drawn (frames read back
// from the back buffer), and taps synthesized through the X server: one on the drone pod,
// which has no next level, starts nothing; one on the headquarters starts its upgrade,
// which the server receives in an action batch.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/version.h"
#include "tests/app/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using test::Picture;
using test::readFile;
using test::readPpm;
using test::Rgb;

// The top faces of the buildings' pictures (data/textures/buildings/make_pictures.py).
struct Face {
    const char* building;
    Rgb colour;
};
constexpr Face kFaces[] = {
    {"headquarters", {96, 140, 220}},   {"dron_pod", {70, 196, 184}},      {"titan_mine", {214, 150, 70}},
    {"energy_generator", {236, 214, 70}}, {"titan_storage", {184, 112, 72}}, {"energy_storage", {104, 200, 104}},
};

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

class StarBaseRunTest : public test::ProgramRunTest {
protected:
    fs::path journalPath() const { return mBase / "journal.txt"; }
};

TEST_F(StarBaseRunTest, ReachesTheStarBaseDrawsItsBuildingsAndATapStartsAnUpgrade) {
    // The stand-in server as run.sh starts it, with its journal of requests.
    ASSERT_TRUE(startServer({"--journal", journalPath().string()}))
        << "the local game server did not hand out its settings";

    // Frames far apart: the first written after the scene is on screen is read back, so
    // the test does not depend on how fast this machine loads.
    const std::vector<int> frames = {600, 1200, 2400, 4800, 9600};
    std::vector<std::string> shots;
    std::vector<std::string> args;
    for (int f : frames) {
        shots.push_back((mBase / ("s" + std::to_string(f) + ".ppm")).string());
        args.insert(args.end(), {"--screenshot", shots.back(), std::to_string(f)});
    }
    ASSERT_TRUE(startProgram(args));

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
