// Binding file of SoundManagerHelper and MusicManager. Neither has objects: scripts call
// the methods on the class tables, and the methods ignore their object.

#include "game/script/sound_manager_exports.h"

#include <cmath>

#include "common/config.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "game/GameSound/GameSound.h"
#include "lua/luaBind.h"
#include "media/music/music.h"

namespace sound_script {
// The script classes' types: class tables only.
struct SoundManagerHelper {};
struct MusicManager {};
}  // namespace sound_script

namespace {

// ---- SoundManagerHelper: muted game sounds make no new sounds, playing ones go on ----

void mute() { GameSound::setMute(true); }
void unmute() { GameSound::setMute(false); }
bool isMute() { return GameSound::isMute(); }

void describeSoundManagerHelper(LuaMethodTable& t) {
    using H = sound_script::SoundManagerHelper;
    t.add("mute", lua::method<H, &mute>);
    t.add("unmute", lua::method<H, &unmute>);
    t.add("isMute", lua::method<H, &isMute>);
}

// ---- MusicManager ----

simple_string<256> gTempTrack;

// A temporary track that ended no longer plays: asking for it again starts it again.
void onTrackFinished(uint8_t, void* data) {
    const auto* name = static_cast<const simple_string<256>*>(data);
    if (name && !gTempTrack.empty() && *name == gTempTrack) gTempTrack.clear();
}

int musicMute() {
    music::mute();
    return 0;
}
int musicUnmute() {
    music_manager::unmute();
    return 0;
}
int playTemp(const char* track, bool loop) {
    music_manager::playTemp(track, loop);
    return 0;
}

void describeMusicManager(LuaMethodTable& t) {
    using M = sound_script::MusicManager;
    t.add("getVolume", lua::method<M, &music::getVolume>);
    t.add("mute", lua::method<M, &musicMute>);
    t.add("unmute", lua::method<M, &musicUnmute>);
    t.add("playTemp", lua::method<M, &playTemp>);
    t.add("isPaused", lua::method<M, &music::isPaused>);
    t.add("setPaused", lua::method<M, &music::setPaused>);
}

}  // namespace

QUV_LUA_CLASS(sound_script::SoundManagerHelper, "SoundManagerHelper", void, describeSoundManagerHelper)
QUV_LUA_CLASS(sound_script::MusicManager, "MusicManager", void, describeMusicManager)

void registerSoundManagerExports() {
    lua::addClass<sound_script::SoundManagerHelper>();
    lua::addClass<sound_script::MusicManager>();
}

namespace music_manager {

bool playTemp(const char* track, bool loop) {
    if (!track) {
        QUV_ASSERT(track);
        return false;
    }
    simple_string<256> path;
    path.format("%s/%s", "media/music", track);
    if (path == gTempTrack) return false;
    if (!music::play(path.c_str(), loop, 0.5f)) return false;
    gTempTrack = path;
    EventManager* events = EventManager::instance();
    if (!events->isRegistered(EVENT_MUSIC_TRACK_FINISHED, nullptr, &onTrackFinished))
        events->registerCallback(EVENT_MUSIC_TRACK_FINISHED, &onTrackFinished);
    return true;
}

const char* getTempTrack() { return gTempTrack.c_str(); }

void unmute() {
    int percent = 100;
    if (config::getNum() > config::ctConfig)
        percent = config::get(config::ctConfig).get("game").get("musicVolume").getInt(100);
    const float target = float(percent) * 0.01f;
    if (std::fabs(target - music::getVolume()) < 0.001f) return;
    // The player restarts the last track itself when it comes back from silence.
    music::setVolume(target);
    if (std::fabs(target) < 0.001f) music::mute();
}

}  // namespace music_manager
