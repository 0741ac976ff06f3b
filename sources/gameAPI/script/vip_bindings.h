#pragma once
// The script classes of the VIP level, the artifact protections, the surfaces and the
// watched-video record.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/surfaces/Surfaces.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"

QUV_LUA_DECLARE_CLASS(gameAPI::Vip);
QUV_LUA_DECLARE_CLASS(gameAPI::ArtifactProtections);
QUV_LUA_DECLARE_CLASS(gameAPI::Surfaces);
QUV_LUA_DECLARE_CLASS(gameAPI::VideoAds);
