// The script globals of the pages: changing the base page, popups, fades, the forced
// element, popup look-up, button callbacks; the "InitPageType" table; page kinds.
#include <string>

#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "sources/pages/ScriptPages.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/script/ui_exports.h"

namespace {

struct CreatorGUIPage : PageCreator {
    CreatorGUIPage() : PageCreator("GUIPage") {}
    Page* create() override { return new GUIPage(); }
};

struct CreatorPopupPage : PageCreator {
    CreatorPopupPage() : PageCreator("PopupPage") {}
    Page* create() override { return new PopupPage(); }
};

Page::Params makeParams(const char* script, int layer, int initType, const char* text1, int intParam,
                        const char* text2, bool phantom) {
    PageInitParams p;
    if (script) p.scriptFile = script;
    p.layer = layer;
    p.initType = initType;
    if (text1) p.textParam1 = text1;
    p.intParam = intParam;
    if (text2) p.textParam2 = text2;
    p.withPhantomArmy = phantom;
    Page::Params params;
    params.set(p);
    return params;
}

void gotoPageFromLUA(const char* script, int layer) {
    pages::gotoGUIPageWithFade(makeParams(script, layer, -1, "", -1, "", false), 0.3f);
}

void gotoPageFromLUAWithParam(const char* script, int type, const char* text1, int value, const char* text2) {
    pages::gotoGUIPageWithFade(makeParams(script, 10000, type, text1, value, text2, false), 0.3f);
}

void gotoPageFromLUAWithParamWithPhantomArmy(const char* script, int type, const char* text1, int value,
                                             const char* text2) {
    pages::gotoGUIPageWithFade(makeParams(script, 10000, type, text1, value, text2, true), 0.3f);
}

void showPopupFromLUA(const char* script, int layer, bool blocksBelow) {
    Page::Params params = makeParams(script, layer, -1, "", 0, "", false);
    Page* top = page_manager::getTopPage();
    page_manager::PopupListener* listener = nullptr;
    if (top && !top->isPopup()) listener = dynamic_cast<BasePage*>(top);
    page_manager::showPopup(params, blocksBelow, listener);
}

void closePopupFromLUA(bool all) { page_manager::closeTopPopup(all, false); }

void closeConcretePopup(UIElement* element) { page_manager::closePopup(element); }

int getTopPageName(lua_State* L) {
    Page* top = page_manager::getTopPage();
    UIElement* root = top ? top->getRoot() : nullptr;
    if (root) lua_pushstring(L, root->getName());
    else lua_pushnil(L);
    return 1;
}

void fade(float duration, int mode) {
    if (duration == 0.f) duration = 0.3f;
    BasePage* base = dynamic_cast<BasePage*>(page_manager::getBasePage());
    if (!base) return;
    if (!base->getFader()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mFader");
        return;
    }
    base->getFader()->start(mode, duration);
}

void pageFadeIn(float duration) { fade(duration, 1); }
void pageFadeOut(float duration) { fade(duration, 2); }

void pageSetForceElement(UIElement* element) { pages::setForceElement(element); }

BasePage* BasePage_getPopupByRoot(UIElement* element) {
    for (unsigned i = 0; i < page_manager::getNumPopups(); ++i) {
        BasePage* p = dynamic_cast<BasePage*>(page_manager::getPopup(i).page);
        if (p && element && p->getRoot() == element) return p;
    }
    return nullptr;
}

void setButtonLuaCallback(UIElement* element, const char* table, const char* fn, int number) {
    if (!element) return;
    const std::string t = table ? table : "", f = fn ? fn : "";
    element->setCallback([t, f, number](int, int eventId, int) {
        if (eventId != UIPButton::evClick) return false;
        callLuaProc(t.c_str(), f.c_str(), number);
        return true;
    });
}

void setButtonFullLuaCallback(UIElement* element, const char* table, const char* fn, int number) {
    if (!element) return;
    const std::string t = table ? table : "", f = fn ? fn : "";
    element->setCallback([t, f, number](int, int eventId, int) {
        lua_State* L = gLuaState;
        if (!L) return false;
        const int top = lua_gettop(L);
        luaQuv::call_detail::pushProc(L, t.c_str(), f.c_str());
        lua_pushnumber(L, eventId);
        lua_pushnumber(L, number);
        if (luaQuv::pcallOn(L, 2, 1) != 0) {
            QUV_LOG_WARNING("%s %s\n", f.c_str(), lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        const bool handled = lua::opt<bool>(L, -1);
        lua_settop(L, top);
        return handled;
    });
}

void describeBasePage(LuaMethodTable& t) { t.add("setBlocked", lua::method<BasePage, &BasePage::setBlocked>); }

#define INIT_PAGE_TYPES(X)                                                                                          \
    X(tOwnStarBase, 0) X(tGuestStarBase, 1) X(tStarBaseForAttack, 2) X(tStarBaseForReplay, 3)                         \
    X(tStarBaseForRevenge, 4) X(tStarBaseForStrongestTopAttack, 5) X(tStarBaseForStrongestTopReplay, 6)                \
    X(tStarBaseForDuelAttack, 7) X(tStarBaseForDuelReplay, 8) X(tStarBaseForTutorialAttack, 9) X(tDevStarBase, 10)    \
    X(tDevMission, 11) X(tDevMissionSpace, 12) X(tDevStarBaseForAttack, 13) X(tDevStarBaseForAttackCompany, 14)       \
    X(tDevStarBaseForAttackSpaceBase, 15) X(tDevStarBaseForAttackSpaceCompany, 16)                                  \
    X(tDevStarBaseForAttackCorpMassacre, 17) X(tStarBaseForRaidAttack, 18) X(tStarBaseForRaidReplay, 19)             \
    X(tStarBaseForWarAttack, 20) X(tStarBaseForWarReplay, 21) X(tEventStarBase, 22) X(tStarBaseForEventAttack, 23)   \
    X(tDevStarBaseEvent, 24) X(tDevStarBaseSpace, 25) X(tStarBaseForEventReplay, 26) X(tOwnSpaceStarBase, 27)        \
    X(tStarBaseForAttackSpace, 28) X(tStarBaseForReplaySpace, 29) X(tGuestSpaceStarBase, 30) X(tStarBaseDefense, 31) \
    X(tDevStarBaseDefense, 32) X(tStarBaseForCorpMassacreAttack, 33) X(tStarBaseForMassacreAttack, 34)

#define INIT_PAGE_TYPE_ROW(name, value) lua::Constant{#name, value},
constexpr lua::Constant kInitPageTypes[] = {INIT_PAGE_TYPES(INIT_PAGE_TYPE_ROW)};

}  // namespace

QUV_LUA_CLASS(BasePage, "BasePage", UIElement::Listener, describeBasePage)

namespace pages {

void registerAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Made here, not as globals: registration runs before main, maybe ahead of this file's
    // own global constructors.
    static CreatorGUIPage creatorGUIPage;
    static CreatorPopupPage creatorPopupPage;
    PagePrerequisites::add(&creatorGUIPage);
    PagePrerequisites::add(&creatorPopupPage);
    ui_lua::registerExports();
    lua::addClass<BasePage>();
    lua::addFunction<"gotoPageFromLUA", &gotoPageFromLUA>();
    lua::addFunction<"showPopupFromLUA", &showPopupFromLUA>();
    lua::addFunction<"gotoPageFromLUAWithParamWithPhantomArmy", &gotoPageFromLUAWithParamWithPhantomArmy>();
    lua::addFunction<"gotoPageFromLUAWithParam", &gotoPageFromLUAWithParam>();
    lua::addFunction<"closePopupFromLUA", &closePopupFromLUA>();
    lua::addFunction<"closeConcretePopup", &closeConcretePopup>();
    lua::addFunction<"getTopPageName", &getTopPageName>();
    lua::addFunction<"pageFadeIn", &pageFadeIn>();
    lua::addFunction<"pageFadeOut", &pageFadeOut>();
    lua::addFunction<"pageSetForceElement", &pageSetForceElement>();
    lua::addFunction<"BasePage_getPopupByRoot", &BasePage_getPopupByRoot>();
    lua::addFunction<"setButtonLuaCallback", &setButtonLuaCallback>();
    lua::addFunction<"setButtonFullLuaCallback", &setButtonFullLuaCallback>();
    lua::addConstants<"InitPageType", kInitPageTypes>();
    luaQuv::setGameErrorHandler(&onScriptError);
}

}  // namespace pages
