#pragma once
// The script faces of the video ads, the mini boosts and the unlocks: their
// registrations, in the order of the star base's list.

namespace lua_support {
// The "video_ads" constants and the video_ads_ globals.
void addVideoAdsGlobals();
// MiniBoostsHelper, then MiniBoosts.
void addMiniBoostsClasses();
void addUnlocksHelperClass();
// The video-ad service's event handlers, from the game root's start to its shutdown.
void startVideoAds();
void stopVideoAds();
}  // namespace lua_support
