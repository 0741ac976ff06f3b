#pragma once
// The script classes Artifact and ArtifactList, which the profile's registration list
// adds in its order.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/army/Artifacts.h"

QUV_LUA_DECLARE_CLASS(gameAPI::Artifact);
QUV_LUA_DECLARE_CLASS(gameAPI::ArtifactList);
