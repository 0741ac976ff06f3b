// Binding file of UIProp and the property classes derived from it.

#include "ui/script/ui_prop_exports.h"

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "ui/script/ui_element_exports.h"

QUV_LUA_DECLARE_CLASS(Sprite);
QUV_LUA_DECLARE_CLASS(Material);

namespace {

void describeImage(LuaMethodTable& t) {
    using P = UIPImage;
    t.add("setMaterial", lua::method<P, lua::overload<const char*, bool>(&P::setMaterial)>);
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
    constexpr auto setStateInfo =
        lua::overload<int, const char*, const glm::vec2&, const glm::vec2&, uint32_t>(&P::setStateInfo);
    t.add("setStateInfo", lua::method<P, setStateInfo>);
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
    t.add("setFlag", lua::method<P, lua::as<void(unsigned short, bool), &P::setFlag>>);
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
    t.add("setup", lua::method<P, lua::overload<const char*, const char*, const char*, int, float>(&P::setup)>);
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

void describeScroller(LuaMethodTable& t) {
    using P = UIPScroller;
    t.add("setup", lua::method<P, lua::as<void(int, unsigned), &P::setup>>);
    t.add("add", lua::method<P, &P::add>);
    t.add("remove", lua::method<P, &P::remove>);
    t.add("removeAll", lua::method<P, &P::removeAll>);
    t.add("flush", lua::method<P, &P::flush>);
    t.add("flushAndArrange", lua::method<P, &P::flushAndArrange>);
    t.add("setScrollPosition", lua::method<P, &P::setScrollPosition>);
    t.add("getScrollPosition", lua::method<P, &P::getScrollPosition>);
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
    constexpr auto setup = lua::overload<int, const char*, const char*, const char*, const char*, bool>(&P::setup);
    t.add("setup", lua::method<P, setup>);
    t.add("setSliderPosition", lua::method<P, lua::as<void(int), &P::setSliderPosition>>);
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
    t.add("setup", lua::method<UIPClipRect, lua::as<void(unsigned), &UIPClipRect::setup>>);
}

constexpr lua::Constant kButtonInterpolations[] = {
    QUV_LUA_CONSTANT_OF(UIPButton, LINEAR),
    QUV_LUA_CONSTANT_OF(UIPButton, PARABOLIC),
    QUV_LUA_CONSTANT_OF(UIPButton, INV_PARABOLIC),
    QUV_LUA_CONSTANT_OF(UIPButton, INSTANTLY),
};

constexpr lua::Constant kTextContentModes[] = {
    QUV_LUA_CONSTANT_OF(UIPText, cmParentFit),
    QUV_LUA_CONSTANT_OF(UIPText, cmDockLeftTop),
    QUV_LUA_CONSTANT_OF(UIPText, cmDockLeftCenter),
    QUV_LUA_CONSTANT_OF(UIPText, cmDockCenter),
};

}  // namespace

QUV_LUA_CLASS(UIProp, "UIProp", void, nullptr)
QUV_LUA_CLASS(UIPImage, "UIPImage", UIProp, describeImage)
QUV_LUA_CLASS(UIPButton, "UIPButton", UIProp, describeButton)
QUV_LUA_CLASS(UIPText, "UIPText", UIProp, describeText)
QUV_LUA_CLASS(UIPBar, "UIPBar", UIProp, describeBar)
QUV_LUA_CLASS(UIPScaledBg, "UIPScaledBg", UIProp, describeScaledBg)
QUV_LUA_CLASS(UIPScreenResizable, "UIPScreenResizable", UIProp, describeScreenResizable)
QUV_LUA_CLASS(UIPScroller, "UIPScroller", UIProp, describeScroller)
QUV_LUA_CLASS(UIPSlider, "UIPSlider", UIProp, describeSlider)
QUV_LUA_CLASS(UIPTextEdit, "UIPTextEdit", UIProp, describeTextEdit)
QUV_LUA_CLASS(UIPTouchWall, "UIPTouchWall", UIProp, describeTouchWall)
QUV_LUA_CLASS(UIPClipRect, "UIPClipRect", UIProp, describeClipRect)

void registerUIPropExports() {
    lua::addClass<UIProp>();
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
    lua::addConstants<"UIPButton", kButtonInterpolations>();
    lua::addConstants<"UIPText", kTextContentModes>();
}
