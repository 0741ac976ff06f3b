#pragma once
// Script exports of UI elements: the classes "UIElement" and "UIListener" and
// "UIElement_create".

#include "lua/luaQuvRegistrator.h"
#include "ui/UIElement.h"

// Adds the classes and the function to the registration lists, with the property classes.
void registerUIElementExports();

QUV_LUA_DECLARE_CLASS(UIElement);
QUV_LUA_DECLARE_CLASS(UIElement::Listener);
