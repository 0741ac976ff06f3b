// The program as scripts/run.sh starts it, under Xvfb, through a whole battle: from the
// star base the HUD's "Attack" button finds a base to attack, clicks on the map land units
// that walk on the target's buildings, the battle ends with its result, and "Replay" asks
// for the finished match and plays it to its end. Clicks go through the X server.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>

#include "tests/app/ProgramRun.h"

namespace {

using test::readFile;

// The HUD's buttons (data/scripts/ui/HUD.lua): their centres on the 960 x 640 window.
constexpr int kAttackX = 192, kReplayX = 304, kButtonY = 72;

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

// A left click at (x, y) of the client's window: the pointer moves there, the button goes
// down and up.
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

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class AttackRunTest : public test::ProgramRunTest {};

TEST_F(AttackRunTest, AttacksFromTheStarBaseLandsUnitsEndsTheBattleAndPlaysItsReplay) {
    const std::string journalPath = (mBase / "journal.txt").string();
    ASSERT_TRUE(startServer({"--journal", journalPath})) << "the local game server did not hand out its settings";
    ASSERT_TRUE(startProgram({}));
    auto logged = [this](const std::string& what, int seconds) {
        return waitFor([&] { return log().find(what) != std::string::npos; }, seconds);
    };

    ASSERT_TRUE(logged("GameLogic: the star base is on screen", 180)) << log();
    ASSERT_TRUE(click(kAttackX, kButtonY));
    ASSERT_TRUE(logged("BattleScreen: the attack is on screen", 120)) << log();

    // The map's corner is outside the target's border. The first click starts the battle,
    // the next ones land units until the battle ends.
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string text = log();
            if (text.find("BattleScreen: result") != std::string::npos) return true;
            if (countOf(text, "BattleScreen: unit ") < 12) click(60, 580);
            return false;
        },
        300))
        << log();
    const std::string attack = log();
    EXPECT_GE(countOf(attack, "BattleScreen: unit "), 1u) << attack;

    ASSERT_TRUE(click(kReplayX, kButtonY));
    ASSERT_TRUE(logged("BattleScreen: the replay is on screen", 120)) << log();
    ASSERT_TRUE(logged("BattleScreen: result Replay over", 300)) << log();

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string text = log();
    EXPECT_EQ(text.find("callLuaProc error"), std::string::npos) << text;
    EXPECT_EQ(text.find("assertion fault"), std::string::npos) << text;
    // The server heard the whole attack: its search, start, landings, end and the replay.
    const std::string journal = readFile(journalPath);
    for (const char* path : {"attack/search", "attack/enter", "attack/finish", "replay"})
        EXPECT_NE(journal.find(path), std::string::npos) << path << "\n" << journal;
    EXPECT_NE(journal.find(" unit_spawn"), std::string::npos) << journal;
}

}  // namespace
