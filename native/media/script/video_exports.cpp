// Binding file of the video player.

#include "media/script/video_exports.h"

#include <cstdint>

#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "media/video/video_ffmpeg.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

// Handles are instance addresses; an unknown number is only compared, never followed.
video::Instance* inst(uint64_t handle) { return reinterpret_cast<video::Instance*>(static_cast<uintptr_t>(handle)); }

uint64_t videoOpen(const char* path, int storage, bool withoutSound) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(video::open(path, storage, withoutSound)));
}
void videoClose(uint64_t h) { video::close(inst(h)); }
int videoGetStatus(uint64_t h) { return video::getStatus(inst(h)); }
void videoPlay(uint64_t h) { video::play(inst(h)); }
void videoStop(uint64_t h) { video::stop(inst(h)); }
Material* videoGetMaterial(uint64_t h) { return video::getMaterial(inst(h)); }

glm::vec2 videoGetFrameSize(uint64_t h) {
    int32_t w = 0, hgt = 0;
    video::getFrameSize(inst(h), &w, &hgt);
    return glm::vec2(static_cast<float>(w), static_cast<float>(hgt));
}

bool videoIsPaused(uint64_t h) { return video::isPaused(inst(h)); }
void videoSetPaused(uint64_t h, bool paused) { video::setPaused(inst(h), paused); }
float videoGetDuration(uint64_t h) { return video::getDuration(inst(h)); }
float videoGetFrameRate(uint64_t h) { return video::getFrameRate(inst(h)); }

// Scripts have always seen the duration's message for an unknown handle here.
float videoGetPlaybackPos(uint64_t h) {
    if (!video::_getInstance(inst(h), "Fail to get duration of video instance!")) return -1.0f;
    return video::getPlaybackPos(inst(h));
}

void videoSetPlaybackPos(uint64_t h, float seconds) { video::setPlaybackPos(inst(h), seconds); }
void videoSetLooped(uint64_t h, bool looped) { video::setLooped(inst(h), looped); }
void videoSetSoundVolume(uint64_t h, float volume) { video::setSoundVolume(inst(h), volume); }
void videoSetPlaybackRate(uint64_t h, float rate) { video::setPlaybackRate(inst(h), rate); }

// The stopped status has always been registered under both spellings.
constexpr lua::Constant kStatuses[] = {
    {"sNotExist", 0}, {"sInitial", 1}, {"sOpened", 2}, {"sPlaying", 3},
    {"sPaused", 4},   {"sStopped", 5}, {"sStoped", 5}, {"numStatuses", 6},
};

}  // namespace

void registerVideoExports() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::addConstants<"video", kStatuses>();
    lua::addFunction<"video_open", videoOpen>();
    lua::addFunction<"video_close", videoClose>();
    lua::addFunction<"video_getStatus", videoGetStatus>();
    lua::addFunction<"video_play", videoPlay>();
    lua::addFunction<"video_stop", videoStop>();
    lua::addFunction<"video_getMaterial", videoGetMaterial>();
    lua::addFunction<"video_getFrameSize", videoGetFrameSize>();
    lua::addFunction<"video_isPaused", videoIsPaused>();
    lua::addFunction<"video_setPaused", videoSetPaused>();
    lua::addFunction<"video_getDuration", videoGetDuration>();
    lua::addFunction<"video_getFrameRate", videoGetFrameRate>();
    lua::addFunction<"video_getPlaybackPos", videoGetPlaybackPos>();
    lua::addFunction<"video_setPlaybackPos", videoSetPlaybackPos>();
    lua::addFunction<"video_setLooped", videoSetLooped>();
    lua::addFunction<"video_setSoundVolume", videoSetSoundVolume>();
    lua::addFunction<"video_setPlaybackRate", videoSetPlaybackRate>();
}
