// The queue of the window's alerts, their keys and their layout, without a window: what
// follows an alert runs only after it is closed, and in the order the alerts came.
#include "platform/window_alert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

std::vector<int> gRan;
void first() { gRan.push_back(1); }
void second() { gRan.push_back(2); }

constexpr int32_t kReturn = 0x0D, kEscape = 0x1B, kKeyA = 0x41;

class WindowAlertQueue : public ::testing::Test {
protected:
    void SetUp() override {
        window_alert::clear();
        gRan.clear();
    }
    void TearDown() override { window_alert::clear(); }
};

TEST_F(WindowAlertQueue, EachAlertWaitsForItsOwnCloseInTheOrderTheyCame) {
    window_alert::push("Network error", "first", &first);
    std::thread([] { window_alert::push("Assertion fault", "from a worker", &second); }).join();
    EXPECT_TRUE(window_alert::takeChanged());
    EXPECT_FALSE(window_alert::runClosed());
    EXPECT_TRUE(gRan.empty());

    EXPECT_EQ(window_alert::title(), "Network error");
    window_alert::close();
    EXPECT_EQ(window_alert::title(), "Assertion fault");
    EXPECT_TRUE(gRan.empty()) << "what follows runs from the frame loop, not inside the close";
    EXPECT_TRUE(window_alert::runClosed());
    EXPECT_EQ(gRan, std::vector<int>{1});

    window_alert::close();
    window_alert::runClosed();
    EXPECT_EQ(gRan, (std::vector<int>{1, 2}));
    EXPECT_FALSE(window_alert::isUp());
    EXPECT_TRUE(window_alert::takeChanged());
}

// The box's default keys close it; only a key that went down while it was up (the release
// of a key pressed for the game before does not), and a held key's repeats change nothing.
TEST_F(WindowAlertQueue, ReturnOrEscapePressedWhileUpCloseIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, bool>> keys;  // vk, down (repeat for a second down)
        bool closes;
    };
    const Case cases[] = {
        {"Return", {{kReturn, true}, {kReturn, false}}, true},
        {"Escape", {{kEscape, true}, {kEscape, false}}, true},
        {"held Return", {{kReturn, true}, {kReturn, true}, {kReturn, false}}, true},
        {"another key", {{kKeyA, true}, {kKeyA, false}}, false},
        {"a release alone", {{kReturn, false}}, false},
        {"Return down, Escape up", {{kReturn, true}, {kEscape, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_alert::clear();
        gRan.clear();
        window_alert::push("t", "x", &first);
        bool down = false;
        for (auto [vk, press] : c.keys) {
            if (press) {
                window_alert::onKeyDown(vk, down);
                down = true;
            } else {
                window_alert::onKeyUp(vk);
                down = false;
            }
        }
        window_alert::runClosed();
        EXPECT_EQ(!window_alert::isUp(), c.closes);
        EXPECT_EQ(gRan.size(), c.closes ? 1u : 0u);
    }
}

// A copy of an alert already waiting adds nothing, and the queue has a bound: a game that
// keeps failing under the alert cannot pile up alerts without end.
TEST_F(WindowAlertQueue, CopiesAreDroppedAndTheQueueIsBounded) {
    test::LogCapture log;
    window_alert::push("Network error", "x", &first);
    window_alert::push("Network error", "x", &first);
    window_alert::push("Network error", "x", &second);  // another continuation: its own alert
    for (size_t i = 0; i < 2 * window_alert::kMaxWaiting; ++i)
        window_alert::push("Lua error", std::to_string(i).c_str(), nullptr);
    EXPECT_NE(log.count("Too many alerts waiting in the window: 'Lua error' is dropped"), 0) << log.text();
    int shown = 0;
    while (window_alert::isUp()) {
        window_alert::close();
        ++shown;
    }
    window_alert::runClosed();
    EXPECT_EQ(shown, int(window_alert::kMaxWaiting) + 1);
    EXPECT_EQ(gRan, (std::vector<int>{1, 2}));
}

// What follows an alert is never lost: a burst of alerts with nothing to follow them (an
// assertion's) fills the queue, and the network error that comes after them, whose button
// is what tries again, still waits its turn; the bound holds for the rest.
TEST_F(WindowAlertQueue, AnAlertWithAContinuationIsNeverDropped) {
    test::LogCapture log;
    for (size_t i = 0; i < 2 * window_alert::kMaxWaiting; ++i)
        window_alert::push("Assertion fault", std::to_string(i).c_str(), nullptr);
    window_alert::push("Network error", "Couldn't connect to server.", &first);
    window_alert::push("Assertion fault", "after", nullptr);
    EXPECT_EQ(log.count("Too many alerts waiting in the window: 'Network error'"), 0) << log.text();
    EXPECT_EQ(log.count("Too many alerts waiting in the window: 'Assertion fault' is dropped"),
              int(window_alert::kMaxWaiting))
        << log.text();
    std::vector<std::string> shown;
    while (window_alert::isUp()) {
        shown.push_back(window_alert::title());
        window_alert::close();
    }
    window_alert::runClosed();
    ASSERT_EQ(shown.size(), window_alert::kMaxWaiting + 2);
    EXPECT_EQ(shown.back(), "Network error");
    EXPECT_EQ(gRan, std::vector<int>{1});
}

// The panel stays inside windows from the smallest the client allows up to a wide one, with
// the title over the text over the button, all inside the panel.
TEST(WindowAlertLayout, PanelHoldsItsPartsInsideTheWindow) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{960, 640}, Case{1920, 1080}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const int room = window_alert::textRoomWidth(c.width), roomHeight = window_alert::textRoomHeight(c.height);
        const window_alert::Layout l = window_alert::layout(c.width, c.height, room / 2, 30, room, roomHeight);
        const auto inside = [](const window_alert::Rect& r, const window_alert::Rect& in) {
            return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
        };
        EXPECT_TRUE(inside(l.panel, {0, 0, c.width, c.height}));
        EXPECT_TRUE(inside(l.title, l.panel));
        EXPECT_TRUE(inside(l.text, l.panel));
        EXPECT_TRUE(inside(l.button, l.panel));
        EXPECT_LE(l.title.y + l.title.h, l.text.y);
        EXPECT_LE(l.text.y + l.text.h, l.button.y);
    }
    // No title (the support mail's notice has none): the text starts at the top.
    const window_alert::Layout bare = window_alert::layout(960, 640, 0, 0, 200, 40);
    EXPECT_EQ(bare.text.y, bare.panel.y + window_alert::kPadding);
}

}  // namespace
