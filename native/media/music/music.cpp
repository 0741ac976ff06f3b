#include "media/music/music.h"

#include <cmath>

#include "core/Vary.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "core/task.h"
#include "media/sound/AppActive.h"
#include "media/sound/SoundManager.h"

namespace music {
namespace {

Track gCurrent;
Track gNext;
float gVolume = 1.0f;
float gFadeSpeed = 0.0f;
float gReleaseTimer = 0.0f;
bool gPaused = false;
task::CriticalSection* gLock = nullptr;

constexpr float kEpsilon = 0.001f;
constexpr float kReleaseDelay = 5.0f;

bool nearZero(float v) { return std::fabs(v) < kEpsilon; }
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

void clear(Track& t) {
    t.source = nullptr;
    t.name.clear();
    t.looping = true;
    t.volume = 0.0f;
}

void stopAndRelease(SoundSource*& s) {
    if (!s) return;
    s->setState(SoundSource::sStopped);
    s->release();
    s = nullptr;
}

void fadeStep(float dt) {
    if (gCurrent.source) {
        gCurrent.volume = clamp01(gCurrent.volume - dt * gFadeSpeed);
        gCurrent.source->setGain(gCurrent.volume * gVolume);
    }
    gNext.volume = clamp01(gNext.volume + dt * gFadeSpeed);
    if (gNext.source) gNext.source->setGain(gNext.volume * gVolume);
    if (std::fabs(gNext.volume - 1.0f) < kEpsilon) {
        stopAndRelease(gCurrent.source);
        gCurrent = gNext;
        clear(gNext);
    }
}

void onSourceFinished(uint8_t, void* data) {
    task::ScopedLock lock(gLock);
    if (!data || data != gCurrent.source) return;
    simple_string<256> name = gCurrent.name;
    stopAndRelease(gCurrent.source);
    clear(gCurrent);
    EventManager::instance()->sendEvent(EVENT_MUSIC_TRACK_FINISHED, &name);
}

void updateHandler(float dt) { update(dt); }

}  // namespace

void init() {
    clear(gCurrent);
    clear(gNext);
    gVolume = 1.0f;
    gFadeSpeed = 0.0f;
    gReleaseTimer = 0.0f;
    gPaused = false;
    media::trackAppActivity();
    if (QUV_CHECK(gDefaultManager)) gDefaultManager->addHandler(updateHandler, ENGINE_VARY_APP_QUEUE);
    EventManager::instance()->registerCallback(EVENT_SOUND_SOURCE_STOPPED, onSourceFinished);
    gLock = task::createCriticalSection();
}

void shutdown() {
    {
        task::ScopedLock lock(gLock);
        stopAndRelease(gCurrent.source);
        stopAndRelease(gNext.source);
        clear(gCurrent);
        clear(gNext);
    }
    EventManager::instance()->unregisterListener(EVENT_SOUND_SOURCE_STOPPED, nullptr, onSourceFinished);
    if (gDefaultManager) gDefaultManager->removeHandler(updateHandler);
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

bool playTrack(Track& t) {
    SoundManager* m = SoundManager::instance();
    if (!m || !m->isValid()) return false;
    t.source = m->createSource(t.name.c_str(), false, true);
    if (!t.source) {
        QUV_LOG_ERROR("Couldn't play music track with name '%s'!!!\n", t.name.c_str());
        return false;
    }
    t.source->setLooping(t.looping);
    t.source->setGain(gVolume * t.volume);
    return gPaused ? true : t.source->setState(SoundSource::sPlaying);
}

bool play(const char* name, bool loop, float fadeSeconds) {
    task::ScopedLock lock(gLock);
    if (!name || !*name) {
        QUV_LOG_ERROR("Fail to play music, invalid param!\n");
        return false;
    }
    simple_string<256> trackName;
    trackName.format("%s%s%s", "", name, "");

    bool fadeOnly = false;
    if (gCurrent.source && gCurrent.name == trackName) {
        if (!gNext.source) return true;
        // The request is the fading-out track: it becomes the incoming one.
        Track t = gCurrent;
        gCurrent = gNext;
        gNext = t;
        fadeOnly = true;
    }
    if (!fadeOnly && gNext.source && gNext.name == trackName) fadeOnly = true;
    if (!fadeOnly) {
        if (gNext.source) {
            stopAndRelease(gCurrent.source);
            gCurrent = gNext;
            gNext.source = nullptr;
            gNext.name.clear();
        }
        gNext.name = trackName;
        gNext.looping = loop;
        gNext.volume = 0.0f;
        if (!nearZero(gVolume) && !playTrack(gNext)) return false;
    }
    if (fadeSeconds > 0.0f) {
        gFadeSpeed = 1.0f / fadeSeconds;
    } else {
        gFadeSpeed = 1.0f;
        fadeStep(1000.0f);
    }
    return true;
}

bool isPaused() {
    task::ScopedLock lock(gLock);
    return gPaused;
}

float getVolume() {
    task::ScopedLock lock(gLock);
    return gVolume;
}

void setPaused(bool paused) {
    task::ScopedLock lock(gLock);
    if (gPaused == paused) return;
    gPaused = paused;
    const int32_t state = paused ? SoundSource::sPaused : SoundSource::sPlaying;
    if (gCurrent.source) gCurrent.source->setState(state);
    if (gNext.source) gNext.source->setState(state);
}

void mute() {
    gVolume = 0.0f;
    RefCount::safeRelease(gCurrent.source);
    RefCount::safeRelease(gNext.source);
    gReleaseTimer = 0.0f;
}

void setVolume(float v) {
    task::ScopedLock lock(gLock);
    if (std::fabs(v - gVolume) < kEpsilon) return;
    if (nearZero(gVolume) && !gCurrent.source && !gNext.source) {
        if (!gNext.name.empty()) {
            gCurrent.name = gNext.name;
            gCurrent.looping = gNext.looping;
            gNext.name.clear();
        }
        gVolume = v;  // the restarted voice starts at the new level
        if (!gCurrent.name.empty()) {
            gCurrent.volume = 1.0f;
            playTrack(gCurrent);
        }
    }
    gVolume = v;
    if (nearZero(v)) gReleaseTimer = kReleaseDelay;
    if (gNext.source) gNext.source->setGain(v * gNext.volume);
    if (gCurrent.source) gCurrent.source->setGain(gCurrent.volume * v);
}

void update(float dt) {
    task::ScopedLock lock(gLock);
    if (gPaused || !media::isAppActive()) return;
    if (gNext.source) fadeStep(dt);
    if (nearZero(gVolume) && (gCurrent.source || gNext.source)) {
        gReleaseTimer -= dt;
        if (gReleaseTimer <= 0.0f) mute();
    }
}

const Track& _current() { return gCurrent; }
const Track& _next() { return gNext; }
float _fadeSpeed() { return gFadeSpeed; }

}  // namespace music
