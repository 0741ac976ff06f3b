// The ad simulator, the text field, the loading label and key codes.
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "platform/ad_simulator.h"
#include "platform/input_keys.h"
#include "platform/loading_label.h"
#include "platform/quv_window.h"
#include "platform/text_field.h"
#include "tests/support/LogCapture.h"

namespace {

struct AdRecord {
    int tag;
    int32_t service;
    bool success;
};
std::vector<AdRecord> gAdCalls;
void loadedA(int32_t s, const char*, bool ok) { gAdCalls.push_back({1, s, ok}); }
void loadedB(int32_t s, const char*, bool ok) { gAdCalls.push_back({2, s, ok}); }
void completed(int32_t s, bool ok) { gAdCalls.push_back({3, s, ok}); }

std::vector<uint8_t> gEvents;
void recordEvent(uint8_t id, void*) { gEvents.push_back(id); }

class AdSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gAdCalls.clear();
        gEvents.clear();
        adSimulator::reset();
        EventManager::instance()->setEnabled(true);
        EventManager::instance()->registerCallback(EVENT_APP_ACTIVATED, &recordEvent);
        EventManager::instance()->registerCallback(EVENT_APP_DEACTIVATED, &recordEvent);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_APP_ACTIVATED, nullptr, &recordEvent);
        EventManager::instance()->unregisterListener(EVENT_APP_DEACTIVATED, nullptr, &recordEvent);
        EventManager::instance()->setEnabled(false);
        clearPlatformCallbacks();
    }
};

TEST_F(AdSimulatorTest, LoadsCompleteWithinTwoSecondsToTheLatestCallback) {
    EXPECT_NE(gPlatformCallbacks.loadAd, nullptr);
    adSimulator::loadAd(0, "p0", &loadedA);
    adSimulator::loadAd(5, "p5", &loadedB);
    EXPECT_EQ(adSimulator::getState(0), adSimulator::asLoading);
    EXPECT_FALSE(adSimulator::isAdLoaded(0, "p0"));
    adSimulator::update(2.0f);
    ASSERT_EQ(gAdCalls.size(), 2u);
    for (const AdRecord& r : gAdCalls) {
        EXPECT_EQ(r.tag, 2);
        EXPECT_TRUE(r.success);
    }
    EXPECT_TRUE(adSimulator::isAdLoaded(0, "p0"));
    EXPECT_FALSE(adSimulator::isAdLoaded(0, "other"));

    // Already loaded: answered at once, nothing changes.
    gAdCalls.clear();
    adSimulator::loadAd(0, "p-new", &loadedA);
    ASSERT_EQ(gAdCalls.size(), 1u);
    EXPECT_EQ(gAdCalls[0].tag, 1);
    EXPECT_TRUE(adSimulator::isAdLoaded(0, "p0"));

    gAdCalls.clear();
    adSimulator::loadAd(6, "x", &loadedA);
    adSimulator::loadAd(-1, "x", &loadedA);
    ASSERT_EQ(gAdCalls.size(), 2u);
    EXPECT_FALSE(gAdCalls[0].success);
    EXPECT_FALSE(adSimulator::isAdLoaded(6, "x"));
}

TEST_F(AdSimulatorTest, ShowingDeactivatesAndTheChoiceReachesTheCallback) {
    adSimulator::loadAd(2, "p", &loadedA);
    adSimulator::update(2.0f);
    {
        test::LogCapture cap;
        adSimulator::showAd(2, "p", nullptr);
        EXPECT_TRUE(cap.asserted("completeCallback != nullptr"));
        EXPECT_FALSE(adSimulator::isShowing());
    }
    adSimulator::showAd(1, "p", &completed);  // not loaded: nothing
    EXPECT_FALSE(adSimulator::isShowing());

    adSimulator::showAd(2, "p", &completed);
    EXPECT_TRUE(adSimulator::isShowing());
    EXPECT_FALSE(app::isActive());
    EXPECT_EQ(adSimulator::getState(2), adSimulator::asPlaying);
    EXPECT_EQ(adSimulator::takePendingPresentation(), 2);
    EXPECT_EQ(adSimulator::takePendingPresentation(), -1);
    EXPECT_STREQ(adSimulator::serviceName(2), "Tapligh");
    EXPECT_STREQ(adSimulator::serviceName(9), "unknown");

    gAdCalls.clear();
    adSimulator::finish(false);
    EXPECT_FALSE(adSimulator::isShowing());
    EXPECT_TRUE(app::isActive());
    ASSERT_EQ(gAdCalls.size(), 1u);
    EXPECT_EQ(gAdCalls[0].service, 2);
    EXPECT_FALSE(gAdCalls[0].success);
    EXPECT_EQ(adSimulator::getState(2), adSimulator::asIdle);
    EXPECT_EQ(gEvents, (std::vector<uint8_t>{EVENT_APP_DEACTIVATED, EVENT_APP_ACTIVATED}));
}

class RecordingListener : public platform::TextFieldListener {
public:
    void onTextFieldFinished(const char* text, bool byEnter) override {
        finished.push_back(text);
        enters.push_back(byEnter);
    }
    void onTextFieldChanged(const char* text) override { changed.push_back(text); }
    std::vector<std::string> finished, changed;
    std::vector<bool> enters;
};

bool openField(RecordingListener* l, const char* text, int32_t maxLength, int32_t type, int32_t letterCase) {
    return textField::show(10, 10, 200, 30, "Bender", 20, maxLength, text, "", 0xFFFFFFFF, l, type, 0, false,
                           letterCase, 0);
}

TEST(TextFieldTest, TypingEnterAndClose) {
    RecordingListener l;
    ASSERT_TRUE(openField(&l, "ab", 0, textField::itText, 0));
    textField::onTextInput("c");
    textField::onTextInput("\xD0\x96");  // one two-byte character
    textField::onKeyDown(0x08);
    textField::onKeyDown(0x08);
    EXPECT_EQ(l.changed, (std::vector<std::string>{"abc", "abc\xD0\x96", "abc", "ab"}));
    textField::onKeyUp(0x0D);
    EXPECT_FALSE(textField::isOpen());
    EXPECT_EQ(l.finished, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(l.enters, (std::vector<bool>{true}));
    EXPECT_FALSE(textField::hide());

    ASSERT_TRUE(openField(&l, "x", 0, textField::itText, 0));
    EXPECT_TRUE(textField::hide());
    EXPECT_EQ(l.enters.back(), false);
}

TEST(TextFieldTest, SecondFieldDeliversTheFirstText) {
    RecordingListener first, second;
    openField(&first, "one", 0, textField::itText, 0);
    openField(&second, "two", 0, textField::itText, 0);
    EXPECT_EQ(first.finished, (std::vector<std::string>{"one"}));
    EXPECT_TRUE(second.finished.empty());
    textField::hide();
    EXPECT_EQ(second.finished, (std::vector<std::string>{"two"}));
}

TEST(TextFieldTest, LimitsAndInputTypes) {
    const struct {
        int32_t maxLength, type, letterCase;
        const char* typed;
        const char* result;
    } cases[] = {
        {3, textField::itText, 0, "abcdef", "abc"},
        {2, textField::itText, 0, "\xD0\x96\xD0\x96\xD0\x96", "\xD0\x96\xD0\x96"},
        {0, textField::itNumber, 0, "1a2-3", "123"},
        {0, textField::itText, 1, "aBc", "ABC"},
        {0, textField::itText, 2, "aBc", "abc"},
        {0, textField::itPassword, 0, "secret", "secret"},
    };
    for (const auto& c : cases) {
        RecordingListener l;
        openField(&l, "", c.maxLength, c.type, c.letterCase);
        textField::onTextInput(c.typed);
        textField::hide();
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0], c.result) << c.typed;
    }
}

TEST(LoadingLabelTest, DotsCycleUntilProgressArrives) {
    LoadingLabel label;
    std::vector<std::string> seen{label.text()};
    for (int i = 0; i < 4; ++i) {
        label.update(0.15f);
        EXPECT_STREQ(label.text(), seen.back().c_str()) << "changed before 0.3 s";
        label.update(0.15f);
        seen.push_back(label.text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
    label.setProgressValue(4567);
    EXPECT_STREQ(label.text(), "Loading 45%");
    label.update(1.0f);
    EXPECT_STREQ(label.text(), "Loading 45%");
}

TEST(InputKeysTest, WindowsVirtualKeys) {
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_ESCAPE), 0x1B);
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_RETURN), 0x0D);
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_A), 'A');
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_0), '0');
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_9), '9');
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_F12), 0x7B);
    EXPECT_EQ(input_keys::virtualKeyFromScancode(SDL_SCANCODE_LEFT), 0x25);
    EXPECT_EQ(input_keys::modifiersFromSdl(KMOD_LCTRL | KMOD_RALT), input_keys::kModCtrl | input_keys::kModAlt);
    EXPECT_EQ(input_keys::modifiersFromSdl(KMOD_RSHIFT), input_keys::kModShift);
}

}  // namespace

TEST(AlertTextTest, LinesBreakAtSpacesWithinTheColumns) {
    struct Case {
        const char* text;
        unsigned columns;
        const char* wrapped;
    } cases[] = {
        {"", 10, ""},
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        {"aaa\nbbb ccc", 7, "aaa\nbbb ccc"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"ab abcdefghij", 4, "ab\nabcd\nefgh\nij"},
        {"\xD0\xB1\xD0\xB1\xD0\xB1 \xD0\xB3\xD0\xB3\xD0\xB3", 3,
         "\xD0\xB1\xD0\xB1\xD0\xB1\n\xD0\xB3\xD0\xB3\xD0\xB3"},  // counted in characters
        {"\xD0\xB4\xD0\xB4\xD0\xB4", 2, "\xD0\xB4\xD0\xB4\n\xD0\xB4"},                  // never split inside one
    };
    for (const Case& c : cases) EXPECT_EQ(quv_window::wrapAlertText(c.text, c.columns), c.wrapped) << c.text;
    EXPECT_EQ(quv_window::wrapAlertText(nullptr), "");

    // The root's alert for a failed request: a signed address and its error on one line.
    const std::string alert =
        "Request to url 'https://127.0.0.1:44123/proto_gs_api/star_base/owner/get?ts=1722222222&sig=0123456789abcdef"
        "0123456789abcdef' returned error with code: Connection error (error: -101) - Couldn't connect (opcode: 7)\n"
        "Please try again later.";
    const std::string wrapped = quv_window::wrapAlertText(alert.c_str());
    size_t start = 0;
    for (size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, quv_window::kAlertColumns);
    EXPECT_LE(wrapped.size() - start, quv_window::kAlertColumns);
    auto printed = [](std::string s) {  // what the box shows apart from spacing
        s.erase(std::remove_if(s.begin(), s.end(), [](char ch) { return ch == ' ' || ch == '\n'; }), s.end());
        return s;
    };
    EXPECT_EQ(printed(wrapped), printed(alert));
}
