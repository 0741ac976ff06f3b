#pragma once
// Script exports of the element properties: "UIProp", the base of the property classes
// "UIPImage", "UIPButton", "UIPText", "UIPBar", "UIPScaledBg", "UIPScreenResizable",
// "UIPScroller", "UIPSlider", "UIPTextEdit", "UIPTouchWall" and "UIPClipRect", and the
// constants of buttons and texts.

#include "lua/luaQuvRegistrator.h"
#include "ui/elems/props/UIPBar.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/elems/props/UIPImage.h"
#include "ui/elems/props/UIPScreenResizable.h"
#include "ui/elems/props/UIPScroller.h"
#include "ui/elems/props/UIPSlider.h"
#include "ui/elems/props/UIPText.h"
#include "ui/elems/props/UIPTextEdit.h"
#include "ui/elems/props/UIPTouchWall.h"

// Adds the classes and constants to the registration lists.
void registerUIPropExports();

QUV_LUA_DECLARE_CLASS(UIProp);
QUV_LUA_DECLARE_CLASS(UIPImage);
QUV_LUA_DECLARE_CLASS(UIPButton);
QUV_LUA_DECLARE_CLASS(UIPText);
QUV_LUA_DECLARE_CLASS(UIPBar);
QUV_LUA_DECLARE_CLASS(UIPScaledBg);
QUV_LUA_DECLARE_CLASS(UIPScreenResizable);
QUV_LUA_DECLARE_CLASS(UIPScroller);
QUV_LUA_DECLARE_CLASS(UIPSlider);
QUV_LUA_DECLARE_CLASS(UIPTextEdit);
QUV_LUA_DECLARE_CLASS(UIPTouchWall);
QUV_LUA_DECLARE_CLASS(UIPClipRect);
