#pragma once
// The script classes Artifact and ArtifactList and their registrations, which the army's
// registration list calls in its order.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/army/Artifacts.h"

QUV_LUA_DECLARE_CLASS(gameAPI::Artifact);
QUV_LUA_DECLARE_CLASS(gameAPI::ArtifactList);

namespace lua_support {
void addArtifactClass();
void addArtifactListClass();
}  // namespace lua_support
