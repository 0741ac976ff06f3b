#include "platform/window_alert.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "core/quv_log.h"
#include "core/task.h"
#include "graphics/Material.h"
#include "graphics/text/quv_freetype.h"
#include "platform/private/plain_gl.h"

namespace window_alert {
namespace {

constexpr int kMargin = 20;       // between the panel and the window's edge
constexpr int kTitleGap = 12;     // between the title and the text
constexpr int kButtonGap = 20;    // between the text and the button
constexpr int kBorder = 2;
constexpr uint32_t kBackdropColour = 0x80000000;  // half-dark over the game
constexpr uint32_t kBorderColour = 0xFF5A6482;
constexpr int32_t kVkReturn = 0x0D;
constexpr int32_t kVkEscape = 0x1B;

struct Alert {
    std::string title;
    std::string text;
    void (*onClose)() = nullptr;
};

// A text rendered into a texture of its own size.
struct Picture {
    GLuint texture = 0;
    int width = 0, height = 0;
};

std::mutex gMutex;  // guards the alerts: alerts come from any thread
std::deque<Alert> gAlerts;  // the front one is up
bool gChanged = false;

// Main thread only.
std::vector<void (*)()> gClosed;  // what follows the alerts closed, due to run
bool gPictured = false;           // the pictures below belong to the alert up
int gPicturedWidth = 0, gPicturedHeight = 0;  // in a window of this size
Picture gTitle, gText, gButton;
Layout gShown;
bool gPointerArmed = false;  // the press began on the button
int32_t gKeyArmed = 0;       // the key that went down while the alert was up

void release(Picture& p) {
    if (p.texture) glDeleteTextures(1, &p.texture);
    p = Picture{};
}

void releasePictures() {
    release(gTitle);
    release(gText);
    release(gButton);
    gPictured = false;
    gShown = Layout{};
}

// The renderer reads "<" as the start of its markup: a word joiner after each keeps the
// alert's text as it was written.
std::string asPlainText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') out += "\xE2\x81\xA0";
    }
    return out;
}

// The text rendered with the engine's text renderer into a texture; none when there is
// no text or it cannot be rendered (logged by the renderer).
Picture render(const std::string& text, int size, uint32_t colour, int width, int height, int maxLines) {
    Picture p;
    if (text.empty() || !quv_freetype::isInitialized()) return p;
    const std::string plain = asPlainText(text);
    quv_freetype::TextParams params;
    params.text = plain.c_str();
    params.width = width;
    params.height = height;
    params.fontName = kFont;
    params.fontSize = size;
    params.color = colour;
    params.maxLines = maxLines;
    params.ellipsis = maxLines > 0;
    quv_freetype::RenderResult r;
    {
        // The renderer's layout state is shared with the text materials made elsewhere.
        task::ScopedLock lock(Material::getLock());
        if (!quv_freetype::renderText(params, nullptr, 0, &r)) return p;
    }
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, r.bufferWidth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, r.fitWidth, r.fitHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, r.pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    free(r.pixels);
    p.width = r.fitWidth;
    p.height = r.fitHeight;
    return p;
}

void drawPicture(const Picture& p, const Rect& at) {
    if (p.texture) plain_gl::drawTexture(p.texture, at.x, at.y, at.w, at.h, true);
}

Rect centredIn(const Rect& box, int width, int height) {
    return {box.x + (box.w - width) / 2, box.y + (box.h - height) / 2, width, height};
}

}  // namespace

int textRoomWidth(int width) { return std::max(1, std::min(kPanelWidth, width - 2 * kMargin) - 2 * kPadding); }

int textRoomHeight(int height) {
    // The title keeps one line of its size.
    const int others = 2 * kMargin + 2 * kPadding + 2 * kTitleSize + kTitleGap + kButtonGap + kButtonHeight;
    return std::max(2 * kTextSize, height - others);
}

Layout layout(int width, int height, int titleWidth, int titleHeight, int textWidth, int textHeight) {
    Layout l;
    const int panelWidth = textRoomWidth(width) + 2 * kPadding;
    const int panelHeight = kPadding + titleHeight + (titleHeight > 0 && textHeight > 0 ? kTitleGap : 0) + textHeight +
                            kButtonGap + kButtonHeight + kPadding;
    l.panel = {(width - panelWidth) / 2, (height - panelHeight) / 2, panelWidth, panelHeight};
    l.title = {l.panel.x + (panelWidth - titleWidth) / 2, l.panel.y + kPadding, titleWidth, titleHeight};
    const int textTop = l.title.y + titleHeight + (titleHeight > 0 && textHeight > 0 ? kTitleGap : 0);
    l.text = {l.panel.x + (panelWidth - textWidth) / 2, textTop, textWidth, textHeight};
    l.button = {l.panel.x + (panelWidth - kButtonWidth) / 2, l.panel.y + panelHeight - kPadding - kButtonHeight,
                kButtonWidth, kButtonHeight};
    return l;
}

void push(const char* title, const char* text, void (*onClose)()) {
    Alert a{title ? title : "", text ? text : "", onClose};
    std::lock_guard<std::mutex> lock(gMutex);
    for (const Alert& waiting : gAlerts)
        if (waiting.title == a.title && waiting.text == a.text && waiting.onClose == a.onClose) return;
    // One with a continuation is never dropped: what follows it (a retry, a restart) would
    // never come.
    if (!a.onClose && gAlerts.size() > kMaxWaiting) {
        QUV_LOG_ERROR("Too many alerts waiting in the window: '%s' is dropped\n", a.title.c_str());
        return;
    }
    if (gAlerts.empty()) gChanged = true;
    gAlerts.push_back(std::move(a));
}

bool isUp() {
    std::lock_guard<std::mutex> lock(gMutex);
    return !gAlerts.empty();
}

std::string title() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gAlerts.empty() ? std::string() : gAlerts.front().title;
}

void close() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gAlerts.empty()) return;
        if (gAlerts.front().onClose) gClosed.push_back(gAlerts.front().onClose);
        gAlerts.pop_front();
        gChanged = true;
    }
    releasePictures();
    gPointerArmed = false;
    gKeyArmed = 0;
}

void onPointerDown(int x, int y) { gPointerArmed = gPictured && gShown.button.contains(x, y); }

void onPointerUp(int x, int y) {
    const bool click = gPointerArmed && gShown.button.contains(x, y);
    gPointerArmed = false;
    if (click) close();
}

void onKeyDown(int32_t vk, bool repeat) {
    if (!repeat && (vk == kVkReturn || vk == kVkEscape)) gKeyArmed = vk;
}

void onKeyUp(int32_t vk) {
    const bool armed = vk != 0 && vk == gKeyArmed;
    gKeyArmed = 0;
    if (armed) close();
}

bool runClosed() {
    std::vector<void (*)()> due;
    due.swap(gClosed);
    for (void (*onClose)() : due) onClose();
    return !due.empty();
}

bool takeChanged() {
    std::lock_guard<std::mutex> lock(gMutex);
    const bool changed = gChanged;
    gChanged = false;
    return changed;
}

void draw(int width, int height) {
    Alert up;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gAlerts.empty()) return;
        up = gAlerts.front();
    }
    if (gPictured && (width != gPicturedWidth || height != gPicturedHeight)) releasePictures();
    if (!gPictured) {
        gPictured = true;
        gPicturedWidth = width;
        gPicturedHeight = height;
        const int room = textRoomWidth(width);
        gTitle = render(up.title, kTitleSize, kTitleColour, room, 0, 1);
        gText = render(up.text, kTextSize, kTextColour, room, textRoomHeight(height), 0);
        gButton = render(kButtonText, kButtonTextSize, kTitleColour, kButtonWidth, kButtonHeight, 1);
        if (!gButton.texture) QUV_LOG_ERROR("The alert '%s' is shown without its texts\n", up.title.c_str());
        gShown = layout(width, height, gTitle.width, gTitle.height, gText.width, gText.height);
        const Layout& l = gShown;
        QUV_LOG_INFO("Alert '%s' shown in the window: panel %d,%d %dx%d, text %d,%d %dx%d, button %d,%d %dx%d\n",
                     up.title.c_str(), l.panel.x, l.panel.y, l.panel.w, l.panel.h, l.text.x, l.text.y, l.text.w,
                     l.text.h, l.button.x, l.button.y, l.button.w, l.button.h);
    }
    const Layout& l = gShown;
    plain_gl::begin(width, height);
    plain_gl::fillRect(0, 0, width, height, kBackdropColour);
    plain_gl::fillRect(l.panel.x - kBorder, l.panel.y - kBorder, l.panel.w + 2 * kBorder, l.panel.h + 2 * kBorder,
                       kBorderColour);
    plain_gl::fillRect(l.panel.x, l.panel.y, l.panel.w, l.panel.h, kPanelColour);
    plain_gl::fillRect(l.button.x, l.button.y, l.button.w, l.button.h, kButtonColour);
    drawPicture(gTitle, l.title);
    drawPicture(gText, l.text);
    drawPicture(gButton, centredIn(l.button, gButton.width, gButton.height));
}

void clear() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gAlerts.clear();
        gChanged = false;
    }
    gClosed.clear();
    releasePictures();
    gPointerArmed = false;
    gKeyArmed = 0;
}

}  // namespace window_alert
