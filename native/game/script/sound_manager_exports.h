#pragma once

#include <cstdint>
// Script exports of the game sounds' mute switch ("SoundManagerHelper") and of the music
// player with its temporary track ("MusicManager"); both are used through their class
// tables.

// Adds both classes to "classes".
void registerSoundManagerExports();

namespace music_manager {

// Plays "media/music/<track>" in place of the current music unless it is the temporary
// track already playing; false when nothing new started.
bool playTemp(const char* track, bool loop);
// The temporary track's path; empty when none plays.
const char* getTempTrack();
// Restores the music volume from "game"."musicVolume" of the configuration (percent, 100
// when absent).
void unmute();

}  // namespace music_manager

// The music playlist's rotation: when the playing track ends by itself (event 72) and it
// was the current playlist entry, the temporary track, or no entry is current, a random
// entry starts, never the current one again while there are two or more. Main thread.
namespace musicManager {

constexpr unsigned kMaxTracks = 4;

// Root start-up: empty playlist and temporary track, no current entry, the handler of
// event 72 registered. Shutdown unregisters it and changes nothing else.
void init();
void shutdown();
void onEvent(uint8_t id, void* data);
void playRandomTrack();

// The game itself adds no tracks. A path as music::play takes it, at most 255
// characters; false (logged) when it does not fit or the playlist is full.
bool addTrack(const char* path);
unsigned getNumTracks();
// The entry the rotation started last; -1 when none.
int32_t getPlaylistIndex();
// The draw over 0 .. n-1; rand() by default, replaced by tests.
using RandomSource = int (*)(int n);
void setRandomSource(RandomSource source);

}  // namespace musicManager
