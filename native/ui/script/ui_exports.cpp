#include "ui/script/ui_exports.h"

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "ui/elems/props/UIPBar.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/elems/props/UIPImage.h"
#include "ui/elems/props/UIPScreenResizable.h"
#include "ui/elems/props/UIPScroller.h"
#include "ui/elems/props/UIPSlider.h"
#include "ui/elems/props/UIPText.h"
#include "ui/elems/props/UIPTextEdit.h"
#include "ui/elems/props/UIPTouchWall.h"

QUV_LUA_DECLARE_CLASS(Sprite);
QUV_LUA_DECLARE_CLASS(Material);

namespace {

// Element methods report a removed element once, then go on.
template <auto F>
int E(lua_State* L) {
    UIElement* self = lua::checkSelf<UIElement>(L);
    const bool removed = self && self->isRemoved();
    if (removed) QUV_ASSERT_AT(__FILE__, __LINE__, "!mAlreadyRemoved");
    UIElement::sRemovedReported = removed;
    const int n = lua::method<UIElement, F>(L);
    UIElement::sRemovedReported = false;
    return n;
}

UIElement* create(const char* name, bool inScreenSpace) { return UIElement::create(name, inScreenSpace); }
// Methods that ignore their self read the element from argument 2.
int removeElement(lua_State* L) {
    lua::checkSelf<UIElement>(L);
    if (UIElement* e = lua::opt<UIElement*>(L, 2)) e->remove();
    return 0;
}
int captureInput(lua_State* L) {
    lua::checkSelf<UIElement>(L);
    captureInputForElem(lua::opt<UIElement*>(L, 2));
    return 0;
}
int resetCaptured(lua_State* L) {
    lua::checkSelf<UIElement>(L);
    resetCapturedInputFromElem(lua::opt<UIElement*>(L, 2));
    return 0;
}
void setVisible(UIElement& e, bool v) { e.setVisible(v); }
const char* getCharName(UIElement& e) { return e.getName(); }
UIElement* capturedInput() { return getCapturedInputElem(); }
glm::vec2 getPosition(UIElement& e) { return e.getPosition(); }
glm::vec2 getGlobalPositionLT(UIElement& e) { return e.getGlobalPositionLT(); }
glm::vec2 getSize(UIElement& e) { return e.getSize(); }

void describeElement(LuaMethodTable& t) {
    t.add("create", lua::method<UIElement, &create>);
    t.add("remove", &removeElement);
    t.add("getCharName", E<&getCharName>);
    t.add("getParent", E<&UIElement::getParent>);
    t.add("addChild", E<&UIElement::addChild>);
    t.add("removeChild", E<&UIElement::removeChild>);
    t.add("removeChildren", E<&UIElement::removeChildren>);
    t.add("getFirstChild", E<&UIElement::getFirstChild>);
    t.add("getLastChild", E<&UIElement::getLastChild>);
    t.add("getNext", E<&UIElement::getNext>);
    t.add("getPrev", E<&UIElement::getPrev>);
    t.add("getChild", E<&UIElement::getChild>);
    t.add("getChildByPath", E<&UIElement::getChildByPath>);
    t.add("addListener", E<&UIElement::addListener>);
    t.add("removeListener", E<&UIElement::removeListener>);
    t.add("getPosition", E<&getPosition>);
    t.add("getPositionByAnchor", E<&UIElement::getPositionByAnchor>);
    t.add("getPositionLT", E<&UIElement::getPositionLT>);
    t.add("getPositionCenter", E<&UIElement::getPositionCenter>);
    t.add("setPosition", E<&UIElement::setPosition>);
    t.add("getGlobalPositionByAnchor", E<&UIElement::getGlobalPositionByAnchor>);
    t.add("getGlobalPositionLT", E<&getGlobalPositionLT>);
    t.add("getGlobalPositionCenter", E<&UIElement::getGlobalPositionCenter>);
    t.add("setGlobalPosition", E<&UIElement::setGlobalPosition>);
    t.add("getAlignH", E<&UIElement::getAlignH>);
    t.add("getAlignV", E<&UIElement::getAlignV>);
    t.add("setAlign", E<&UIElement::setAlign>);
    t.add("getAnchorH", E<&UIElement::getAnchorH>);
    t.add("getAnchorV", E<&UIElement::getAnchorV>);
    t.add("setAnchor", E<&UIElement::setAnchor>);
    t.add("getSize", E<&getSize>);
    t.add("setSize", E<&UIElement::setSize>);
    t.add("setScaledSize", E<&UIElement::setScaledSize>);
    t.add("isVisible", E<&UIElement::isVisible>);
    t.add("setVisible", E<&setVisible>);
    t.add("getAlpha", lua::method<UIElement, &UIElement::getAlpha>);
    t.add("setAlpha", E<&UIElement::setAlpha>);
    t.add("setAlphaRate", E<&UIElement::setAlphaRate>);
    t.add("getLayer", E<&UIElement::getLayer>);
    t.add("getGlobalLayer", E<&UIElement::getGlobalLayer>);
    t.add("setLayer", E<&UIElement::setLayer>);
    t.add("isDisabled", E<&UIElement::isDisabled>);
    t.add("setDisabled", E<&UIElement::setDisabled>);
    t.add("adjustSizeToFit", E<&UIElement::adjustSizeToFit>);
    t.add("inScreenSpace", E<&UIElement::inScreenSpace>);
    t.add("setInputScale", E<&UIElement::setInputScale>);
    t.add("setTag", E<&UIElement::setTag>);
    t.add("getTag", E<&UIElement::getTag>);
    t.add("setForceHandleInput", E<&UIElement::setForceHandleInput>);
    t.add("captureInputForElem", &captureInput);
    t.add("getCapturedInputElem", lua::method<UIElement, &capturedInput>);
    t.add("resetCapturedInputFromElem", &resetCaptured);
    t.add("setIgnoreCaptureInputElement", E<&UIElement::setIgnoreCaptureInputElement>);
    t.add("adjustColor", E<&UIElement::adjustColor>);
    t.add("getHue", E<&UIElement::getHue>);
    t.add("setHue", E<&UIElement::setHue>);
    t.add("getSaturation", E<&UIElement::getSaturation>);
    t.add("setSaturation", E<&UIElement::setSaturation>);
    t.add("getBrightness", E<&UIElement::getBrightness>);
    t.add("setBrightness", E<&UIElement::setBrightness>);
    t.add("image", E<&UIElement::obtainImageProp>);
    t.add("text", E<&UIElement::obtainTextProp>);
    t.add("button", E<&UIElement::obtainButtonProp>);
    t.add("bar", E<&UIElement::obtainBarProp>);
    t.add("scaledBg", E<&UIElement::obtainScaledBgProp>);
    t.add("scroller", E<&UIElement::obtainScrollerProp>);
    t.add("slider", E<&UIElement::obtainSliderProp>);
    t.add("textEdit", E<&UIElement::obtainTextEditProp>);
    t.add("touchWall", E<&UIElement::obtainTouchWallProp>);
    t.add("clipRect", E<&UIElement::obtainClipRectProp>);
    t.add("screenResizable", E<&UIElement::obtainScreenResizableProp>);
}

void describeListener(LuaMethodTable&) {}

// ---- properties ----------------------------------------------------------------------

void buttonSetFlag(UIPButton& b, unsigned short flags, bool on) { b.setFlag(flags, on); }
void scrollerSetup(UIPScroller& s, int type, unsigned layers) { s.setup(type, static_cast<int>(layers)); }
void sliderSetPosition(UIPSlider& s, int position) { s.setSliderPosition(position); }
void clipRectSetup(UIPClipRect& c, unsigned layers) { c.setup(static_cast<int>(layers)); }

void describeImage(LuaMethodTable& t) {
    using P = UIPImage;
    t.add("setMaterial", lua::method<P, static_cast<void (P::*)(const char*, bool)>(&P::setMaterial)>);
    t.add("getMaterial", lua::method<P, &P::getMaterial>);
    t.add("setAddEffect", lua::method<P, &P::setAddEffect>);
    t.add("setNearestFiltering", lua::method<P, &P::setNearestFiltering>);
    t.add("setFlipX", lua::method<P, &P::setFlipX>);
    t.add("setFlipY", lua::method<P, &P::setFlipY>);
    t.add("setColor", lua::method<P, &P::setColor>);
    t.add("setAngle", lua::method<P, &P::setAngle>);
    t.add("getAngle", lua::method<P, &P::getAngle>);
    t.add("adjustColor", lua::method<P, &P::adjustColor>);
    t.add("getImageSprite", lua::method<P, &P::getImageSprite>);
}

void describeButton(LuaMethodTable& t) {
    using P = UIPButton;
    t.add("setStateInfo", lua::method<P, static_cast<void (P::*)(int, const char*, const glm::vec2&, const glm::vec2&,
                                                                   uint32_t)>(&P::setStateInfo)>);
    t.add("setAdditionalSpace", lua::method<P, &P::setAdditionalSpace>);
    t.add("setMode", lua::method<P, &P::setMode>);
    t.add("getMode", lua::method<P, &P::getMode>);
    t.add("setChecked", lua::method<P, &P::setChecked>);
    t.add("getChecked", lua::method<P, &P::getChecked>);
    t.add("setDragEnabled", lua::method<P, &P::setDragEnabled>);
    t.add("setSizeFromNormalState", lua::method<P, &P::setSizeFromNormalState>);
    t.add("getImageSprite", lua::method<P, &P::getImageSprite>);
    t.add("withAddImage", lua::method<P, &P::withAddImage>);
    t.add("startBlink", lua::method<P, &P::startBlink>);
    t.add("stopBlink", lua::method<P, &P::stopBlink>);
    t.add("setBlinkInterpolate", lua::method<P, &P::setBlinkInterpolate>);
    t.add("buttonHighlightVisibility", lua::method<P, &P::buttonHighlightVisibility>);
    t.add("setFlag", lua::method<P, &buttonSetFlag>);
    t.add("setMouseMoveEventDisabled", lua::method<P, &P::setMouseMoveEventDisabled>);
}

void describeText(LuaMethodTable& t) {
    using P = UIPText;
    t.add("setup", lua::method<P, &P::setup>);
    t.add("change", lua::method<P, &P::change>);
    t.add("getFontName", lua::method<P, &P::getFontName>);
    t.add("getFontSize", lua::method<P, &P::getFontSize>);
    t.add("getFontColor", lua::method<P, &P::getFontColor>);
    t.add("getTextSprite", lua::method<P, &P::getTextSprite>);
    t.add("setFontColor", lua::method<P, &P::setFontColor>);
    t.add("setAngle", lua::method<P, &P::setAngle>);
    t.add("getAngle", lua::method<P, &P::getAngle>);
    t.add("isRTLText", lua::method<P, &P::isRTLText>);
}

void describeBar(LuaMethodTable& t) {
    using P = UIPBar;
    t.add("setup", lua::method<P, static_cast<void (P::*)(const char*, const char*, const char*, int, float)>(&P::setup)>);
    t.add("setProgress", lua::method<P, &P::setProgressClamped>);
    t.add("getProgress", lua::method<P, &P::getProgress>);
    t.add("setColor", lua::method<P, &P::setColor>);
    t.add("getRealSize", lua::method<P, &P::getRealSize>);
    t.add("setAddEffect", lua::method<P, &P::setAddEffect>);
}

void describeScaledBg(LuaMethodTable& t) {
    t.add("setup", lua::method<UIPScaledBg, &UIPScaledBg::setup>);
    t.add("setColor", lua::method<UIPScaledBg, &UIPScaledBg::setColor>);
}

void describeScreenResizable(LuaMethodTable& t) {
    t.add("setFillMethod", lua::method<UIPScreenResizable, &UIPScreenResizable::setFillMethod>);
}

glm::vec2 scrollPosition(UIPScroller& s) { return s.getScrollPosition(); }

void describeScroller(LuaMethodTable& t) {
    using P = UIPScroller;
    t.add("setup", lua::method<P, &scrollerSetup>);
    t.add("add", lua::method<P, &P::add>);
    t.add("remove", lua::method<P, &P::remove>);
    t.add("removeAll", lua::method<P, &P::removeAll>);
    t.add("flush", lua::method<P, &P::flush>);
    t.add("flushAndArrange", lua::method<P, &P::flushAndArrange>);
    t.add("setScrollPosition", lua::method<P, &P::setScrollPosition>);
    t.add("getScrollPosition", lua::method<P, &scrollPosition>);
    t.add("setScrollPercent", lua::method<P, &P::setScrollPercent>);
    t.add("getScrollPercent", lua::method<P, &P::getScrollPercent>);
    t.add("forceStop", lua::method<P, &P::forceStop>);
    t.add("getScrollType", lua::method<P, &P::getScrollType>);
    t.add("getFirstChild", lua::method<P, &P::getFirstChild>);
    t.add("getContainer", lua::method<P, &P::getContainer>);
    t.add("setTouched", lua::method<P, &P::setTouched>);
    t.add("setNeedClipRect", lua::method<P, &P::setNeedClipRect>);
    t.add("setAdditionalSpace", lua::method<P, &P::setAdditionalSpace>);
}

void describeSlider(LuaMethodTable& t) {
    using P = UIPSlider;
    t.add("setup", lua::method<P, static_cast<void (P::*)(int, const char*, const char*, const char*, const char*, bool)>(
                                      &P::setup)>);
    t.add("setSliderPosition", lua::method<P, &sliderSetPosition>);
    t.add("getSliderPosition", lua::method<P, &P::getSliderPosition>);
    t.add("setSliderPercent", lua::method<P, &P::setSliderPercent>);
    t.add("getSliderPercent", lua::method<P, &P::getSliderPercent>);
}

void describeTextEdit(LuaMethodTable& t) {
    using P = UIPTextEdit;
    t.add("setup", lua::method<P, &P::setup>);
    t.add("startEdit", lua::method<P, &P::startEdit>);
    t.add("getText", lua::method<P, &P::getText>);
    t.add("setText", lua::method<P, &P::setText>);
    t.add("getHolder", lua::method<P, &P::getHolder>);
    t.add("setHolder", lua::method<P, &P::setHolder>);
    t.add("setCapitalize", lua::method<P, &P::setCapitalize>);
    t.add("setCorrectOffset", lua::method<P, &P::setCorrectOffset>);
    t.add("setShiftRootForEditState", lua::method<P, &P::setShiftRootForEditState>);
}

void describeTouchWall(LuaMethodTable& t) { t.add("setDisabled", lua::method<UIPTouchWall, &UIPTouchWall::setDisabled>); }

void describeClipRect(LuaMethodTable& t) {
    t.add("setup", lua::method<UIPClipRect, &clipRectSetup>);
}

}  // namespace

QUV_LUA_CLASS(UIElement, "UIElement", void, describeElement)
QUV_LUA_CLASS(UIElement::Listener, "UIListener", void, describeListener)
QUV_LUA_CLASS(UIPImage, "UIPImage", void, describeImage)
QUV_LUA_CLASS(UIPButton, "UIPButton", void, describeButton)
QUV_LUA_CLASS(UIPText, "UIPText", void, describeText)
QUV_LUA_CLASS(UIPBar, "UIPBar", void, describeBar)
QUV_LUA_CLASS(UIPScaledBg, "UIPScaledBg", void, describeScaledBg)
QUV_LUA_CLASS(UIPScreenResizable, "UIPScreenResizable", void, describeScreenResizable)
QUV_LUA_CLASS(UIPScroller, "UIPScroller", void, describeScroller)
QUV_LUA_CLASS(UIPSlider, "UIPSlider", void, describeSlider)
QUV_LUA_CLASS(UIPTextEdit, "UIPTextEdit", void, describeTextEdit)
QUV_LUA_CLASS(UIPTouchWall, "UIPTouchWall", void, describeTouchWall)
QUV_LUA_CLASS(UIPClipRect, "UIPClipRect", void, describeClipRect)

namespace ui_lua {

void registerExports() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    lua::addClass<UIPImage>();
    lua::addClass<UIPButton>();
    lua::addClass<UIPText>();
    lua::addClass<UIPBar>();
    lua::addClass<UIPScaledBg>();
    lua::addClass<UIPScreenResizable>();
    lua::addClass<UIPScroller>();
    lua::addClass<UIPSlider>();
    lua::addClass<UIPTextEdit>();
    lua::addClass<UIPTouchWall>();
    lua::addClass<UIPClipRect>();
    lua::addClass<UIElement::Listener>();
    lua::addClass<UIElement>();
    lua::addFunction<"UIElement_create", &create>();
    lua::addConstant<"UIPButton", "LINEAR", UIPButton::LINEAR>();
    lua::addConstant<"UIPButton", "PARABOLIC", UIPButton::PARABOLIC>();
    lua::addConstant<"UIPButton", "INV_PARABOLIC", UIPButton::INV_PARABOLIC>();
    lua::addConstant<"UIPButton", "INSTANTLY", UIPButton::INSTANTLY>();
    lua::addConstant<"UIPText", "cmParentFit", UIPText::cmParentFit>();
    lua::addConstant<"UIPText", "cmDockLeftTop", UIPText::cmDockLeftTop>();
    lua::addConstant<"UIPText", "cmDockLeftCenter", UIPText::cmDockLeftCenter>();
    lua::addConstant<"UIPText", "cmDockCenter", UIPText::cmDockCenter>();
}

}  // namespace ui_lua
