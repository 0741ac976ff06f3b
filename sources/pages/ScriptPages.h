#pragma once
// Script-driven pages: the native page loads a script, asks it to build the page's
// element tree and forwards life events, updates, input, clicks and resizes to the
// script's functions. GUIPage is the base-page kind and owns the script state;
// PopupPage runs in the state of the base page below it.

#include "core/event.h"
#include "core/live_object.h"
#include "sources/tools/PageFade.h"
#include "ui/Page.h"
#include "ui/UIElement.h"
#include "ui/page_manager.h"

class BasePage : public Page,
                 public UIElement::Listener,
                 public event::Listener,
                 public page_manager::PopupListener,
                 public PageFader::Listener,
                 public LiveObject {
public:
    BasePage() = default;
    ~BasePage() override;

    bool init(const Params& params) override;
    void close() override;
    void update(float dt) override;
    void onInput(const InputEvent& event) override;
    UIElement* getRoot() const override { return mRoot; }

    // UIElement::Listener
    bool onButtonClicked(UIElement* source, const char* path) override;
    bool onCustomPropEvent(UIElement* source, const char* path, int typeId, int eventId, int param) override;
    void onElementRemoved(UIElement* element) override;
    // event::Listener
    void onEvent(uint8_t id, void* data) override;
    // page_manager::PopupListener
    void onPopupClosed(const char* name, const Params& params) override;

    // PageFader::Listener; status 1: the screen is black (a fade to black ended).
    void onFadeEvent(int status) override;

    const char* getPageName() const { return mName.c_str(); }
    void setBlocked(bool blocked) { mBlocked = blocked; }
    bool isBlocked() const { return mBlocked; }
    // Base pages own a fader from their init to their close; popups have none.
    PageFader* getFader() const { return mFader; }

    void setPending(const char* name, const Params& params);

protected:
    // Whether input reaches pages now (no page change under way).
    static bool inputGateOpen();
    // Offers the event to the forced element's button; true when it took it.
    static bool offerToForcedElement(const InputEvent& event);
    void detachRoot();

    UIElement* mRoot = nullptr;
    simple_string<128> mName;
    PageFader* mFader = nullptr;
    simple_string<32> mPendingPageName;
    Params mPendingParams;
    bool mBlocked = false;
};

class GUIPage : public BasePage {
public:
    bool init(const Params& params) override;
    void close() override;
    void onInput(const InputEvent& event) override;
    void onBack() override;
};

class PopupPage : public BasePage {
public:
    bool init(const Params& params) override;
    void close() override;
    bool isPopup() const override { return true; }
    void update(float dt) override;
    void onInput(const InputEvent& event) override;
    void onBack() override;
    void onEvent(uint8_t id, void* data) override;
    void onPopupClosed(const char*, const Params&) override {}

private:
    void passResize();
    bool mRootResizePending = false;
};

namespace pages {
// Registers the page kinds "GUIPage" and "PopupPage", the page script globals, the
// "InitPageType" table and the game's script error handler. Called at start-up, before
// the first script state exists; a second call adds nothing.
void registerAll();
// Changes the base page through a fade to black when the base page has a fader.
void gotoGUIPageWithFade(const Page::Params& params, float duration);
// Number of script errors since start.
int getNumScriptErrors();
void onScriptError(const char* message);
// The element set by "pageSetForceElement", or none.
UIElement* getForceElement();
void setForceElement(UIElement* element);
// Count of popups opened and not yet closed.
int getOpenPopupCount();
// Whether the game session runs: only then does a base page pass on the touches no element
// took (event 128). Installed by the game root; null passes none.
void setSessionRunningCheck(bool (*running)());
}  // namespace pages
