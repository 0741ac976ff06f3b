// Binding file of BasePage and the page globals.

#include "sources/pages/script/base_page_exports.h"

#include <string>

#include "core/platform_callbacks.h"
#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/script/ui_element_exports.h"

namespace {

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

const char* getTopPageName() {
    Page* top = page_manager::getTopPage();
    UIElement* root = top ? top->getRoot() : nullptr;
    return root ? root->getName() : nullptr;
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
        return luaQuv::call<bool>(luaQuv::Callee::inTable(t.c_str(), f.c_str()),
                                  {elWarning, "setButtonFullLuaCallback", "", true}, eventId, number);
    });
}

// What the platform's account-suffix hook writes; empty without a hook.
const char* web_getPublisherName() {
    static char name[64];
    name[0] = 0;
    if (gPlatformCallbacks.getWebAccountSuffix) gPlatformCallbacks.getWebAccountSuffix(name, sizeof(name));
    name[sizeof(name) - 1] = 0;
    return name;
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

constexpr lua::Constant kInitPageTypes[] = {INIT_PAGE_TYPES(QUV_LUA_CONSTANT_ROW)};

}  // namespace

QUV_LUA_CLASS(BasePage, "BasePage", UIElement::Listener, describeBasePage)

void registerBasePageExports() {
    registerUIElementExports();
    lua::addClass<BasePage>();
    lua::addFunction<"gotoPageFromLUA", &gotoPageFromLUA>();
    lua::addFunction<"showPopupFromLUA", &showPopupFromLUA>();
    lua::addFunction<"gotoPageFromLUAWithParamWithPhantomArmy", &gotoPageFromLUAWithParamWithPhantomArmy>();
    lua::addFunction<"gotoPageFromLUAWithParam", &gotoPageFromLUAWithParam>();
    lua::addFunction<"closePopupFromLUA", &closePopupFromLUA>();
    lua::addFunction<"closeConcretePopup", &page_manager::closePopup>();
    lua::addFunction<"getTopPageName", &getTopPageName>();
    lua::addFunction<"pageFadeIn", &pageFadeIn>();
    lua::addFunction<"pageFadeOut", &pageFadeOut>();
    lua::addFunction<"pageSetForceElement", &pages::setForceElement>();
    lua::addFunction<"BasePage_getPopupByRoot", &BasePage_getPopupByRoot>();
    lua::addFunction<"setButtonLuaCallback", &setButtonLuaCallback>();
    lua::addFunction<"setButtonFullLuaCallback", &setButtonFullLuaCallback>();
    lua::addFunction<"web_getPublisherName", &web_getPublisherName>();
    lua::addConstants<"InitPageType", kInitPageTypes>();
}
