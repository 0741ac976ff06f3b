#pragma once
// Script exports of the UI: UIElement, UIListener, the property classes, their
// constants and UIElement_create. Adds them to the registration lists once.

namespace ui_lua {
void registerExports();
}

#include "lua/luaQuvRegistrator.h"
#include "ui/UIElement.h"

QUV_LUA_DECLARE_CLASS(UIElement);
QUV_LUA_DECLARE_CLASS(UIElement::Listener);
