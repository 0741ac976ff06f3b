// What scripts see of the video ads: the video_ads_ globals and the "video_ads" constants,
// rewarded videos of each kind through the platform's ad hooks, with the music paused
// while one shows; VideoAds, the record of the video being watched and the forced
// debriefing video; and the service's events: a video's end (61), a placement loaded
// (62), the game's start (142).

#include <vector>

#include "app/platform_services.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/file/file.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"
#include "sources/gameAPI/logic/video_ads/script/video_ads_bindings.h"
#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/vip_bindings.h"

namespace {

using namespace video_ads;

template <int32_t Type>
bool showOf(int32_t targetUid) {
    return video_ads::show(Type, targetUid, &platform::onVideoAdShown);
}
template <int32_t Type>
bool showPlain() {
    return showOf<Type>(0);
}

bool isSupported() { return true; }
bool hasAd(const char* typeName) { return video_ads::hasVideoAd(lua_support::currentContextIfAny(), typeName); }
// Scripts ask with a base only; without one "gStarBase != nullptr" is asserted.
constexpr auto state = lua::onFound<&lua_support::currentContext, &videoAdState, vasOk>;
bool forCrystals() { return isVideoAdForCrystalsAvailable(lua_support::currentContextIfAny()); }
bool forSpeedup() { return isVideoAdForSpeedupAvailable(lua_support::currentContextIfAny()); }

void onEvent(uint8_t id, void* data) {
    gameAPI::BaseContext* base = lua_support::currentContextIfAny();
    if (id == EVENT_GAME_LISTENS_TO_INPUT) {
        reloadPlacements(base, platform::numAdServices, &platform::onVideoAdLoaded);
        return;
    }
    if (!data) return;
    const auto& result = *static_cast<const platform::VideoAdResult*>(data);
    if (id == EVENT_VIDEO_AD_SHOWN)
        onShowFinished(base, result.service, result.result, &platform::onVideoAdLoaded);
    else if (id == EVENT_VIDEO_AD_LOADED && base && base->hasScriptObject())
        base->callScript("onVideoAdAvailabilityChange", {gameAPI::ScriptArg::i(result.service)});
}

using gameAPI::VideoAds;

// Whatever the record did, the video is asked for; its end calls the scripts'
// "onForceDebriefingVideoCallback" through the current kind.
bool recordAndShow(VideoAds&, const char* videoId) {
    VideoAds::show(videoId);
    if (!showVideoAd(vatDebriefingForce, &platform::onVideoAdShown)) return false;
    setCurrent(vatDebriefingForce, 0);
    return true;
}

// A missing record fails quietly apart from the file layer's own line.
void onVideoFinished(VideoAds&) { file::remove(file::stDocuments, VideoAds::kRecordFile); }

void describeVideoAds(LuaMethodTable& t) {
    t.add("show", lua::method<VideoAds, &recordAndShow>);
    t.add("onVideoFinished", lua::method<VideoAds, &onVideoFinished>);
}

constexpr uint8_t kEvents[] = {EVENT_GAME_LISTENS_TO_INPUT, EVENT_VIDEO_AD_SHOWN, EVENT_VIDEO_AD_LOADED};

constexpr lua::Constant kStates[] = {QUV_LUA_CONSTANT(vasOk), QUV_LUA_CONSTANT(vasNeedBanner),
                                     QUV_LUA_CONSTANT(vasLocked), QUV_LUA_CONSTANT(numVideoAdStates)};

}  // namespace

QUV_LUA_CLASS(gameAPI::VideoAds, "VideoAds", void, describeVideoAds)

void lua_support::addVideoAdsGlobals() {
    lua::addConstants<"video_ads", kStates>();
    lua::addFunction<"video_ads_isEnabled", &video_ads::isEnabled>();
    lua::addFunction<"video_ads_isSupported", &isSupported>();
    lua::addFunction<"video_ads_hasVideoAd", &hasAd>();
    lua::addFunction<"video_ads_videoAdState", state>();
    lua::addFunction<"video_ads_showVideoAdForBuildingUpgradeSpeedUp", &showOf<vatBuildings>>();
    lua::addFunction<"video_ads_showVideoAdForUnitsProductionSpeedUp", &showOf<vatUnits>>();
    lua::addFunction<"video_ads_showVideoAdForTechsProductionSpeedUp", &showOf<vatTechs>>();
    lua::addFunction<"video_ads_showVideoAdForLuckyWheel", &showPlain<vatFortune>>();
    lua::addFunction<"video_ads_showVideoAdForLuckyWheelForce", &showPlain<vatFortuneForce>>();
    lua::addFunction<"video_ads_showForceDebriefingVideo", &showPlain<vatDebriefingForce>>();
    lua::addFunction<"video_ads_showVideoAdForFreeModules", &showPlain<vatFreeModules>>();
    lua::addFunction<"video_ads_showVideoAdForPowerUpArmyInBattle", &showPlain<vatPowerUpArmyInBattle>>();
    lua::addFunction<"video_ads_showVideoAdForRestoreHeroesInBattle", &showPlain<vatRestoreHeroesInBattle>>();
    lua::addFunction<"video_ads_showVideoAdForMultiplicationOfResources", &showPlain<vatMultiplicationOfResources>>();
    lua::addFunction<"video_ads_showVideoAdForMultiplicationOfMedalsAndPoints",
                     &showPlain<vatMultiplicationOfMedalsAndPoints>>();
    lua::addFunction<"video_ads_showVideoAdForFastConstruction", &showPlain<vatFastConstruction>>();
    lua::addFunction<"video_ads_isVideoAdForCrystalsAvailable", &forCrystals>();
    lua::addFunction<"video_ads_isVideoAdForSpeedupAvailable", &forSpeedup>();
    lua::addFunction<"video_ads_showApplovinDebugger", &video_ads::showApplovinDebugger>();
    lua::addFunction<"video_ads_getBuildingSpeedUpSeconds", &video_ads::getBuildingSpeedUpSeconds>();
}

void lua_support::startVideoAds() {
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, &onEvent, false);
}

void lua_support::stopVideoAds() {
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
}
