#pragma once
// The script classes of the two massacres, CorpMassacre (whose logos are handed out as
// CorpMassacre_LogoInfo) and PlayerMassacre, and the helpers that read the massacre
// documents on their class tables.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/attack/Massacres.h"

namespace lua_support {
struct CorpMassacreHelper {};
struct PlayerMassacreHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::CorpMassacre);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerMassacre);
QUV_LUA_DECLARE_CLASS(lua_support::CorpMassacreHelper);
QUV_LUA_DECLARE_CLASS(lua_support::PlayerMassacreHelper);

namespace lua_support {
// Each massacre's class, then its helper.
void addCorpMassacreClasses();
void addPlayerMassacreClasses();
}  // namespace lua_support
