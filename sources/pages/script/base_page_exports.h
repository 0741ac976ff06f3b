#pragma once
// Script exports of the pages: the class "BasePage" (a UIListener), the page globals
// (changing the base page, popups, fades, the forced element, popup look-up, button
// callbacks) and the "InitPageType" table.

#include "lua/luaQuvRegistrator.h"
#include "sources/pages/ScriptPages.h"

// Adds the class, functions and constants to the registration lists.
void registerBasePageExports();

QUV_LUA_DECLARE_CLASS(BasePage);
