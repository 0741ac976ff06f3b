#pragma once
// The alerts that the system's message box could not show, shown in the window itself: a
// panel over whatever the game draws, with the alert's title, its text and an "OK" button,
// drawn with the engine's text renderer. Modal as the box is: while one is up no input
// reaches the game, the game does not advance (the window runs no update queue), and what
// follows it runs only once its button (or Return or Escape, the box's default keys)
// closes it. Alerts that come while one is up wait their turn.

#include <cstdint>
#include <string>

namespace window_alert {

constexpr const char* kFont = "Bender";
constexpr int kTitleSize = 24;
constexpr int kTextSize = 18;
constexpr int kButtonTextSize = 20;
constexpr const char* kButtonText = "OK";
constexpr uint32_t kTitleColour = 0xFFFFFFFF;  // 0xAARRGGBB
constexpr uint32_t kTextColour = 0xFFE0E0E0;
constexpr uint32_t kPanelColour = 0xFF202634;
constexpr uint32_t kButtonColour = 0xFFB03030;  // the HUD's buttons
constexpr int kPanelWidth = 560;
constexpr int kPadding = 24;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
// Alerts waiting behind the one shown; more are dropped (logged), but never one that has
// something to run when it closes.
constexpr size_t kMaxWaiting = 16;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Layout {
    Rect panel, title, text, button;
};

// The alert's parts, centred in a window of `width` x `height`, for a title and a text
// picture of those sizes (0 x 0 for none).
Layout layout(int width, int height, int titleWidth, int titleHeight, int textWidth, int textHeight);
// The widest and tallest text picture an alert keeps within a window of that size.
int textRoomWidth(int width);
int textRoomHeight(int height);

// Queues an alert, from any thread; a copy of one already waiting (the same title, text
// and continuation) is dropped.
void push(const char* title, const char* text, void (*onClose)());
// An alert is up or waiting.
bool isUp();
// The title of the alert up ("" when none).
std::string title();

// The window's input while an alert is up, in window coordinates: a click is a press and
// a release both on the button; a key closes it when it went down and up while the alert
// was up.
void onPointerDown(int x, int y);
void onPointerUp(int x, int y);
void onKeyDown(int32_t vk, bool repeat);
void onKeyUp(int32_t vk);
// Closes the alert up as its button does (main thread).
void close();

// Main thread, after the window's events: runs what follows each alert closed since the
// last call. False when there was none.
bool runClosed();
// Whether the picture changed (an alert came or went) since the last call.
bool takeChanged();

// Draws the alert up over the frame in a window of that size (main thread, its context
// current), in plain OpenGL. Logs its place once per alert.
void draw(int width, int height);
// The program is ending: every alert goes without what follows it, and its pictures.
void clear();

}  // namespace window_alert
