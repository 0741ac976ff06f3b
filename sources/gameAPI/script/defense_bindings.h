#pragma once
// The script class of the defense-mode progress.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/defense_mode/DefenseInfo.h"

QUV_LUA_DECLARE_CLASS(gameAPI::DefenseInfo);
