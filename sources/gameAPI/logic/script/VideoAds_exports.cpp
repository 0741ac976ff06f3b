// Binding file of VideoAds: the record of the video being watched and the forced debriefing video.

#include "app/platform_services.h"
#include "core/file/file.h"
#include "sources/gameAPI/script/vip_bindings.h"

namespace {

using gameAPI::VideoAds;

// Whatever the record did, the video is asked for; its end calls the scripts'
// "onForceDebriefingVideoCallback" through the current kind.
bool show(VideoAds&, const char* videoId) {
    VideoAds::show(videoId);
    if (!video_ads::showVideoAd(video_ads::vatDebriefingForce, &platform::onVideoAdShown)) return false;
    video_ads::setCurrent(video_ads::vatDebriefingForce, 0);
    return true;
}

// A missing record fails quietly apart from the file layer's own line.
void onVideoFinished(VideoAds&) { file::remove(file::stDocuments, VideoAds::kRecordFile); }

void describeVideoAds(LuaMethodTable& t) {
    t.add("show", lua::method<VideoAds, &show>);
    t.add("onVideoFinished", lua::method<VideoAds, &onVideoFinished>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::VideoAds, "VideoAds", void, describeVideoAds)
