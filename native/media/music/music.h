#pragma once
// One streamed music track at a time, cross-faded into the next requested one, under a
// global music volume; voices are released after a while of silence.

#include <cstdint>

#include "core/containers/simple_string.h"

class SoundSource;

namespace music {

struct Track {
    SoundSource* source = nullptr;
    simple_string<256> name;
    bool looping = true;
    float volume = 0.0f;
};

void init();
void shutdown();

bool play(const char* name, bool loop, float fadeSeconds);
// Makes and starts the voice of a record; the caller holds the music lock.
bool playTrack(Track& track);
bool isPaused();
void setPaused(bool paused);
float getVolume();
void setVolume(float volume);
void mute();
void update(float dt);

// Read access for tests and tools.
const Track& _current();
const Track& _next();
float _fadeSpeed();

}  // namespace music
