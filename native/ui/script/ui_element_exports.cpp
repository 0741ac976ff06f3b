// Binding file of UIElement and UIListener.

#include "ui/script/ui_element_exports.h"

#include "lua/luaBind.h"
#include "ui/script/ui_prop_exports.h"

namespace {

// Element methods report a removed element once, then go on.
template <auto F>
int elementCall(lua_State* L) {
    struct Reported {
        explicit Reported(bool removed) { UIElement::sRemovedReported = removed; }
        ~Reported() { UIElement::sRemovedReported = false; }
    };
    UIElement* self = lua::checkSelf<UIElement>(L);
    const bool removed = self && self->isRemoved();
    if (removed) QUV_ASSERT_AT(__FILE__, __LINE__, "!mAlreadyRemoved");
    Reported reported(removed);
    return lua::method<UIElement, F>(L);
}
template <auto F>
constexpr lua::Method E{&elementCall<F>, lua::method<UIElement, F>.arity};

void describeElement(LuaMethodTable& t) {
    using U = UIElement;
    t.add("create", lua::method<U, &U::create>);
    t.add("remove", lua::method<U, lua::classFunction<&U::remove>>);
    t.add("getCharName", E<&U::getName>);
    t.add("getParent", E<&U::getParent>);
    t.add("addChild", E<&U::addChild>);
    t.add("removeChild", E<&U::removeChild>);
    t.add("removeChildren", E<&U::removeChildren>);
    t.add("getFirstChild", E<&U::getFirstChild>);
    t.add("getLastChild", E<&U::getLastChild>);
    t.add("getNext", E<&U::getNext>);
    t.add("getPrev", E<&U::getPrev>);
    t.add("getChild", E<&U::getChild>);
    t.add("getChildByPath", E<&U::getChildByPath>);
    t.add("addListener", E<&U::addListener>);
    t.add("removeListener", E<&U::removeListener>);
    t.add("getPosition", E<&U::getPosition>);
    t.add("getPositionByAnchor", E<&U::getPositionByAnchor>);
    t.add("getPositionLT", E<&U::getPositionLT>);
    t.add("getPositionCenter", E<&U::getPositionCenter>);
    t.add("setPosition", E<&U::setPosition>);
    t.add("getGlobalPositionByAnchor", E<&U::getGlobalPositionByAnchor>);
    t.add("getGlobalPositionLT", E<&U::getGlobalPositionLT>);
    t.add("getGlobalPositionCenter", E<&U::getGlobalPositionCenter>);
    t.add("setGlobalPosition", E<&U::setGlobalPosition>);
    t.add("getAlignH", E<&U::getAlignH>);
    t.add("getAlignV", E<&U::getAlignV>);
    t.add("setAlign", E<&U::setAlign>);
    t.add("getAnchorH", E<&U::getAnchorH>);
    t.add("getAnchorV", E<&U::getAnchorV>);
    t.add("setAnchor", E<&U::setAnchor>);
    t.add("getSize", E<&U::getSize>);
    t.add("setSize", E<&U::setSize>);
    t.add("setScaledSize", E<&U::setScaledSize>);
    t.add("isVisible", E<&U::isVisible>);
    t.add("setVisible", E<&U::setVisible>);
    t.add("getAlpha", lua::method<U, &U::getAlpha>);
    t.add("setAlpha", E<&U::setAlpha>);
    t.add("setAlphaRate", E<&U::setAlphaRate>);
    t.add("getLayer", E<&U::getLayer>);
    t.add("getGlobalLayer", E<&U::getGlobalLayer>);
    t.add("setLayer", E<&U::setLayer>);
    t.add("isDisabled", E<&U::isDisabled>);
    t.add("setDisabled", E<&U::setDisabled>);
    t.add("adjustSizeToFit", E<&U::adjustSizeToFit>);
    t.add("inScreenSpace", E<&U::inScreenSpace>);
    t.add("setInputScale", E<&U::setInputScale>);
    t.add("setTag", E<&U::setTag>);
    t.add("getTag", E<&U::getTag>);
    t.add("setForceHandleInput", E<&U::setForceHandleInput>);
    t.add("captureInputForElem", lua::method<U, lua::classFunction<&captureInputForElem>>);
    t.add("getCapturedInputElem", lua::method<U, &getCapturedInputElem>);
    t.add("resetCapturedInputFromElem", lua::method<U, lua::classFunction<&resetCapturedInputFromElem>>);
    t.add("setIgnoreCaptureInputElement", E<&U::setIgnoreCaptureInputElement>);
    t.add("adjustColor", E<&U::adjustColor>);
    t.add("getHue", E<&U::getHue>);
    t.add("setHue", E<&U::setHue>);
    t.add("getSaturation", E<&U::getSaturation>);
    t.add("setSaturation", E<&U::setSaturation>);
    t.add("getBrightness", E<&U::getBrightness>);
    t.add("setBrightness", E<&U::setBrightness>);
    t.add("image", E<&U::obtainImageProp>);
    t.add("text", E<&U::obtainTextProp>);
    t.add("button", E<&U::obtainButtonProp>);
    t.add("bar", E<&U::obtainBarProp>);
    t.add("scaledBg", E<&U::obtainScaledBgProp>);
    t.add("scroller", E<&U::obtainScrollerProp>);
    t.add("slider", E<&U::obtainSliderProp>);
    t.add("textEdit", E<&U::obtainTextEditProp>);
    t.add("touchWall", E<&U::obtainTouchWallProp>);
    t.add("clipRect", E<&U::obtainClipRectProp>);
    t.add("screenResizable", E<&U::obtainScreenResizableProp>);
}

}  // namespace

QUV_LUA_CLASS(UIElement, "UIElement", void, describeElement)
QUV_LUA_CLASS(UIElement::Listener, "UIListener", void, nullptr)

void registerUIElementExports() {
    registerUIPropExports();  // elements hand out their properties
    lua::addClass<UIElement::Listener>();
    lua::addClass<UIElement>();
    lua::addFunction<"UIElement_create", &UIElement::create>();
}
