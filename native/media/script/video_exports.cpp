// Binding file of the video player.

#include "media/script/video_exports.h"

#include <cstdint>

#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "media/video/video_ffmpeg.h"

QUV_LUA_DECLARE_CLASS(Material);
// Handles are instance addresses; an unknown number is only compared, never followed.
QUV_LUA_NUMERIC_HANDLE(video::Instance);

namespace {

glm::vec2 getFrameSize(video::Instance* video) {
    int32_t w = 0, h = 0;
    video::getFrameSize(video, &w, &h);
    return glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

// Scripts have always seen the duration's message for an unknown handle here.
float getPlaybackPos(video::Instance* video) {
    if (!video::_getInstance(video, "Fail to get duration of video instance!")) return -1.0f;
    return video::getPlaybackPos(video);
}

// The stopped status has always been registered under both spellings.
constexpr lua::Constant kStatuses[] = {
    {"sNotExist", 0}, {"sInitial", 1}, {"sOpened", 2}, {"sPlaying", 3},
    {"sPaused", 4},   {"sStopped", 5}, {"sStoped", 5}, {"numStatuses", 6},
};

}  // namespace

void registerVideoExports() {
    lua::addConstants<"video", kStatuses>();
    lua::addFunction<"video_open", &video::open>();
    lua::addFunction<"video_close", &video::close>();
    lua::addFunction<"video_getStatus", &video::getStatus>();
    lua::addFunction<"video_play", &video::play>();
    lua::addFunction<"video_stop", &video::stop>();
    lua::addFunction<"video_getMaterial", &video::getMaterial>();
    lua::addFunction<"video_getFrameSize", &getFrameSize>();
    lua::addFunction<"video_isPaused", &video::isPaused>();
    lua::addFunction<"video_setPaused", &video::setPaused>();
    lua::addFunction<"video_getDuration", &video::getDuration>();
    lua::addFunction<"video_getFrameRate", &video::getFrameRate>();
    lua::addFunction<"video_getPlaybackPos", &getPlaybackPos>();
    lua::addFunction<"video_setPlaybackPos", &video::setPlaybackPos>();
    lua::addFunction<"video_setLooped", &video::setLooped>();
    lua::addFunction<"video_setSoundVolume", &video::setSoundVolume>();
    lua::addFunction<"video_setPlaybackRate", &video::setPlaybackRate>();
}
