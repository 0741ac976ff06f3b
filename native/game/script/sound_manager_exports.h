#pragma once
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
