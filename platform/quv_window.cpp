#include "platform/quv_window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "graphics/Render.h"
#include "graphics/debug_draw.h"
#include "platform/ad_simulator.h"
#include "platform/frame_digest.h"
#include "platform/frame_loop.h"
#include "platform/input_keys.h"
#include "platform/loading_label.h"
#include "platform/private/bitmap_font.h"
#include "platform/private/plain_gl.h"
#include "platform/text_field.h"
#include "platform/window_alert.h"

namespace quv_window {
namespace {

constexpr const char* kSplashPath = "../data/splash.bmp";
constexpr int kLabelHeight = 30;
constexpr int kPixel = 2;  // screen pixels per font pixel
constexpr int32_t kVkEscape = 0x1B;

struct Binding {
    int32_t useCount;
    std::thread::id thread;
    SDL_GLContext context;
};

SDL_Window* gWindow = nullptr;
SDL_GLContext gMainContext = nullptr;
std::vector<SDL_GLContext> gFreeContexts;
// The worker contexts are made after the first frame (the first frame needs only the
// main one); a worker that asks before waits for them.
bool gWorkerContextsMade = false;
std::thread::id gMainThread;
std::mutex gMadeMutex;
std::condition_variable gMadeSignal;
std::vector<Binding> gBindings;
task::CriticalSection* gPoolLock = nullptr;

bool gFullScreen = false;
bool gWindowReady = false;
bool gMinimised = false;
bool gWaitOverlay = false;
bool gSplashVisible = false;
GLuint gSplashTexture = 0;
int gSplashWidth = 0;
int gSplashHeight = 0;
// All white, so text drawn through it is exactly white; its sides are powers of two
// exactly where the splash's are, so text shares the splash's program in the software
// renderer instead of compiling one of its own in the first frame.
GLuint gWhiteTexture = 0;
// The splash and its label are copied to the window from these rather than drawn, so the
// software renderer compiles no shader for the loading screen (0 when copies cannot be made).
GLuint gSplashFramebuffer = 0;
GLuint gWhiteCopyTexture = 0;
GLuint gWhiteFramebuffer = 0;
constexpr int kWhiteCopySize = 16;  // wider than a glyph's row, taller than a font pixel
LoadingLabel gLabel;
app::Point gLastPointer;
int64_t gPreviousFrameTicks = 0;
float gFrameDt = 0.f;
int gFrameCount = 0;  // frames run, drawn or not
frame_loop::StillScreen gStillScreen;
bool gRedrawForced = false;  // the window's content was lost or resized
struct Screenshot {
    std::string path;
    int frame;
};
std::vector<Screenshot> gScreenshots;
// The quit came while a box was up: the program is ending, no further box is shown.
bool gQuitUnderBox = false;
// The failed alerts of one title and error in a row: the first is logged, the rest counted.
struct FailedAlertRun {
    bool open = false;
    std::string title;
    std::string error;
    long repeats = 0;
};
std::mutex gFailedAlertMutex;
FailedAlertRun gFailedAlertRun;

void clientSize(int& w, int& h) {
    w = kClientWidth;
    h = kClientHeight;
    if (gWindow) SDL_GL_GetDrawableSize(gWindow, &w, &h);
}

bool inputBlocked() { return gWaitOverlay || adSimulator::isShowing(); }

int32_t currentModifiers() { return input_keys::modifiersFromSdl(SDL_GetModState()); }

void postPointer(int32_t kind, float x, float y) {
    app::InputEvent e;
    e.kind = kind;
    e.points[0] = {x, y};
    e.previousPoints[0] = kind == app::ikPressBegan ? app::Point{x, y} : gLastPointer;
    e.numPoints = 1;
    e.allPoints[0] = e.points[0];
    e.allPreviousPoints[0] = e.previousPoints[0];
    e.numAllPoints = 1;
    e.modifiers = currentModifiers();
    gLastPointer = {x, y};
    app::postInputEvent(e);
}

void postKey(int32_t kind, int32_t vk) {
    app::InputEvent e;
    e.kind = kind;
    e.keyCode = vk;
    e.modifiers = currentModifiers();
    app::postInputEvent(e);
}

// A minimised or hidden window is away from the screen: the game goes to its background
// mode and the loop draws nothing. Losing the keyboard focus is not that on a desktop, where
// the window stays in view: the game, its loading and its sound go on.
void onMinimise() {
    if (gMinimised) return;
    gMinimised = true;
    app::setActive(false);
    quv_sendEvent(EVENT_APP_DEACTIVATED);
    app::setBackground(true);
    quv_sendEvent(EVENT_APP_BACKGROUND);
}

void onRestore() {
    if (!gMinimised) return;
    app::setBackground(false);
    quv_sendEvent(EVENT_APP_FOREGROUND);
    app::setActive(true);
    quv_sendEvent(EVENT_APP_ACTIVATED);
    gMinimised = false;
}

bool isInput(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return true;
        default: return false;
    }
}

// While an alert is up in the window the input is the alert's alone, as it is the box's.
void alertInput(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
            window_alert::onKeyDown(input_keys::virtualKeyFromScancode(ev.key.keysym.scancode), ev.key.repeat != 0);
            break;
        case SDL_KEYUP: window_alert::onKeyUp(input_keys::virtualKeyFromScancode(ev.key.keysym.scancode)); break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) window_alert::onPointerDown(ev.button.x, ev.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT) window_alert::onPointerUp(ev.button.x, ev.button.y);
            break;
        default: break;
    }
}

// False on the quit.
bool handleEvent(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) return false;
    if (!gWindowReady) return true;
    if (isInput(ev) && window_alert::isUp()) {
        alertInput(ev);
        return true;
    }
    switch (ev.type) {
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    gRedrawForced = true;
                    if (ev.window.data1 && ev.window.data2) {
                        int w, h;
                        clientSize(w, h);
                        glViewport(0, 0, w, h);
                    }
                    textField::hide();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: onMinimise(); break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    gRedrawForced = true;
                    onRestore();
                    break;
                case SDL_WINDOWEVENT_CLOSE: {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    break;
                }
                default: break;
            }
            break;
        case SDL_TEXTINPUT: textField::onTextInput(ev.text.text); break;
        case SDL_KEYDOWN: {
            const int32_t vk = input_keys::virtualKeyFromScancode(ev.key.keysym.scancode);
            if (textField::isOpen()) {
                textField::onKeyDown(vk);
                break;
            }
            if (!inputBlocked()) postKey(app::ikKeyDown, vk);
            break;
        }
        case SDL_KEYUP: {
            const int32_t vk = input_keys::virtualKeyFromScancode(ev.key.keysym.scancode);
            if (vk == 0x0D && (ev.key.keysym.mod & KMOD_ALT)) {
                setFullScreen(!gFullScreen);
                break;
            }
            if (textField::isOpen()) {
                textField::onKeyUp(vk);
                break;
            }
            if (inputBlocked()) break;
            postKey(app::ikKeyUp, vk);
            if (vk == kVkEscape) quv_sendEvent(EVENT_BACK_KEY);
            break;
        }
        case SDL_MOUSEMOTION:
            if (inputBlocked()) break;
            if (ev.motion.state & SDL_BUTTON_LMASK) {
                postPointer(app::ikMoved, float(ev.motion.x), float(ev.motion.y));
            } else {
                postPointer(app::ikHoverBegin, float(ev.motion.x), float(ev.motion.y));
                postPointer(app::ikHover, float(ev.motion.x), float(ev.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            textField::hide();
            if (!inputBlocked()) postPointer(app::ikPressBegan, float(ev.button.x), float(ev.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || inputBlocked()) break;
            postPointer(app::ikPressEnded, float(ev.button.x), float(ev.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (inputBlocked()) break;
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetMouseState(&x, &y);
            SDL_GetWindowSize(gWindow, &w, &h);
            if (x < 0 || y < 0 || x >= w || y >= h) break;
            // One notch is 120 wheel units, as the game's scroll speeds expect.
            const float delta = float((ev.wheel.y * 120) / -10);
            app::InputEvent e;
            e.kind = app::ikScroll;
            e.scrollPosition = {float(x), float(y)};
            e.scrollDelta[0] = e.scrollDelta[1] = delta;
            e.modifiers = currentModifiers();
            app::postInputEvent(e);
            break;
        }
        default: break;
    }
    return true;
}

// Under a box the game stands still: no frame runs and no input reaches it, while the
// window's own events (its size, its visibility, its close request) still count. False on
// the quit.
bool handleEventUnderBox(const SDL_Event& ev) { return isInput(ev) || handleEvent(ev); }

// The process that SDL forked from thread `tid` to run a box in (0 while there is none).
// Plain system calls, no allocation: the fork may come at any moment, and an allocator
// lock held by this thread then would stay locked in the box's process.
pid_t boxProcessOf(pid_t tid) {
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/task/%d/children", int(tid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32];
    const ssize_t n = read(fd, text, sizeof(text) - 1);
    close(fd);
    pid_t pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid = pid * 10 + (text[i] - '0');
    return pid;
}

bool processEnded(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT: the thread that forked it reaps it.
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid == pid;
}

enum class BoxEnd { Closed, Failed, Quit };

// A modal box that the quit still ends. On X11 SDL runs the box's loop in a forked process
// and blocks the calling thread until it ends, so on the main thread the box is shown from
// a helper thread while the main thread handles the window's events; a quit meanwhile ends
// the box's process and is queued again for the frame loop. Elsewhere (an assertion on a
// worker thread) the box simply blocks that thread.
BoxEnd showBox(const SDL_MessageBoxData& box, int& button, std::string& error) {
    if (gQuitUnderBox) return BoxEnd::Quit;
    if (std::this_thread::get_id() != gMainThread) {
        if (SDL_ShowMessageBox(&box, &button) == 0) return BoxEnd::Closed;
        error = SDL_GetError();
        return BoxEnd::Failed;
    }
    std::atomic<pid_t> helperTid{0};
    std::atomic<bool> done{false};
    int result = -1;
    std::thread helper([&] {
        helperTid = gettid();
        result = SDL_ShowMessageBox(&box, &button);
        if (result != 0) error = SDL_GetError();  // SDL's error is per thread
        done = true;
    });
    // Until the box's process exists the helper is inside SDL, readying the window for the
    // box, and then forks: the main thread keeps out of SDL and the allocator meanwhile.
    pid_t process = 0;
    while (!done && !(helperTid != 0 && (process = boxProcessOf(helperTid)) != 0)) SDL_Delay(1);
    bool quit = false;
    while (process && !quit && !processEnded(process)) {
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 20)) quit = !handleEventUnderBox(ev);
    }
    if (quit) kill(process, SIGKILL);
    helper.join();
    if (!quit) return result == 0 ? BoxEnd::Closed : BoxEnd::Failed;
    gQuitUnderBox = true;
    SDL_Event again{};
    again.type = SDL_QUIT;
    SDL_PushEvent(&again);
    return BoxEnd::Quit;
}

void presentPendingAd() {
    const int32_t service = adSimulator::takePendingPresentation();
    if (service < 0) return;
    char text[128];
    snprintf(text, sizeof(text), "Playing '%s' ads...", adSimulator::serviceName(service));
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 8888, "SUCCESS"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 9999, "FAIL"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, gWindow, "Ad", text, 2, buttons, nullptr};
    int choice = 9999;
    std::string error;
    switch (showBox(box, choice, error)) {
        case BoxEnd::Quit: return;  // the program is ending: no completion to report
        case BoxEnd::Failed: choice = 9999; break;
        case BoxEnd::Closed: break;
    }
    adSimulator::finish(choice == 8888);
}

void drawText(const char* text, int x, int y) {
    if (gWhiteTexture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, gWhiteTexture);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const char* p = text; *p; ++p, x += (bitmap_font::kGlyphWidth + 1) * kPixel) {
        const uint8_t* rows = bitmap_font::glyph(*p);
        if (!rows) continue;
        for (int r = 0; r < bitmap_font::kGlyphHeight; ++r) {
            for (int c = 0; c < bitmap_font::kGlyphWidth; ++c) {
                if (!(rows[r] & (0x10 >> c))) continue;
                const float px = float(x + c * kPixel), py = float(y + r * kPixel);
                if (gWhiteTexture) {
                    glTexCoord2f(0, 0), glVertex2f(px, py);
                    glTexCoord2f(0, 0), glVertex2f(px + kPixel, py);
                    glTexCoord2f(0, 0), glVertex2f(px + kPixel, py + kPixel);
                    glTexCoord2f(0, 0), glVertex2f(px, py + kPixel);
                } else {
                    glVertex2f(px, py);
                    glVertex2f(px + kPixel, py);
                    glVertex2f(px + kPixel, py + kPixel);
                    glVertex2f(px, py + kPixel);
                }
            }
        }
    }
    glEnd();
    if (gWhiteTexture) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

// A copy at the same scale, the texture's first row to the top: the window's rows run top
// down in the software renderer, so this is a plain memory copy there. y counts from the top.
void copyRect(GLuint from, int x, int y, int width, int height, int windowHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBlitFramebuffer(0, 0, width, height, x, windowHeight - y, x + width, windowHeight - y - height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// The splash and its label as drawLoadingScreen draws them, made of copies only.
void copySplash(int w, int h) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (gSplashFramebuffer)
        copyRect(gSplashFramebuffer, (w - gSplashWidth) / 2, (h - gSplashHeight) / 2, gSplashWidth, gSplashHeight, h);
    // Each run of lit font pixels in a glyph row is one copy from the white picture.
    int x = w - 130;
    const int y = h - 50 + (kLabelHeight - bitmap_font::kGlyphHeight * kPixel) / 2;
    for (const char* p = gLabel.text(); *p; ++p, x += (bitmap_font::kGlyphWidth + 1) * kPixel) {
        const uint8_t* rows = bitmap_font::glyph(*p);
        if (!rows) continue;
        for (int r = 0; r < bitmap_font::kGlyphHeight; ++r) {
            for (int c = 0; c < bitmap_font::kGlyphWidth;) {
                if (!(rows[r] & (0x10 >> c))) {
                    ++c;
                    continue;
                }
                int end = c + 1;
                while (end < bitmap_font::kGlyphWidth && (rows[r] & (0x10 >> end))) ++end;
                copyRect(gWhiteFramebuffer, x + c * kPixel, y + r * kPixel, (end - c) * kPixel, kPixel, h);
                c = end;
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The loading screen in plain OpenGL: it is up before any renderer exists.
void drawLoadingScreen(bool clear) {
    int w, h;
    clientSize(w, h);
    if (clear) {
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!gSplashVisible && !gWaitOverlay) return;
    plain_gl::begin(w, h);
    if (gSplashVisible && !gWaitOverlay && gWhiteFramebuffer) {
        copySplash(w, h);
        return;
    }
    if (gSplashVisible) {
        if (gSplashTexture) {
            plain_gl::drawTexture(gSplashTexture, (w - gSplashWidth) / 2, (h - gSplashHeight) / 2, gSplashWidth,
                                  gSplashHeight, false);
        }
        drawText(gLabel.text(), w - 130, h - 50 + (kLabelHeight - bitmap_font::kGlyphHeight * kPixel) / 2);
    }
    if (gWaitOverlay) {
        const float x = float((w - 200) / 2), y = float((h - 50) / 2);
        plain_gl::fillRect(int(x), int(y), 200, 50, 0xFF333333);
        drawText("Please wait...", int(x) + 16, int(y) + 18);
    }
}

void writeScreenshot(const char* path) {
    int w, h;
    clientSize(w, h);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* f = fopen(path, "wb");
    if (!f) {
        QUV_LOG_ERROR("Cannot write the screenshot '%s'\n", path);
        return;
    }
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int row = h - 1; row >= 0; --row) fwrite(&pixels[size_t(row) * size_t(w) * 3], 1, size_t(w) * 3, f);
    fclose(f);
    QUV_LOG_INFO("Screenshot written to '%s'\n", path);
}

bool screenshotDue(int frame) {
    for (const Screenshot& shot : gScreenshots)
        if (shot.frame == frame) return true;
    return false;
}

void present() {
    for (const Screenshot& shot : gScreenshots)
        if (shot.frame == gFrameCount) writeScreenshot(shot.path.c_str());
    SDL_GL_SwapWindow(gWindow);
}

void runFrame() {
    // The first frame needs only the main context: the workers' come with the second.
    if (gFrameCount > 0) makeWorkerContexts();
    const int64_t now = quv_time::getTicks();
    // Under the window's alert the game stands still, as under the box: no update queue runs
    // (no timer, no request handed back, no battle step) and only the alert and the scene
    // as it stands are drawn. As after the box, the first frame after it measures from the
    // last frame the game ran.
    float dt = 0.f;
    if (!window_alert::isUp()) {
        const int64_t us = quv_time::ticksToMicroseconds(now - gPreviousFrameTicks);
        gPreviousFrameTicks = now;
        dt = float(double(us) / 1000.0 * 0.001);
        adSimulator::update(dt);
        if (gDefaultManager) gDefaultManager->update(dt);
    }
    gFrameDt = dt;
    Render* render = Render::get();
    // A frame the same as the one on screen is not drawn again: on a still screen the
    // software renderer would redraw every pixel for nothing.
    const bool alertChanged = window_alert::takeChanged();
    const bool forced = gRedrawForced || alertChanged || !render || gSplashVisible || gWaitOverlay ||
                        screenshotDue(gFrameCount + 1);
    gRedrawForced = false;
    const int64_t nowNs = quv_time::ticksToMicroseconds(now) * 1000;
    if (!gStillScreen.mustDraw(forced ? 0 : frame_digest::ofNextFrame(), forced, nowNs)) {
        ++gFrameCount;
        return;
    }
    if (render) {
        render->beginFrame();
        render->draw();
        debugDraw::render();
        render->endFrame();
    }
    drawLoadingScreen(render == nullptr);
    if (window_alert::isUp()) {
        int w, h;
        clientSize(w, h);
        window_alert::draw(w, h);
    }
    ++gFrameCount;
    present();
}

void afterFrame() {
    if (gSplashVisible && gLabel.progress() < 0) gLabel.update(gFrameDt);
}

class WindowHost : public frame_loop::Host {
public:
    bool pumpEvents() override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (!handleEvent(ev)) return false;
        // The text field goes under an alert, as it does under the wait overlay.
        if (window_alert::isUp() && textField::isOpen()) textField::hide();
        window_alert::runClosed();
        // An ad's box waits for the game to go on, as the game does.
        if (!window_alert::isUp()) presentPendingAd();
        return true;
    }
    bool waitEvents() override {
        SDL_Event ev;
        if (!SDL_WaitEvent(&ev)) return true;
        return handleEvent(ev) && pumpEvents();
    }
    bool isMinimised() override { return gMinimised; }
    void runFrame() override { quv_window::runFrame(); }
    void afterFrame() override { quv_window::afterFrame(); }
};

// A framebuffer that reads from the texture, or 0 when it cannot be made.
GLuint framebufferFor(GLuint texture) {
    if (!texture || !glGenFramebuffers || !glBlitFramebuffer) return 0;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (complete) return framebuffer;
    glDeleteFramebuffers(1, &framebuffer);
    return 0;
}

void deleteFramebuffer(GLuint& framebuffer) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
}

void makeWhiteCopy() {
    // In the window's byte order, as the splash is, so the copies need no conversion.
    const std::vector<uint32_t> white(size_t(kWhiteCopySize) * size_t(kWhiteCopySize), 0xFFFFFFFFu);
    glGenTextures(1, &gWhiteCopyTexture);
    glBindTexture(GL_TEXTURE_2D, gWhiteCopyTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWhiteCopySize, kWhiteCopySize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 white.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    gWhiteFramebuffer = framebufferFor(gWhiteCopyTexture);
    if (!gWhiteFramebuffer) {
        glDeleteTextures(1, &gWhiteCopyTexture);
        gWhiteCopyTexture = 0;
    }
}

void loadSplash() {
    makeWhiteCopy();
    SDL_Surface* bmp = SDL_LoadBMP(kSplashPath);
    if (!bmp) {
        QUV_LOG_WARNING("No splash picture at '%s': %s\n", kSplashPath, SDL_GetError());
        return;
    }
    // In the window's byte order, so it reaches the window as a plain copy.
    SDL_Surface* bgra = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(bmp);
    if (!bgra) return;
    glGenTextures(1, &gSplashTexture);
    glBindTexture(GL_TEXTURE_2D, gSplashTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bgra->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bgra->w, bgra->h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gSplashWidth = bgra->w;
    gSplashHeight = bgra->h;
    SDL_FreeSurface(bgra);
    gSplashFramebuffer = framebufferFor(gSplashTexture);

    const auto powerOfTwo = [](int n) { return (n & (n - 1)) == 0; };
    const int whiteWidth = powerOfTwo(gSplashWidth) ? 1 : 3, whiteHeight = powerOfTwo(gSplashHeight) ? 1 : 3;
    const std::vector<uint32_t> white(size_t(whiteWidth) * size_t(whiteHeight), 0xFFFFFFFFu);
    glGenTextures(1, &gWhiteTexture);
    glBindTexture(GL_TEXTURE_2D, gWhiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, whiteWidth, whiteHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Logs the count of the run of failed alerts that ends here. Under gFailedAlertMutex.
void endFailedAlertRun() {
    FailedAlertRun& run = gFailedAlertRun;
    if (run.repeats > 0)
        QUV_LOG_ERROR("Couldn't show the alert '%s' %ld more times: %s\n", run.title.c_str(), run.repeats,
                      run.error.c_str());
    run = FailedAlertRun{};
}

// The first failure of a run is logged, the repeats are counted, with a count at every
// power of ten while the run goes on, and logged in full when it ends.
void noteFailedAlert(const char* title, const std::string& error) {
    std::lock_guard<std::mutex> lock(gFailedAlertMutex);
    FailedAlertRun& run = gFailedAlertRun;
    if (run.open && run.title == title && run.error == error) {
        ++run.repeats;
        long power = 10;
        while (power < run.repeats) power *= 10;
        if (power == run.repeats)
            QUV_LOG_ERROR("Couldn't show the alert '%s' %ld more times so far: %s\n", title, run.repeats,
                          error.c_str());
        return;
    }
    endFailedAlertRun();
    QUV_LOG_ERROR("Couldn't show the alert '%s': %s\n", title, error.c_str());
    run = FailedAlertRun{true, title, error, 0};
}

void hookShowAlert(const char* title, const char* text, void (*onClose)()) {
    if (!title) title = "";
    if (!text) text = "";
    const std::string wrapped = quv_window::wrapAlertText(text);
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, gWindow, title, wrapped.c_str(), 1, &ok, nullptr};
    int button = 0;
    std::string error;
    switch (showBox(box, button, error)) {
        // The program is ending: what follows the alert (a retry, a restart) is not begun.
        case BoxEnd::Quit: return;
        case BoxEnd::Failed:
            // The window shows it instead (after any alert up there), and what follows it
            // waits for its button there.
            noteFailedAlert(title, error);
            window_alert::push(title, text, onClose);
            return;
        case BoxEnd::Closed: {
            std::lock_guard<std::mutex> lock(gFailedAlertMutex);
            endFailedAlertRun();
            break;
        }
    }
    if (onClose) onClose();
}

void hookExit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void tearDown() {
    {
        std::lock_guard<std::mutex> made(gMadeMutex);
        gWorkerContextsMade = false;
    }
    if (gWindow) SDL_GL_MakeCurrent(gWindow, nullptr);
    for (SDL_GLContext c : gFreeContexts) SDL_GL_DeleteContext(c);
    gFreeContexts.clear();
    for (Binding& b : gBindings) SDL_GL_DeleteContext(b.context);
    gBindings.clear();
    if (gMainContext) SDL_GL_DeleteContext(gMainContext);
    gMainContext = nullptr;
    if (gWindow) SDL_DestroyWindow(gWindow);
    {
        std::lock_guard<std::mutex> made(gMadeMutex);
        gWindow = nullptr;
    }
    gMadeSignal.notify_all();  // waiting workers find no window
    task::deleteCriticalSection(gPoolLock);
    gPoolLock = nullptr;
    SDL_Quit();
}

bool fail(const char* text) {
    QUV_LOG_ERROR("%s %s\n", text, SDL_GetError());
    tearDown();
    return false;
}

}  // namespace

bool create() {
    QUV_LOG_INFO("Use OpenGL GAPI!\n");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        QUV_LOG_ERROR("Can't create window!\n");
        QUV_LOG_ERROR("%s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);

    gWindow = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth, kClientHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!gWindow) {
        QUV_LOG_ERROR("Can't create window!\n");
        return fail("Window Creation Error.");
    }
    SDL_SetWindowMinimumSize(gWindow, kClientWidth, kClientHeight);
    gMainContext = SDL_GL_CreateContext(gWindow);
    if (!gMainContext) return fail("Can't Create A GL Rendering Context.");
    gMainThread = std::this_thread::get_id();
    gPoolLock = task::createCriticalSection();
    if (SDL_GL_MakeCurrent(gWindow, gMainContext) != 0) return fail("Can't Activate The GL Rendering Context.");
    SDL_GL_SetSwapInterval(0);

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        QUV_LOG_ERROR("GLEW: %s\n", reinterpret_cast<const char*>(glewGetErrorString(glew)));
        tearDown();
        return false;
    }
    SDL_ShowWindow(gWindow);
    SDL_RaiseWindow(gWindow);
    gWindowReady = true;
    gMinimised = false;
    gFullScreen = false;
    gQuitUnderBox = false;

    loadSplash();
    gSplashVisible = true;
    gLabel.reset();
    // The splash shows at once, through the whole start-up.
    gFrameCount = 0;
    drawLoadingScreen(true);
    present();

    adSimulator::reset();
    textField::installHooks();
    PlatformCallbacks& h = gPlatformCallbacks;
    h.hideSplash = &hideSplash;
    h.onContentProgress = &setLoadingProgress;
    h.showAlert = &hookShowAlert;
    h.exitApplication = &hookExit;
    h.showWaitIndicator = &showWaitIndicator;
    h.acquireRenderContext = &acquireRenderContext;
    h.releaseRenderContext = &releaseRenderContext;
    h.isFullScreen = &isFullScreen;
    h.setFullScreen = &setFullScreen;
    return true;
}

void runOneFrame() {
    WindowHost host;
    frame_loop::runFrame(host);
}

void markFrameTime() { gPreviousFrameTicks = quv_time::getTicks(); }

// The display's refresh rate in Hz, 0 where it reports none.
int displayRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = gWindow ? SDL_GetWindowDisplayIndex(gWindow) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int run() {
    WindowHost host;
    // The swap waits for the display where it can; the pacer keeps the same rate where it
    // cannot, so a still screen is not redrawn faster than it is shown.
    if (gWindow && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    const int fps = frame_loop::framesPerSecondFor(displayRefreshRate());
    QUV_LOG_INFO("Frames paced to %d per second\n", fps);
    frame_loop::Pacer pacer(frame_loop::systemClock(), fps);
    frame_digest::start();
    frame_loop::run(host, pacer);
    frame_digest::stop();
    return 0;
}

void destroy() {
    gWaitOverlay = false;
    window_alert::clear();  // the program is ending: what follows the alerts is not begun
    {
        std::lock_guard<std::mutex> lock(gFailedAlertMutex);
        endFailedAlertRun();
    }
    textField::hide();
    deleteFramebuffer(gSplashFramebuffer);
    deleteFramebuffer(gWhiteFramebuffer);
    if (gSplashTexture) glDeleteTextures(1, &gSplashTexture);
    gSplashTexture = 0;
    if (gWhiteTexture) glDeleteTextures(1, &gWhiteTexture);
    gWhiteTexture = 0;
    if (gWhiteCopyTexture) glDeleteTextures(1, &gWhiteCopyTexture);
    gWhiteCopyTexture = 0;
    gSplashVisible = false;
    gWindowReady = false;
    tearDown();
}

void hideSplash() {
    gSplashVisible = false;
    deleteFramebuffer(gSplashFramebuffer);
    if (gSplashTexture) glDeleteTextures(1, &gSplashTexture);
    gSplashTexture = 0;
}

bool isSplashVisible() { return gSplashVisible; }
bool isMinimised() { return gMinimised; }
const char* getLoadingLabelText() { return gLabel.text(); }
void setLoadingProgress(int32_t value) { gLabel.setProgressValue(value); }

void setFullScreen(bool on) {
    if (on == gFullScreen || !gWindow) return;
    if (SDL_SetWindowFullscreen(gWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        QUV_ASSERT(!"result == DISP_CHANGE_SUCCESSFUL");
        return;
    }
    gFullScreen = on;
}

bool isFullScreen() { return gFullScreen; }

void setClientSize(int width, int height) {
    if (!gWindow) return;
    int x, y, w, h;
    SDL_GetWindowPosition(gWindow, &x, &y);
    SDL_GetWindowSize(gWindow, &w, &h);
    SDL_SetWindowSize(gWindow, width, height);
    SDL_SetWindowPosition(gWindow, x + w / 2 - width / 2, y);
}

void setOpacity(float opacity) {
    if (gWindow) SDL_SetWindowOpacity(gWindow, opacity);
}

void makeWorkerContexts() {
    if (gWorkerContextsMade || !gWindow || !gMainContext) return;
    std::vector<SDL_GLContext> made;
    for (int i = 0; i < kNumSharedContexts; ++i) {
        // Made while the main context is current, so each shares its objects.
        SDL_GLContext c = SDL_GL_CreateContext(gWindow);
        if (!c) {
            QUV_LOG_ERROR("Can't Create A second GL Rendering Context.\n");
            break;
        }
        made.push_back(c);
    }
    if (SDL_GL_MakeCurrent(gWindow, gMainContext) != 0) QUV_LOG_ERROR("Can't Activate The GL Rendering Context.\n");
    {
        task::ScopedLock lock(gPoolLock);
        gFreeContexts.insert(gFreeContexts.end(), made.begin(), made.end());
    }
    {
        std::lock_guard<std::mutex> lock(gMadeMutex);
        gWorkerContextsMade = true;
    }
    gMadeSignal.notify_all();
}

bool acquireRenderContext() {
    if (std::this_thread::get_id() == gMainThread) {
        makeWorkerContexts();
    } else {
        std::unique_lock<std::mutex> lock(gMadeMutex);
        gMadeSignal.wait(lock, [] { return gWorkerContextsMade || !gWindow; });
        if (!gWindow) return false;  // the window went while we waited
    }
    SDL_GLContext context = nullptr;
    {
        task::ScopedLock lock(gPoolLock);
        const std::thread::id self = std::this_thread::get_id();
        for (Binding& b : gBindings) {
            if (b.thread == self) {
                ++b.useCount;
                return true;
            }
        }
        if (gFreeContexts.empty()) {
            QUV_ASSERT(!"No more free render contexts!");
            return false;
        }
        context = gFreeContexts.back();
        gFreeContexts.pop_back();
    }
    if (SDL_GL_MakeCurrent(gWindow, context) != 0) {
        task::ScopedLock lock(gPoolLock);
        gFreeContexts.push_back(context);
        return false;
    }
    task::ScopedLock lock(gPoolLock);
    gBindings.push_back({1, std::this_thread::get_id(), context});
    return true;
}

bool releaseRenderContext() {
    SDL_GLContext context = nullptr;
    {
        task::ScopedLock lock(gPoolLock);
        const std::thread::id self = std::this_thread::get_id();
        auto it = std::find_if(gBindings.begin(), gBindings.end(), [&](const Binding& b) { return b.thread == self; });
        if (it == gBindings.end()) return false;
        if (--it->useCount > 0) return true;
        context = it->context;
        gBindings.erase(it);
    }
    if (SDL_GL_MakeCurrent(gWindow, nullptr) != 0) return false;
    task::ScopedLock lock(gPoolLock);
    gFreeContexts.push_back(context);
    return true;
}

void showWaitIndicator(bool show) {
    if (show && !gWaitOverlay) textField::hide();
    gWaitOverlay = show;
}

void addScreenshot(const char* path, int frame) {
    if (path && *path) gScreenshots.push_back({path, frame});
}

std::string wrapAlertText(const char* text, unsigned columns) {
    std::string out;
    if (!text) return out;
    if (columns == 0) columns = 1;
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    auto width = [&](const char* b, const char* e) { return static_cast<unsigned>(std::count_if(b, e, isLead)); };
    unsigned used = 0;  // characters on the output's current line
    for (const char* p = text; *p;) {
        if (*p == '\n') {
            out += *p++;
            used = 0;
            continue;
        }
        if (*p == ' ') {
            const char* w = p + 1;
            while (*w && *w != ' ' && *w != '\n') ++w;
            if (used > 0 && used + 1 + width(p + 1, w) > columns) {
                out += '\n';  // the space becomes the break
                used = 0;
            } else {
                out += *p;
                ++used;
            }
            ++p;
            continue;
        }
        if (used == columns) {  // a word longer than a line is cut
            out += '\n';
            used = 0;
        }
        out += *p++;
        while (*p && !isLead(*p)) out += *p++;
        ++used;
    }
    return out;
}

}  // namespace quv_window
