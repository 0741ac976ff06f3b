#include "sources/pages/ScriptPages.h"

#include <cstring>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "lua/luaQuv.h"
#include "lua/luaQuvCall.h"
#include "sources/pages/script/base_page_exports.h"
#include "ui/elems/props/UIPButton.h"

namespace {

int gOpenPopupCount = 0;
int gScriptErrors = 0;
bool gErrorAlertShown = false;
bool (*gSessionRunning)() = nullptr;

// The forced element: watched so that its removal clears it.
UIElement* gForceElement = nullptr;
struct ForceWatcher : UIElement::Listener {
    bool onButtonClicked(UIElement*, const char*) override { return false; }
    bool onCustomPropEvent(UIElement*, const char*, int, int, int) override { return false; }
    void onElementRemoved(UIElement* e) override {
        if (e == gForceElement) gForceElement = nullptr;
    }
} gForceWatcher;

// How a failed page call is logged: plainly, or with the error's text alone.
constexpr luaQuv::CallLog cfPlain{elWarning, "pageCall", "callLuaProc error: ", true};
constexpr luaQuv::CallLog cfTraced{elWarning, "pageCall", "", true};

// Calls table.fn (the global fn when no such table exists).
template <class... A>
void callProc(const luaQuv::CallLog& form, const char* table, const char* fn, const A&... args) {
    luaQuv::call(luaQuv::Callee::inTable(table, fn), form, args...);
}

template <class... A>
bool callBool(const char* table, const char* fn, const A&... args) {
    return luaQuv::call<bool>(luaQuv::Callee::inTable(table, fn), cfTraced, args...);
}

void callInt(const char* table, const char* fn, int value) { callProc(cfTraced, table, fn, value); }

// True when the global table `table` exists and has the field `fn`.
bool tableHas(const char* table, const char* fn) {
    lua_State* L = gLuaState;
    if (!L) return false;
    const int top = lua_gettop(L);
    luaQuv::getFieldSafe(L, LUA_GLOBALSINDEX, table);
    bool has = false;
    if (lua_istable(L, -1)) {
        luaQuv::getFieldSafe(L, -1, fn);
        has = !lua_isnil(L, -1);
    }
    lua_settop(L, top);
    return has;
}

struct CreatorGUIPage : PageCreator {
    CreatorGUIPage() : PageCreator("GUIPage") {}
    Page* create() override { return new GUIPage(); }
};

struct CreatorPopupPage : PageCreator {
    CreatorPopupPage() : PageCreator("PopupPage") {}
    Page* create() override { return new PopupPage(); }
};

}  // namespace

// ---- BasePage ----------------------------------------------------------------------------

BasePage::~BasePage() {
    delete mFader;
    mPendingParams.clear();
    QUV_ASSERT(_numRegs == 0);
}

bool BasePage::init(const Params& params) {
    mRoot = nullptr;
    delete mFader;
    mFader = nullptr;
    mBlocked = false;
    PageInitParams p;
    if (params.is<PageInitParams>()) p = params.get<PageInitParams>();
    mName = p.scriptFile.c_str();
    for (const char* slash; !mName.empty() && (slash = strchr(mName.c_str(), '/'));) {
        simple_string<128> rest(slash + 1);
        mName = rest;
    }
    if (const char* dot = strchr(mName.c_str(), '.')) {
        simple_string<128> stem;
        stem.append(mName.c_str(), static_cast<unsigned>(dot - mName.c_str()));
        mName = stem;
    }
    Page::init(params);
    luaQuv::loadScript(p.scriptFile.c_str());
    mRoot = luaQuv::call<luaQuv::Unchecked<UIElement*>>(
        luaQuv::Callee::inTable(mName.c_str(), "onCreate"), cfTraced, ui::getScreenSize(), p.initType,
        p.textParam1.c_str(), p.intParam, p.textParam2.c_str(), p.withPhantomArmy);
    if (mRoot) {
        mRoot->addListener(this);
        mRoot->setLayer(p.layer);
        if (gScreenElement) gScreenElement->addChild(mRoot);
    }
    EventManager::instance()->registerListener(EVENT_RENDER_SIZE_CHANGED, this);
    if (!isPopup()) {
        mFader = new PageFader(this);
        mFader->start(PageFader::sFadeOut, 0.3f);
    }
    return true;
}

void BasePage::detachRoot() {
    // The page goes away before its elements: they must not call it back later.
    if (mRoot && !mRoot->isRemoved()) mRoot->removeListener(this);
    if (gForceElement && !gForceElement->isRemoved()) gForceElement->removeListener(this);
    mRoot = nullptr;
}

void BasePage::close() {
    EventManager::instance()->unregisterListener(EVENT_RENDER_SIZE_CHANGED, this);
    if (mRoot) callProc(cfTraced, "IconsManager", "unload", mRoot->getName());
    callProc(cfPlain, mName.c_str(), "onDestroy");
    detachRoot();
    delete mFader;
    mFader = nullptr;
    Page::close();
}

void BasePage::update(float dt) {
    if (mRoot) mRoot->update(dt);
    callProc(cfTraced, mName.c_str(), "onUpdate", dt);
    callProc(cfPlain, "PopupManager", "checkNeededPopup");
}

void BasePage::onInput(const InputEvent& event) { callInt("PopupManager", "onInputEvent", event.kind); }

bool BasePage::onButtonClicked(UIElement*, const char* path) { return callBool(mName.c_str(), "onButtonClicked", path); }

bool BasePage::onCustomPropEvent(UIElement*, const char* path, int typeId, int eventId, int param) {
    return callBool(mName.c_str(), "onCustomPropEvent", path, typeId, eventId, param);
}

void BasePage::onElementRemoved(UIElement* element) {
    if (element == mRoot) mRoot = nullptr;  // the script removed the page's root
}

void BasePage::onEvent(uint8_t id, void*) {
    if (id != EVENT_RENDER_SIZE_CHANGED) return;
    if (mFader) mFader->fitToScreen();
    if (!mRoot) return;
    mRoot->setSize(ui::getScreenSize());
    callProc(cfPlain, mName.c_str(), "onChangeRootSize");
}

void BasePage::onPopupClosed(const char*, const Params&) { callProc(cfPlain, mName.c_str(), "onCloseTopPopup"); }

void BasePage::onFadeEvent(int status) {
    if (status != 1) return;
    if (!mPendingPageName.empty()) {
        Params copy = mPendingParams;
        page_manager::gotoPage(mPendingPageName.c_str(), copy);
        mPendingPageName.clear();
    }
    callProc(cfPlain, mName.c_str(), "onFadeInDone");
}

void BasePage::setPending(const char* name, const Params& params) {
    mPendingPageName = name;
    mPendingParams = params;
}

bool BasePage::inputGateOpen() {
    Page* base = page_manager::getBasePage();
    const BasePage* bp = dynamic_cast<BasePage*>(base);
    if (bp && bp->mFader && bp->mFader->isFading()) return false;
    return !*page_manager::getPageNameToGo() && !page_manager::getPageToGo();
}

bool BasePage::offerToForcedElement(const InputEvent& event) {
    UIElement* e = gForceElement;
    if (!e || e->isRemoved()) return false;
    UIPButton* b = e->findProp<UIPButton>();
    return b && b->handleInput(event);
}

// ---- GUIPage --------------------------------------------------------------------------

bool GUIPage::init(const Params& params) {
    if (!gLuaState) luaQuv::create();
    return BasePage::init(params);
}

void GUIPage::close() {
    BasePage::close();
    luaQuv::close();
}

void GUIPage::onInput(const InputEvent& event) {
    callInt("PopupManager", "onInputEvent", event.kind);
    if (!inputGateOpen()) return;
    bool handled = offerToForcedElement(event);
    if (!handled && mRoot) handled = UIElement::dispatchInput(mRoot, event);
    if (handled || getCapturedInputElem()) return;
    // What no element took goes to the battle map while a game session runs. The map
    // editor's builder modes are not in this build.
    if (event.kind == app::ikHover || event.kind == app::ikHoverBegin) return;
    if (!gSessionRunning || !gSessionRunning()) return;
    callProc(cfPlain, mName.c_str(), "onTouchMap");
    quv_sendEvent(EVENT_BATTLE_INPUT, const_cast<InputEvent*>(&event));
}

void GUIPage::onBack() { callProc(cfPlain, "UITools", "exit"); }

// ---- PopupPage ------------------------------------------------------------------------

bool PopupPage::init(const Params& params) {
    BasePage::init(params);
    ++gOpenPopupCount;
    mBlocked = true;
    if (mRoot) {
        mRoot->setLayer(mRoot->getLayer() + 2000 * (gOpenPopupCount - 1));
        callProc(cfTraced, "PopupManager", "onCreate", mRoot);
    }
    return true;
}

void PopupPage::close() {
    if (mRoot) {
        callProc(cfTraced, "AssistPanel", "removePanel", mRoot->getName());
        callProc(cfTraced, "PopupManager", "onDestroy", mRoot);
    }
    mRootResizePending = false;
    BasePage::close();
    --gOpenPopupCount;
}

void PopupPage::update(float dt) {
    BasePage::update(dt);
    if (mRoot) callProc(cfTraced, "AssistPanel", "updatePanel", mRoot->getName(), dt);
    if (mRootResizePending && !callBool("PopupManager", "isInProccesing")) {
        mRootResizePending = false;
        passResize();
    }
    callProc(cfTraced, "PopupManager", "onUpdate", dt);
}

void PopupPage::onInput(const InputEvent& event) {
    callInt("PopupManager", "onInputEvent", event.kind);
    if (!inputGateOpen() || mBlocked) return;
    if (event.kind == app::ikKeyDown && tableHas(mName.c_str(), "onKeyDown"))
        callInt(mName.c_str(), "onKeyDown", event.keyCode);
    if (!offerToForcedElement(event) && mRoot) UIElement::dispatchInput(mRoot, event);
}

void PopupPage::onBack() {
    if (callBool("UITools", "canClosePopup")) callBool(mName.c_str(), "onButtonClicked", "CloseButton");
}

void PopupPage::onEvent(uint8_t id, void*) {
    if (id != EVENT_RENDER_SIZE_CHANGED) return;
    if (callBool("PopupManager", "isInProccesing")) {
        mRootResizePending = true;
        return;
    }
    passResize();
}

void PopupPage::passResize() {
    if (page_manager::getTopPage() != this || !tableHas(mName.c_str(), "onChangeRootSize")) return;
    callProc(cfTraced, mName.c_str(), "onChangeRootSize", ui::getScreenSize());
}

// ---- module ---------------------------------------------------------------------------

namespace pages {

void registerAll() {
    // Made here, not as globals: registration runs before main, maybe ahead of this file's
    // own global constructors.
    static CreatorGUIPage creatorGUIPage;
    static CreatorPopupPage creatorPopupPage;
    if (!PagePrerequisites::get("GUIPage")) PagePrerequisites::add(&creatorGUIPage);
    if (!PagePrerequisites::get("PopupPage")) PagePrerequisites::add(&creatorPopupPage);
    registerBasePageExports();
    luaQuv::setGameErrorHandler(&onScriptError);
}

void gotoGUIPageWithFade(const Page::Params& params, float duration) {
    BasePage* base = dynamic_cast<BasePage*>(page_manager::getBasePage());
    // Without a fader the change happens at once; with one it waits for the screen to be black.
    if (!base || !base->getFader()) {
        Page::Params copy = params;
        page_manager::gotoPage("GUIPage", copy);
        return;
    }
    base->setPending("GUIPage", params);
    base->getFader()->start(PageFader::sFadeIn, duration);
}

int getNumScriptErrors() { return gScriptErrors; }

void setSessionRunningCheck(bool (*running)()) { gSessionRunning = running; }

void onScriptError(const char* message) {
    ++gScriptErrors;
    // The alert box is modal: one per run, so an error repeated every frame cannot keep
    // the client waiting on a button; later errors are logged and counted only.
    if (gErrorAlertShown || !gPlatformCallbacks.showAlert) return;
    gErrorAlertShown = true;
    gPlatformCallbacks.showAlert("Lua error", message ? message : "", nullptr);
}

UIElement* getForceElement() { return gForceElement; }

void setForceElement(UIElement* element) {
    if (gForceElement && !gForceElement->isRemoved()) gForceElement->removeListener(&gForceWatcher);
    gForceElement = element;
    if (!element) return;
    element->addListener(&gForceWatcher);
    if (BasePage* base = dynamic_cast<BasePage*>(page_manager::getBasePage())) element->addListener(base);
}

int getOpenPopupCount() { return gOpenPopupCount; }

}  // namespace pages
