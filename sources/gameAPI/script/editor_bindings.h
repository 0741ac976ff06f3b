#pragma once
// The script classes of the base editor: the editor and the entries of its build lists.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"

QUV_LUA_DECLARE_CLASS(gameAPI::StarBaseEditor::BuildInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::StarBaseEditor);
