#pragma once
// The script class of the star base's sign-in record.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/authorization/Authorization.h"

QUV_LUA_DECLARE_CLASS(gameAPI::Authorization);
