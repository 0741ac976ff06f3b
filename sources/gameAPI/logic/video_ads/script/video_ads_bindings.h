#pragma once
// The script face of the video ads: its registration, in the order of the star base's
// list, and its event handlers.

namespace lua_support {
// The "video_ads" constants and the video_ads_ globals.
void addVideoAdsGlobals();
// The video-ad service's event handlers, from the game root's start to its shutdown.
void startVideoAds();
void stopVideoAds();
}  // namespace lua_support
