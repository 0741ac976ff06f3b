#pragma once
// The match-log script classes: MatchLog, and the helpers MatchLogsHelper and
// ArtifactsHelper that work on the current base; registered among the classes that the
// star base hands out.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"

namespace lua_support {
struct MatchLogsHelper {};
struct ArtifactsHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::MatchLog);
QUV_LUA_DECLARE_CLASS(lua_support::MatchLogsHelper);
QUV_LUA_DECLARE_CLASS(lua_support::ArtifactsHelper);
