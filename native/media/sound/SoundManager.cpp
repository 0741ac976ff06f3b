#include "media/sound/SoundManager.h"

#include <cstring>

#include "common/resource_loader.h"
#include "core/prerequisites.h"
#include "core/task.h"
#include "media/sound/AppActive.h"
#include "media/sound/OpenAL/SoundManagerOpenAL.h"
#include "media/sound/SoundLoaders/SoundLoader.h"

SoundManager* SoundManager::gInstance = nullptr;

namespace {
std::atomic<int32_t> gUniqueBufferCounter{0};

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

const char* loaderErrorText(const SoundLoader* l) { return l ? SoundLoader::errorText(l->getError()) : "null"; }
}  // namespace

// ---------------------------------------------------------------------------------------
// SoundSource

SoundSource::SoundSource(SoundBuffer* buffer) : mBuffer(buffer) {
    if (mBuffer) mBuffer->addRef();
}

SoundSource::~SoundSource() {
    RefCount::safeRelease(mBuffer);
    if (SoundManager* m = SoundManager::instance()) m->_removeSource(this);
}

bool SoundSource::setLooping(bool looping) {
    setFlag(fLooping, looping);
    return true;
}

bool SoundSource::setGain(float gain) {
    mGain = clampf(gain, 0.0f, 1.0f);
    return true;
}

bool SoundSource::setPitch(float pitch) {
    mPitch = clampf(pitch, 0.5f, 2.0f);
    return true;
}

bool SoundSource::update() {
    if (hasFlag(fVolumeDirty)) updateVolume();
    return mState != sStopped && mState != sFinished;
}

void SoundSource::storeState(int32_t state) {
    if (state == mState) return;
    mState = state;
    if (state == sFinished) EventManager::instance()->sendEvent(EVENT_SOUND_SOURCE_STOPPED, this);
}

bool SoundSource::setState(int32_t state) {
    storeState(state);
    return true;
}

void SoundSource::updateVolume() {
    clearFlag(fVolumeDirty);
    SoundManager* m = SoundManager::instance();
    setGain((m ? m->getMasterVolume() : 1.0f) * mVolume);
}

// ---------------------------------------------------------------------------------------
// SoundBuffer

SoundBuffer::SoundBuffer(const char* name, SoundLoader* loader) {
    if (name) mName.append(name, static_cast<unsigned>(strnlen(name, 63)));
    if (loader && loader->isStreaming()) {
        mLoader = loader;
        mLoader->addRef();
    }
}

SoundBuffer::~SoundBuffer() {
    if (mLoader) mLoader->release();
    mLoader = nullptr;
}

// ---------------------------------------------------------------------------------------
// SoundManager

SoundManager::SoundManager() { mMutex = task::createCriticalSection(); }

SoundManager::~SoundManager() {
    EventManager::instance()->unregisterListener(EVENT_APP_ACTIVATED, this);
    EventManager::instance()->unregisterListener(EVENT_APP_DEACTIVATED, this);
    task::deleteCriticalSection(mMutex);
    mMutex = nullptr;
}

int32_t SoundManager::nextUniqueBufferNumber() { return gUniqueBufferCounter.fetch_add(1); }

void SoundManager::init() {
    if (gInstance) {
        QUV_LOG_ERROR("Fail to initialize SoundManager instance, because there it's already exist!\n");
        return;
    }
    media::trackAppActivity();
    // Sounds are a kind of the resource loader: preloaded buffers made while a manager exists.
    resource_loader::setKind(resource_loader::rtSound,
                             {[](const char* name, const char* directory, int storage, void**) {
                                  return loadPreloaded(name, directory, storage);
                              },
                              [](const char* name, void*) { return unloadPreloaded(name); }, nullptr});
    auto* m = new SoundManagerOpenAL();
    EventManager::instance()->registerListener(EVENT_APP_ACTIVATED, m);
    EventManager::instance()->registerListener(EVENT_APP_DEACTIVATED, m);
    gInstance = m;
    if (!m->initImpl()) m->setDeviceFailed(true);
    m->SoundManager::initInstance();
}

bool SoundManager::initInstance() {
    bool res = gDefaultManager && gDefaultManager->addToQueue(this, ENGINE_VARY_APP_QUEUE);
    QUV_ASSERT(res);
    return res;
}

void SoundManager::shutdown() {
    SoundManager* m = gInstance;
    if (!m) {
        QUV_LOG_ERROR("Fail to deinitialize SoundManager instance, because there it's not exist!\n");
        return;
    }
    {
        task::ScopedLock lock(m->mMutex);
        while (!m->mSources.empty()) {
            unsigned before = m->mSources.size();
            m->mSources[0]->destroy();
            // A source always leaves the list on destruction; guard against a stuck one.
            if (m->mSources.size() == before) m->mSources.removeAt(0);
        }
        for (SoundBuffer* b : m->mBuffers) b->destroy();
        m->mBuffers.clear();
    }
    delete m;
    gInstance = nullptr;
}

unsigned SoundManager::lowerBound(const char* name) const {
    unsigned lo = 0, hi = mBuffers.size();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (strcmp(mBuffers[mid]->getName(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

SoundBuffer* SoundManager::findBuffer(const char* name) {
    if (!name) return nullptr;
    unsigned i = lowerBound(name);
    if (i < mBuffers.size() && strcmp(mBuffers[i]->getName(), name) == 0) return mBuffers[i];
    return nullptr;
}

SoundSource* SoundManager::createSource(const char* name, bool play, bool stream) {
    task::ScopedLock lock(mMutex);
    if (!mActive) return nullptr;
    if (!name || !*name) {
        QUV_LOG_ERROR("Couldn't create SoundSource, name is invalid!\n");
        return nullptr;
    }
    if (mSources.size() >= kMaxSources) {
        QUV_LOG_WARNING("Couldn't create SoundSource because limit was reached (%d)!\n", int(kMaxSources));
        return nullptr;
    }
    SoundBuffer* buffer = stream ? nullptr : findBuffer(name);
    if (!buffer) {
        SoundLoader* loader = SoundLoader::open(name, "", 0, stream);
        if (!loader || loader->getError() != SoundLoader::eNoError) {
            QUV_LOG_ERROR("Fail to load sound with name '%s'. Error is '%s'.\n", name, loaderErrorText(loader));
            if (loader) loader->release();
            QUV_LOG_ERROR("Couldn't create SoundSource because couldn't create buffer with name '%s'!\n", name);
            return nullptr;
        }
        simple_string<64> bufferName;
        if (loader->isStreaming()) {
            char tmp[96];
            snprintf(tmp, sizeof(tmp), "%s%d", "_stream_", nextUniqueBufferNumber());
            bufferName.append(tmp, static_cast<unsigned>(strnlen(tmp, 63)));
        } else {
            bufferName.append(name, static_cast<unsigned>(strnlen(name, 63)));
        }
        buffer = createBufferImpl(bufferName.c_str(), loader, false);
        loader->release();
        if (!buffer) {
            QUV_LOG_ERROR("Couldn't create SoundSource because couldn't create buffer with name '%s'!\n", name);
            return nullptr;
        }
    }
    SoundSource* source = allocSource(buffer);
    if (!source) return nullptr;
    mSources.add(source);
    source->updateVolume();
    if (play) source->setState(SoundSource::sPlaying);
    return source;
}

SoundBuffer* SoundManager::createBufferImpl(const char* name, SoundLoader* loader, bool preloaded) {
    if (!name || !*name || !loader) {
        QUV_LOG_WARNING("Fail to preload SoundBuffer, because some params are invalid!\n");
        return nullptr;
    }
    if (loader->getError() != SoundLoader::eNoError) {
        QUV_LOG_WARNING("Fail to preload SoundBuffer, sound loader error is '%s'!\n",
                        SoundLoader::errorText(loader->getError()));
        return nullptr;
    }
    if (mBuffers.size() >= kMaxBuffers) {
        collectUnusedBuffers(true);
        if (mBuffers.size() >= kMaxBuffers) {
            QUV_LOG_WARNING("Couldn't create SoundBuffer because limit was reached (%d)!\n", int(kMaxBuffers));
            return nullptr;
        }
    }
    unsigned at = lowerBound(name);
    if (at < mBuffers.size() && strcmp(mBuffers[at]->getName(), name) == 0) {
        mBuffers[at]->addRef();
        return mBuffers[at];
    }
    SoundBuffer* b = allocBuffer(name, loader);
    if (!b) return nullptr;
    mBuffers.insert(mBuffers.begin() + at, b);
    if (preloaded) b->setFlag(SoundBuffer::fPreloaded);
    return b;
}

bool SoundManager::createBuffer(const char* name, SoundLoader* loader, bool preloaded) {
    task::ScopedLock lock(mMutex);
    return createBufferImpl(name, loader, preloaded) != nullptr;
}

bool SoundManager::loadPreloaded(const char* name, const char* directory, int storage) {
    SoundManager* m = gInstance;
    if (!m || !m->isValid() || !name || !*name) return false;
    SoundLoader* loader = SoundLoader::open(name, directory ? directory : "", storage, false);
    if (!loader) return false;
    const bool ok = loader->getError() == SoundLoader::eNoError && m->createBuffer(name, loader, true);
    loader->release();
    return ok;
}

bool SoundManager::unloadPreloaded(const char* name) {
    SoundManager* m = gInstance;
    if (!m || !m->isValid()) return false;
    m->removeBuffer(name);
    return true;
}

bool SoundManager::removeBuffer(const char* name) {
    task::ScopedLock lock(mMutex);
    SoundBuffer* b = findBuffer(name);
    if (!b) {
        QUV_LOG_ERROR("Fail to unload buffer with name '%s', it's not found!\n", name ? name : "");
        return false;
    }
    if (b->isPreloaded()) {
        b->clearFlag(SoundBuffer::fPreloaded);
        collectUnusedBuffers(false);
    }
    return true;
}

void SoundManager::collectUnusedBuffers(bool force) {
    task::ScopedLock lock(mMutex);
    unsigned out = 0;
    for (unsigned i = 0; i < mBuffers.size(); ++i) {
        SoundBuffer* b = mBuffers[i];
        if (b->getRefCount() == 1 && (force || !b->isPreloaded())) {
            b->release();
            continue;
        }
        mBuffers[out++] = b;
    }
    mBuffers.resize(out);
    mSweepTimer = kSweepInterval;
}

void SoundManager::_removeSource(SoundSource* s) {
    task::ScopedLock lock(mMutex);
    int i = mSources.indexOf(s);
    if (i >= 0) mSources.removeAtSwap(static_cast<unsigned>(i));
    collectUnusedBuffers(false);
}

bool SoundManager::update(float dt) {
    task::ScopedLock lock(mMutex);
    // A source may be released by a listener of event 70 during its own update; hold it
    // for the call, and when it left the list the hole already holds the next one.
    for (unsigned i = 0; i < mSources.size();) {
        SoundSource* s = mSources[i];
        s->addRef();
        s->update();
        s->release();
        if (i < mSources.size() && mSources[i] == s) ++i;
    }
    mSweepTimer -= dt;
    if (mSweepTimer <= 0.0f) collectUnusedBuffers(false);
    return true;
}

void SoundManager::onEvent(uint8_t id, void*) {
    task::ScopedLock lock(mMutex);
    if (id == EVENT_APP_ACTIVATED && !mActive) setActive(true);
    if (id == EVENT_APP_DEACTIVATED && mActive) setActive(false);
}

void SoundManager::setActive(bool active) {
    task::ScopedLock lock(mMutex);
    if (mActive == active) return;
    mActive = active;
    for (SoundSource* s : mSources) {
        if (active && s->hasFlag(SoundSource::fPausedByDeactivation)) {
            s->setState(SoundSource::sPlaying);
            s->clearFlag(SoundSource::fPausedByDeactivation);
        } else if (!active && s->getState() == SoundSource::sPlaying) {
            s->setFlag(SoundSource::fPausedByDeactivation);
            s->setState(SoundSource::sPaused);
        }
    }
}
