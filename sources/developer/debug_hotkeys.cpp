#include "sources/developer/debug_hotkeys.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/input_event.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "platform/quv_window.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"
#include "tools/profiler/profiler.h"
#include "ui/UIElement.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/elems/props/UIPImage.h"
#include "ui/elems/props/UIPText.h"

namespace debug_hotkeys {
namespace {

constexpr int32_t kModCtrl = 1;
constexpr int32_t kModShift = 2;
constexpr int32_t kKeyF2 = 0x71, kKeyF3 = 0x72, kKeyF4 = 0x73, kKeyF5 = 0x74, kKeyF6 = 0x75, kKeyF7 = 0x76,
                  kKeyF8 = 0x77, kKeyF9 = 0x78, kKeyF12 = 0x7B;

bool gUIHidden = false;
bool gDebugInfoShown = true;
bool gSeeThrough = false;
bool gRestartAllowed = true;
void (*gSetBuildInfoVisible)(bool) = nullptr;

// Waits for the action batch in flight, then restarts once.
class DebugRestarter : public Vary {
public:
    bool update(float) override {
        if (gameAPI::protocol::getNumBatchesInFlight() > 0) return true;
        GameRestartChecker::runRestartStep();
        return false;
    }
    void onRemovedFromQueue() override {
        gRestartAllowed = true;
        delete this;
    }
};

void debugRestart() {
    if (!gRestartAllowed) {
        quv_log(elInfo, __FILE__, "debug_hotkeys::onEvent", __LINE__,
                "Fail to restart game due to not all actions were completed, waiting...\n");
        return;
    }
    gRestartAllowed = false;
    gameAPI::protocol::sendActions(true);
    DebugRestarter* restarter = new DebugRestarter();
    if (!gDefaultManager || !gDefaultManager->addToQueue(restarter, VARY_ROOT_QUEUE)) {
        QUV_LOG_ERROR("The debug restart could not join its queue\n");
        delete restarter;
        gRestartAllowed = true;
    }
}

void toggleUI() {
    if (!gScreenElement) return;
    gUIHidden = !gUIHidden;
    const glm::vec2 offset = gUIHidden ? glm::vec2(-5000.f, -5000.f) : glm::vec2(0.f, 0.f);
    if (gScreenElement->getPosition() != offset) {
        gScreenElement->setPosition(offset, true);
        gScreenElement->updatePosition(true);
    }
}

void toggleDebugInfo() {
    gDebugInfoShown = !gDebugInfoShown;
    profiler::setDisplay(gDebugInfoShown, 50, 3);
    if (gSetBuildInfoVisible) gSetBuildInfoVisible(gDebugInfoShown);
}

void clearConsole() {
    if (!isatty(STDOUT_FILENO)) return;
    fputs("\033[2J\033[H", stdout);
    fflush(stdout);
}

void wipeTextureCache() {
    if (file::isDirectory(file::stPersistentStorage, "texcache"))
        file::removeDirTree(file::stPersistentStorage, "texcache");
    texture_cache::deleteHistory();
    texture_cache::loadSettings();
    texture_cache::loadHistory();
}

bool isBaseStarted() { return gameAPI::gStarBase && gameAPI::gStarBase->isStarted(); }

void onKeyUp(int32_t key, int32_t mods) {
    if (key == kKeyD && (mods & kModCtrl)) {
        dumpUI();
        return;
    }
    if (!isBaseStarted()) return;
    switch (key) {
        case kKeyF1:
            if (mods & kModShift) {
                toggleUI();
            } else if (mods == 0 && gameAPI::gStarBase->getMode() == gameAPI::StarBase::modeOwn) {
                if (gameAPI::profile::keepStarBase()) GameRestartChecker::runRestartStep();
            }
            break;
        case kKeyF2: toggleDebugInfo(); break;
        case kKeyF3: debugRestart(); break;
        case kKeyF4: clearConsole(); break;
        case kKeyF5:
            if (mods & kModShift) {
                gSeeThrough = !gSeeThrough;
                quv_window::setOpacity(gSeeThrough ? 127.f / 255.f : 1.f);
            } else {
                quv_window::setClientSize(960, 640);
            }
            break;
        case kKeyF6: quv_window::setClientSize(1136, 640); break;
        case kKeyF7: quv_window::setClientSize(1334, 750); break;
        case kKeyF8: quv_window::setClientSize(1024, 768); break;
        case kKeyF9: {
            const bool on = gPlatformCallbacks.isFullScreen ? gPlatformCallbacks.isFullScreen() : true;
            if (gPlatformCallbacks.setFullScreen) gPlatformCallbacks.setFullScreen(!on);
            break;
        }
        case kKeyF12: wipeTextureCache(); break;
        default: break;
    }
}

// JSON strings of names and keys: quotes, backslashes and control characters escaped.
std::string jsonText(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char* materialName(const Material* m) { return m ? m->getName() : ""; }

void dumpElement(const UIElement* e, std::string& out, bool& first) {
    if (!e->isVisible() || e->isHidden() || e->getAlpha() <= 0.01f) return;
    char type[300];
    type[0] = 0;
    if (const UIPImage* image = e->findProp<UIPImage>()) {
        snprintf(type, sizeof(type), ",\"type\":\"image\",\"key\":\"%s\"",
                 jsonText(materialName(image->getMaterial())).c_str());
    } else if (const UIPText* text = e->findProp<UIPText>()) {
        char spritePart[128] = "";
        if (const Sprite* s = text->getTextSprite()) {
            snprintf(spritePart, sizeof(spritePart), ",\"tx\":%d,\"ty\":%d,\"tw\":%d,\"th\":%d",
                     int(s->getPosition()[0]), int(s->getPosition()[1]), int(s->getSize()[0]), int(s->getSize()[1]));
        }
        snprintf(type, sizeof(type), ",\"type\":\"text\",\"font\":\"%s\",\"fontSize\":%u,\"fontColor\":%u,\"align\":%d%s,\"s\":\"\"",
                 jsonText(text->getFontName()).c_str(), unsigned(text->getFontSize()), text->getFontColor(),
                 text->getTextAlign(), spritePart);
    } else if (const UIPButton* button = e->findProp<UIPButton>()) {
        snprintf(type, sizeof(type), ",\"type\":\"button\",\"key\":\"%s\"",
                 jsonText(materialName(button->getStateInfo(UIPButton::sNormal).material)).c_str());
    }
    if (type[0]) {
        char entry[600];
        const glm::vec2& pos = e->getGlobalPositionLT();
        const glm::vec2& size = e->getSize();
        snprintf(entry, sizeof(entry), "%s  {\"name\":\"%s\",\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"alpha\":%.2f%s}",
                 first ? "" : ",\n", jsonText(e->getName()).c_str(), int(pos.x), int(pos.y), int(size.x), int(size.y),
                 double(e->getAlpha()), type);
        out += entry;
        first = false;
    }
    for (const UIElement* c = e->getFirstChild(); c; c = c->getNext()) dumpElement(c, out, first);
}

}  // namespace

void reset() {
    gUIHidden = false;
    gDebugInfoShown = true;
    gSeeThrough = false;
    gRestartAllowed = true;
}

bool isUIHidden() { return gUIHidden; }
bool isDebugInfoShown() { return gDebugInfoShown; }
bool isSeeThrough() { return gSeeThrough; }
bool isRestartAllowed() { return gRestartAllowed; }
void setBuildInfoVisibility(void (*setVisible)(bool)) { gSetBuildInfoVisible = setVisible; }

std::string buildUIDump(const UIElement* root) {
    std::string out = "[\n";
    bool first = true;
    if (root) dumpElement(root, out, first);
    out += "\n]\n";
    return out;
}

void dumpUI() {
    const std::string text = buildUIDump(gScreenElement);
    file::writeData(file::stDocuments, "hud_dump.json", text.data(), static_cast<uint32_t>(text.size()), false, false);
    if (gPlatformCallbacks.showAlert) gPlatformCallbacks.showAlert("UI dump", "Saved documents/hud_dump.json", nullptr);
}

void onEvent(uint8_t id, void* data) {
    if (id != EVENT_INPUT || !data) return;
    const app::InputEvent* e = static_cast<const app::InputEvent*>(data);
    if (e->kind != app::ikKeyUp) return;
    onKeyUp(e->keyCode, e->modifiers);
}

}  // namespace debug_hotkeys
