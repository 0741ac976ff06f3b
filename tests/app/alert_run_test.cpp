// The real program under the tests' Xvfb, whose X server keeps only its built-in fonts
// (ProgramRun), which the system's message box cannot use. With the stand-in game server
// gone, the "Network error" alert shows in the window itself and everything after it waits
// for its button; the HUD that a restart opens is the only one on screen. An alert during
// a battle holds the battle until its button.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "tests/app/ProgramRun.h"

namespace {

using test::countOf;
using test::Picture;
using test::Rgb;

constexpr Rgb kPanel{0x20, 0x26, 0x34}, kText{0xE0, 0xE0, 0xE0}, kTitle{0xFF, 0xFF, 0xFF}, kButton{0xB0, 0x30, 0x30};
// The log line of an alert shown in the window.
std::string shownLine(const std::string& title) { return "Alert '" + title + "' shown in the window: "; }
const std::string kShown = shownLine("Network error");

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
struct ShownAlert {
    Box panel, text, button;
};

// The place of the last alert of that title the window showed, from its log line.
bool lastShown(const std::string& log, const std::string& title, ShownAlert& a) {
    const std::string shown = shownLine(title);
    const size_t at = log.rfind(shown);
    if (at == std::string::npos) return false;
    return sscanf(log.c_str() + at + shown.size(), "panel %d,%d %dx%d, text %d,%d %dx%d, button %d,%d %dx%d",
                  &a.panel.x, &a.panel.y, &a.panel.w, &a.panel.h, &a.text.x, &a.text.y, &a.text.w, &a.text.h,
                  &a.button.x, &a.button.y, &a.button.w, &a.button.h) == 12;
}

int countIn(const Picture& p, const Box& b, Rgb c) {
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) n += p.near(x, y, c) ? 1 : 0;
    return n;
}

class AlertRunTest : public test::ProgramRunTest {
protected:
    // Waits for the alert's panel on screen and checks that its title, its text and its
    // button are drawn there; answers where it is.
    ShownAlert alertOnScreen(const std::string& title = "Network error") {
        ShownAlert a;
        EXPECT_TRUE(logged(shownLine(title), 120)) << log();
        EXPECT_TRUE(lastShown(log(), title, a)) << log();
        Picture window;
        EXPECT_TRUE(waitFor(
            [&] {
                window = test::windowPicture();
                return window.width == 960 && window.near(a.panel.x + 2, a.panel.y + 2, kPanel);
            },
            10))
            << "the alert's panel is not on screen";
        if (window.width != 960) return a;
        const Box titleRow{a.panel.x, a.panel.y, a.panel.w, a.text.y - a.panel.y};
        EXPECT_GT(countIn(window, titleRow, kTitle), 100) << "the title";
        EXPECT_GT(countIn(window, a.text, kText), 200) << "the text";
        EXPECT_GT(countIn(window, a.button, kButton), a.button.w * a.button.h / 2) << "the button";
        EXPECT_GT(countIn(window, a.button, kTitle), 20) << "the button's OK";
        return a;
    }
    void clickOn(const Box& b) { ASSERT_TRUE(test::click(b.x + b.w / 2, b.y + b.h / 2)); }
    // Nothing that `grew` looks for happens within `seconds`.
    bool stillFor(int seconds, const std::function<bool()>& grew) { return !waitFor(grew, seconds); }
};

// The account cannot be made without the server: the alert stays up, no new attempt starts
// until its button is clicked, and the click starts one, which ends at the alert again.
TEST_F(AlertRunTest, WithoutTheServerTheAlertWaitsForItsButtonBeforeTryingAgain) {
    ASSERT_TRUE(startServer());
    ASSERT_EQ(stop(mServerPid, SIGTERM), 0);  // its port is closed from here on
    ASSERT_TRUE(startProgram({}));

    const ShownAlert alert = alertOnScreen();
    EXPECT_EQ(countOf(log(), "Couldn't show the alert 'Network error': "), 1) << log();
    const std::string attempt = "credentials/init/generate' returned network error";
    const size_t attempts = countOf(log(), attempt);
    ASSERT_GT(attempts, 0u);
    EXPECT_TRUE(stillFor(8, [&] { return countOf(log(), attempt) > attempts || countOf(log(), kShown) > 1; }))
        << "tried again before the alert's button:\n" << log();

    clickOn(alert.button);
    EXPECT_TRUE(waitFor([&] { return countOf(log(), attempt) > attempts; }, 60)) << log();
    EXPECT_TRUE(logged(kShown, 60, 2)) << log();
    EXPECT_EQ(stop(mPid, SIGTERM), 0);
}

// The server goes while the base is on screen; a search for a base to attack fails: the
// HUD waits under the alert, and its button restarts the game, whose new HUD is drawn
// alone (the old one's "Loading..." and counters are gone from the screen).
TEST_F(AlertRunTest, TheRestartAfterTheAlertShowsOneHud) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startProgram({}));
    ASSERT_TRUE(logged("GameLogic: the star base is on screen", 180)) << log();
    int attackX = 0, attackY = 0;
    ASSERT_TRUE(test::buttonCentre(log(), "attack", attackX, attackY)) << log();
    const Box titanValue{312, 16, 90, 24}, resultLine{16, 100, 200, 28}, titanName{240, 16, 60, 24};
    Picture before;
    ASSERT_TRUE(waitFor(
        [&] {
            before = test::windowPicture();
            return before.width == 960 && before.litIn(titanValue.x, titanValue.y, titanValue.x + titanValue.w,
                                                       titanValue.y + titanValue.h);
        },
        30))
        << "the titan counter shows no value";

    ASSERT_EQ(stop(mServerPid, SIGTERM), 0);
    ASSERT_TRUE(test::click(attackX, attackY));
    const ShownAlert alert = alertOnScreen();
    const size_t huds = countOf(log(), "HUD: buttons ");
    EXPECT_TRUE(stillFor(8, [&] { return countOf(log(), "HUD: buttons ") > huds; }))
        << "restarted before the alert's button:\n" << log();

    clickOn(alert.button);
    ASSERT_TRUE(logged("HUD: buttons ", 60, huds + 1)) << log();
    const auto lit = [](const Picture& p, const Box& b) { return p.litIn(b.x, b.y, b.x + b.w, b.y + b.h); };
    Picture after;
    EXPECT_TRUE(waitFor(
        [&] {
            after = test::windowPicture();
            return after.width == 960 && lit(after, titanName) && !lit(after, titanValue) && !lit(after, resultLine);
        },
        10))
        << "the old HUD is still drawn under the new one";
    EXPECT_EQ(stop(mPid, SIGTERM), 0);
}

// An alert during a battle holds the battle as the box would: under it the field, its
// units and the battle's clock stand still on screen, and after its button the battle goes
// on. The alert is the developers' UI dump notice (Ctrl+D).
TEST_F(AlertRunTest, AnAlertDuringABattleHoldsTheBattleUntilItsButton) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startProgram({}));
    ASSERT_TRUE(logged("GameLogic: the star base is on screen", 180)) << log();
    int defenseX = 0, defenseY = 0;
    ASSERT_TRUE(test::buttonCentre(log(), "defense", defenseX, defenseY)) << log();
    ASSERT_TRUE(test::click(defenseX, defenseY));
    ASSERT_TRUE(logged("BattleScreen: the defense is on screen", 120)) << log();
    // The battle runs: its clock and its attackers change the picture.
    const Picture running = test::windowPicture();
    ASSERT_TRUE(waitFor([&] { return test::windowPicture().rgb != running.rgb; }, 10)) << "the battle stands still";

    ASSERT_TRUE(test::pressKey(XK_d, /*ctrl=*/true));
    const ShownAlert alert = alertOnScreen("UI dump");
    const Picture held = test::windowPicture();
    ASSERT_TRUE(held.width == 960 && held.near(alert.panel.x + 2, alert.panel.y + 2, kPanel));
    const std::string logUnder = log();
    // Four seconds under the alert: the battle's clock would have moved four times.
    EXPECT_TRUE(stillFor(4, [&] { return test::windowPicture().rgb != held.rgb; }))
        << "the picture under the alert changed: the battle went on";
    EXPECT_EQ(countOf(log(), "BattleScreen: "), countOf(logUnder, "BattleScreen: ")) << log();

    clickOn(alert.button);
    EXPECT_TRUE(waitFor(
        [&] {
            const Picture now = test::windowPicture();
            return now.width == 960 && !now.near(alert.panel.x + 2, alert.panel.y + 2, kPanel);
        },
        10))
        << "the alert did not close";
    const Picture after = test::windowPicture();
    EXPECT_TRUE(waitFor([&] { return test::windowPicture().rgb != after.rgb; }, 10)) << "the battle did not go on";
    EXPECT_EQ(stop(mPid, SIGTERM), 0);
}

}  // namespace
