// Binding file of SoundManagerHelper and MusicManager. Neither has objects: scripts call
// the methods on the class tables, and the methods ignore their object.

#include "game/script/sound_manager_exports.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/config.h"
#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/event_ids.h"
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
simple_array<simple_string<256>, musicManager::kMaxTracks> gPlaylist;
int32_t gPlaylistIndex = -1;

int drawWithRand(int n) { return std::rand() % n; }
musicManager::RandomSource gRandom = &drawWithRand;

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
    gPlaylistIndex = -1;
    // Also without the root's start-up (tools, tests), an ended temporary track is noticed.
    if (!events->isRegistered(EVENT_MUSIC_TRACK_FINISHED, nullptr, &musicManager::onEvent))
        events->registerCallback(EVENT_MUSIC_TRACK_FINISHED, &musicManager::onEvent, false);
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

namespace musicManager {

void init() {
    gPlaylistIndex = -1;
    gTempTrack.clear();
    gPlaylist.clear();
    EventManager* events = EventManager::instance();
    if (!events->isRegistered(EVENT_MUSIC_TRACK_FINISHED, nullptr, &onEvent))
        events->registerCallback(EVENT_MUSIC_TRACK_FINISHED, &onEvent, false);
}

void shutdown() { EventManager::instance()->unregisterListener(EVENT_MUSIC_TRACK_FINISHED, nullptr, &onEvent); }

void onEvent(uint8_t id, void* data) {
    if (id != EVENT_MUSIC_TRACK_FINISHED || !data) return;
    const char* ended = static_cast<const simple_string<256>*>(data)->c_str();
    if (!gTempTrack.empty() && strcmp(ended, gTempTrack.c_str()) == 0) {
        playRandomTrack();
        // Nothing took its place: the ended track no longer plays, so asking for it again
        // starts it again.
        if (strcmp(ended, gTempTrack.c_str()) == 0) gTempTrack.clear();
        return;
    }
    if (gPlaylistIndex < 0) {
        playRandomTrack();
        return;
    }
    if (strcmp(ended, gPlaylist[static_cast<unsigned>(gPlaylistIndex)].c_str()) == 0) playRandomTrack();
}

void playRandomTrack() {
    const int n = static_cast<int>(gPlaylist.size());
    if (n == 0) return;
    int i = gRandom(n);
    if (i < 0 || i >= n) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "max >= min");
        i = 0;
    }
    if (i == gPlaylistIndex && n > 1) i = (i + 1) % n;
    gTempTrack.clear();
    gPlaylistIndex = -1;
    if (music::play(gPlaylist[static_cast<unsigned>(i)].c_str(), n == 1, 0.0f)) gPlaylistIndex = i;
}

bool addTrack(const char* path) {
    if (!path || !*path || strlen(path) > 255) {
        QUV_LOG_ERROR("musicManager: track path missing or longer than 255 characters; not added\n");
        return false;
    }
    if (!gPlaylist.canAdd()) {
        QUV_LOG_ERROR("musicManager: the playlist holds %u tracks already; '%s' not added\n", kMaxTracks, path);
        return false;
    }
    gPlaylist.add(simple_string<256>(path));
    return true;
}

unsigned getNumTracks() { return gPlaylist.size(); }

int32_t getPlaylistIndex() { return gPlaylistIndex; }

void setRandomSource(RandomSource source) { gRandom = source ? source : &drawWithRand; }

}  // namespace musicManager
