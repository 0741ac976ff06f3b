#pragma once
// The one window: 960 x 640 client area, its OpenGL context and the pool of shared
// contexts for worker threads, the splash with its "Loading" label, window events
// turned into input events, full screen, and the paced frame loop.

#include <cstdint>
#include <string>

#include "core/version.h"

namespace quv_window {

constexpr int kClientWidth = 960;
constexpr int kClientHeight = 640;
constexpr const char* kTitle = "KRVS v" KORVESSA_VERSION;
constexpr int kNumSharedContexts = 3;
// Characters per line of an alert's text: the box's width stays well inside the window.
constexpr unsigned kAlertColumns = 60;

// Window, contexts, GLEW, splash and label; installs the window's hooks and resets the
// ad simulator. False (logged) when the window or OpenGL cannot be set up.
bool create();
// Frame loop until the quit; returns the exit code.
int run();
// One frame of the loop outside it (benchmarks).
void runOneFrame();
// Closes the text field and the overlay, then the contexts and the window.
void destroy();

// The previous frame's time is now (the first frame measures dt from here).
void markFrameTime();

bool isMinimised();
void hideSplash();
bool isSplashVisible();
const char* getLoadingLabelText();
void setLoadingProgress(int32_t value);

void setFullScreen(bool on);
bool isFullScreen();
void setClientSize(int width, int height);
// Window opacity, 0 to 1 (the developer tools' see-through window).
void setOpacity(float opacity);
// The pool of worker contexts is made when the second frame starts (or now, when the
// main thread asks first); workers that ask before wait for it.
void makeWorkerContexts();
bool acquireRenderContext();
bool releaseRenderContext();
void showWaitIndicator(bool show);

// The X11 message box does not wrap: each line of `text` is broken at spaces into lines of
// at most `columns` characters (UTF-8 characters, never split); a longer word is cut.
std::string wrapAlertText(const char* text, unsigned columns = kAlertColumns);

// Developer builds: the back buffer of frame `frame` (0: the splash presented at window
// creation) is written to `path` as a PPM picture.
void addScreenshot(const char* path, int frame);

}  // namespace quv_window
