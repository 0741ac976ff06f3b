#include "game/GameSound/GameSound.h"

#include <cmath>

#include "core/event.h"
#include "core/prerequisites.h"
#include "game/GameSound/GameSoundGroup.h"
#include "media/sound/SoundManager.h"

namespace {

simple_array<GameSound*, GameSound::kMaxActive> gActive;
float gListener[2] = {0.0f, 0.0f};
float gSoundScale = 1.0f;
bool gMute = false;
GameSound::ViewPointQuery gViewPointQuery = nullptr;

bool differs(float a, float b) { return a != b; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Module state

void GameSound::setViewPointQuery(ViewPointQuery query) { gViewPointQuery = query; }
void GameSound::setMute(bool mute) { gMute = mute; }
bool GameSound::isMute() { return gMute; }
void GameSound::getListenerPoint(float* x, float* y) {
    *x = gListener[0];
    *y = gListener[1];
}
float GameSound::getSoundScale() { return gSoundScale; }
void GameSound::_setSoundScale(float scale) { gSoundScale = scale; }
unsigned GameSound::getNumActive() { return gActive.size(); }
GameSound* GameSound::getActiveAt(unsigned i) { return gActive[i]; }

// ---------------------------------------------------------------------------------------
// Base

GameSound::~GameSound() {
    if (mGroup) mGroup->removeSound(this);
    mGroup = nullptr;
    for (Affector* a : mAffectors) a->release();
    mAffectors.clear();
    if (hasFlag(fInActiveList)) unregister(this);
}

void GameSound::changeState(int32_t state) {
    if (mState == state) return;
    mState = state;
    onStateChanged(state);
}

bool GameSound::start(GameSound* sound) {
    if (!sound || sound->mState == sPlaying) return false;
    if (!sound->hasFlag(fInActiveList)) {
        if (!gActive.canAdd()) return false;
        sound->addRef();
        gActive.add(sound);
        sound->setFlag(fInActiveList);
    }
    sound->mState = sPlaying;
    sound->onStateChanged(sPlaying);
    return true;
}

bool GameSound::startMember(GameSound* sound) {
    if (sound->mState == sPlaying) return false;
    if (!sound->hasFlag(fInActiveList) && !gActive.canAdd()) return false;
    return start(sound);
}

bool GameSound::stop(GameSound* sound) {
    if (!sound || sound->mState == sStopped) return false;
    sound->mState = sStopped;
    sound->onStateChanged(sStopped);
    return true;
}

void GameSound::unregister(GameSound* sound) {
    int i = gActive.indexOf(sound);
    if (i >= 0) gActive.removeAtSwap(static_cast<unsigned>(i));
    sound->clearFlag(fInActiveList);
}

void GameSound::destroy(GameSound* sound) { delete sound; }

void GameSound::removeAll() {
    // Take the whole list first: releasing a sound may touch it.
    simple_array<GameSound*, kMaxActive> sounds = gActive;
    gActive.clear();
    for (GameSound* s : sounds) {
        s->clearFlag(fInActiveList);
        if (s->getRefCount() > 1) stop(s);  // someone else holds it: silence it, keep it valid
        s->release();
    }
}

bool GameSound::addAffector(Affector* affector) {
    if (!affector || !mAffectors.canAdd()) return false;
    affector->addRef();
    mAffectors.add(affector);
    return true;
}

bool GameSound::setVolume(float volume) {
    if (!differs(mVolume, volume)) return false;
    mVolume = volume;
    setFlag(fVolumeDirty);
    return true;
}

bool GameSound::setSpeed(float speed) {
    if (!differs(mSpeed, speed)) return false;
    mSpeed = speed;
    setFlag(fSpeedDirty);
    return true;
}

bool GameSound::setLoop(bool loop) {
    if (hasFlag(fLooping) == loop) return false;
    setFlag(fLooping, loop);
    return true;
}

bool GameSound::setPosition(float x, float y) {
    if (!differs(mPosition[0], x) && !differs(mPosition[1], y) && hasFlag(fPositional)) return false;
    mPosition[0] = x;
    mPosition[1] = y;
    setFlag(fPositional);
    setFlag(fVolumeDirty);
    return true;
}

bool GameSound::update(float dt) {
    if (mState != sPaused) {
        const bool hadAffectors = !mAffectors.empty();
        for (unsigned i = 0; i < mAffectors.size();) {
            Affector* a = mAffectors[i];
            if (a->update(this, dt)) {
                ++i;
                continue;
            }
            mAffectors.removeAtSwap(i);
            a->release();
        }
        if (hadAffectors && hasFlag(fEndsWithAffectors) && mAffectors.empty()) return false;
    }
    if (hasFlag(fVolumeDirty)) applyVolume(this);
    if (hasFlag(fSpeedDirty)) {
        applyPitch(mSpeed);
        clearFlag(fSpeedDirty);
    }
    return mState != sStopped;
}

void GameSound::applyVolume(GameSound* sound) {
    float gain = sound->mVolume;
    if (GameSoundGroup* g = sound->mGroup) {
        gain *= g->getVolume();
        if (sound->hasFlag(fPositional)) gain *= g->distanceFactor(sound->mPosition[0], sound->mPosition[1]);
    }
    sound->applyGain(gain);
    sound->clearFlag(fVolumeDirty);
}

void GameSound::setGroup(GameSound* sound, GameSoundGroup* group) {
    if (!sound || sound->mGroup == group) return;
    if (sound->mGroup) sound->mGroup->removeSound(sound);
    sound->mGroup = group;
    if (group) {
        if (group->mSounds.indexOf(sound) >= 0)
            QUV_ASSERT_AT(__FILE__, __LINE__, "mSounds.find(sound) < 0");
        else if (!group->mSounds.canAdd())
            QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        else
            group->mSounds.add(sound);
        group->mDelayTimer = group->mDelay;
    }
    applyVolume(sound);
}

void GameSound::updateAll(float dt) {
    if (gViewPointQuery) {
        float x = 0.0f, y = 0.0f;
        if (gViewPointQuery(&x, &y)) {
            x /= gSoundScale;
            y /= gSoundScale;
            float dx = x - gListener[0], dy = y - gListener[1];
            if (dx * dx + dy * dy > 0.1f) {
                gListener[0] = x;
                gListener[1] = y;
                GameSoundGroup::markAllVolumesDirty();
            }
        }
    }
    GameSoundGroup::tickAll(dt);
    for (unsigned i = 0; i < gActive.size();) {
        GameSound* s = gActive[i];
        if (s->update(dt)) {
            ++i;
            continue;
        }
        // The sound may have left the list during its update; find it again.
        int at = gActive.indexOf(s);
        if (at >= 0) gActive.removeAtSwap(static_cast<unsigned>(at));
        s->clearFlag(fInActiveList);
        EventManager::instance()->sendEvent(EVENT_GAME_SOUND_FINISHED, s);
        s->release();
    }
}

// ---------------------------------------------------------------------------------------
// Single

GameSoundSingle::GameSoundSingle(const char* fileName) {
    SoundManager* m = SoundManager::instance();
    if (m && m->isValid() && fileName && *fileName) mSource = m->createSource(fileName, false, false);
}

GameSoundSingle::~GameSoundSingle() { RefCount::safeRelease(mSource); }

float GameSoundSingle::getDuration() const {
    return mSource && mSource->getBuffer() ? mSource->getBuffer()->getDuration() : 0.0f;
}

bool GameSoundSingle::setLoop(bool loop) {
    if (!GameSound::setLoop(loop)) return false;
    if (mSource) mSource->setLooping(loop);
    return true;
}

bool GameSoundSingle::setPosition(float x, float y) {
    if (!GameSound::setPosition(x, y)) return false;
    if (mSource) mSource->setFlag(SoundSource::fVolumeDirty);
    return true;
}

bool GameSoundSingle::update(float dt) {
    if (!GameSound::update(dt)) return false;
    if (mState != sPlaying) return true;
    if (mSource && (mSource->getState() == SoundSource::sPlaying || mSource->getState() == SoundSource::sPaused))
        return true;
    changeState(sStopped);
    return false;
}

void GameSoundSingle::onStateChanged(int32_t state) {
    if (!mSource) return;
    switch (state) {
        case sPlaying: mSource->setState(SoundSource::sPlaying); break;
        case sPaused: mSource->setState(SoundSource::sPaused); break;
        case sStopped: mSource->setState(SoundSource::sStopped); break;
        default: break;
    }
}

void GameSoundSingle::applyGain(float gain) {
    if (mSource) mSource->setGain(gain);
}

void GameSoundSingle::applyPitch(float pitch) {
    if (mSource) mSource->setPitch(pitch);
}

// ---------------------------------------------------------------------------------------
// Sequence

GameSoundSequence::~GameSoundSequence() {
    for (GameSound* m : mMembers) m->release();
    mMembers.clear();
}

bool GameSoundSequence::addMember(GameSound* member) {
    if (!member || !QUV_CHECK(mMembers.canAdd())) return false;
    member->addRef();
    mMembers.add(member);
    mTotalDuration += member->getDuration();
    return true;
}

bool GameSoundSequence::setVolume(float volume) {
    if (!GameSound::setVolume(volume)) return false;
    for (GameSound* m : mMembers) m->setVolume(volume);
    return true;
}

bool GameSoundSequence::setSpeed(float speed) {
    if (!GameSound::setSpeed(speed)) return false;
    for (GameSound* m : mMembers) m->setSpeed(speed);
    return true;
}

bool GameSoundSequence::setPosition(float x, float y) {
    if (!GameSound::setPosition(x, y)) return false;
    for (GameSound* m : mMembers) m->setPosition(x, y);
    return true;
}

void GameSoundSequence::stopSelf() { changeState(sStopped); }

bool GameSoundSequence::update(float dt) {
    if (!GameSound::update(dt)) return false;
    if (mState != sPlaying) return true;
    if (mMembers.empty()) return false;
    if (mCurrent < mMembers.size() && mMembers[mCurrent]->getState() == sPlaying) return true;
    uint32_t next = mCurrent + 1;
    if (next >= mMembers.size()) {
        if (!isLoop()) {
            stopSelf();
            return false;
        }
        next = 0;
    }
    mCurrent = next;
    if (startMember(mMembers[mCurrent])) return true;
    stopSelf();
    return false;
}

void GameSoundSequence::onStateChanged(int32_t state) {
    if (mMembers.empty() || mCurrent >= mMembers.size()) return;
    GameSound* m = mMembers[mCurrent];
    switch (state) {
        case sPlaying: startMember(m); break;
        case sPaused: m->changeState(sPaused); break;
        case sStopped:
            m->changeState(sStopped);
            mCurrent = 0;
            break;
        default: break;
    }
}
