#include "media/sound/OpenAL/SoundManagerOpenAL.h"

#include "core/prerequisites.h"
#include "core/task.h"
#include "media/sound/AppActive.h"
#include "media/sound/SoundLoaders/SoundLoader.h"

namespace {

const ALenum openALFormats[] = {AL_FORMAT_MONO8, AL_FORMAT_STEREO8, AL_FORMAT_MONO16, AL_FORMAT_STEREO16, 0};

constexpr ALuint kNextBuffer = 0xFFFFFFFFu;

}  // namespace

void openALCheckError(const char* file, int line) {
    ALenum code = alGetError();
    if (code != AL_NO_ERROR && media::isAppActive())
        quv_log(elError, __FILE__, "checkError", __LINE__, "Error has occurred: 0x%x, file: '%s' at line '%d'\n",
                static_cast<unsigned>(code), file, line);
}

// ---------------------------------------------------------------------------------------
// Manager

SoundManagerOpenAL::~SoundManagerOpenAL() {
    if (mContext) {
        if (alcGetCurrentContext() == mContext) alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
    }
    mContext = nullptr;
    if (mDevice && !alcCloseDevice(mDevice)) {
        ALCenum e = alcGetError(mDevice);
        QUV_LOG_ERROR("Fail to close OpenAL device! Error is '%d'('0x%x')\n", e, static_cast<unsigned>(e));
    }
    mDevice = nullptr;
}

bool SoundManagerOpenAL::initImpl() {
    if (!mDevice) {
        mDevice = alcOpenDevice(nullptr);
        if (!mDevice) {
            ALCenum e = alcGetError(nullptr);
            QUV_LOG_ERROR("Couldn't open OpenAL device! Error is '%d'('0x%x')\n", e, static_cast<unsigned>(e));
            return false;
        }
    }
    if (!mContext) {
        mContext = alcCreateContext(mDevice, nullptr);
        if (!mContext) {
            ALCenum e = alcGetError(mDevice);
            QUV_LOG_ERROR("Couldn't create OpenAL context! Error is '%d'('0x%x')\n", e, static_cast<unsigned>(e));
            return false;
        }
    }
    if (!alcMakeContextCurrent(mContext)) {
        ALCenum e = alcGetError(mDevice);
        QUV_LOG_ERROR("Couldn't make OpenAL context current! Error is '%d'('0x%x')\n", e, static_cast<unsigned>(e));
        return false;
    }
    OPENAL_CHECK_ERROR();
    return true;
}

bool SoundManagerOpenAL::initInstance() {
    if (!initImpl()) mDeviceFailed = true;
    return SoundManager::initInstance();
}

SoundSource* SoundManagerOpenAL::allocSource(SoundBuffer* buffer) {
    SoundSource* s = new SoundSourceOpenAL(buffer);
    OPENAL_CHECK_ERROR();
    return s;
}

SoundBuffer* SoundManagerOpenAL::allocBuffer(const char* name, SoundLoader* loader) {
    SoundBuffer* b = new SoundBufferOpenAL(name, loader);
    OPENAL_CHECK_ERROR();
    return b;
}

void SoundManagerOpenAL::setActive(bool active) {
    task::ScopedLock lock(mMutex);
    if (mDevice) {
        SoundManager::setActive(active);
        OPENAL_CHECK_ERROR();
        return;
    }
    if (active && mDeviceFailed) {
        // One more attempt; the next activation event finds the device and activates.
        mDeviceFailed = false;
        initImpl();
        return;
    }
    QUV_LOG_ERROR("Fail to activate Sound Manager, OpenAL Device not exists!\n");
}

// ---------------------------------------------------------------------------------------
// Buffer

SoundBufferOpenAL::SoundBufferOpenAL(const char* name, SoundLoader* loader) : SoundBuffer(name, loader) {
    QUV_ASSERT(loader && loader->getError() == SoundLoader::eNoError);
    mCount = mLoader ? 2 : 1;
    mLastFilledBuffer = 0;
    alGenBuffers(mCount, mBuffers);
    if (!mLoader && loader) fillBuffer(mBuffers[0], loader);
}

SoundBufferOpenAL::~SoundBufferOpenAL() {
    alDeleteBuffers(mCount, mBuffers);
    OPENAL_CHECK_ERROR();
}

float SoundBufferOpenAL::getDuration() const {
    if (mCount != 1 || mBuffers[0] == 0) return 0.0f;
    ALint size = 0, channels = 0, bits = 0, freq = 0;
    alGetBufferi(mBuffers[0], AL_SIZE, &size);
    alGetBufferi(mBuffers[0], AL_CHANNELS, &channels);
    alGetBufferi(mBuffers[0], AL_BITS, &bits);
    alGetBufferi(mBuffers[0], AL_FREQUENCY, &freq);
    OPENAL_CHECK_ERROR();
    if (bits * channels < 1 || freq <= 0) return 0.0f;
    double frames = static_cast<double>(size) * 8.0 / (bits * channels);
    return static_cast<float>(frames / freq);
}

bool SoundBufferOpenAL::fill(ALuint alName) {
    if (!mLoader || !mLoader->nextChunk()) {
        OPENAL_CHECK_ERROR();
        return false;
    }
    if (alName == kNextBuffer) alName = mBuffers[(mLastFilledBuffer + 1) % mCount];
    return fillBuffer(alName, mLoader);
}

bool SoundBufferOpenAL::fillBuffer(ALuint alName, SoundLoader* loader) {
    const uint32_t audioFormat = loader->getAudioFormat();
    if (!QUV_CHECK(audioFormat < ARR_SZ(openALFormats))) return false;
    if (!loader->getCurrentData() || loader->getCurrentSize() == 0) {
        QUV_LOG_ERROR("fail to fill buffer with name '%s', audio data is invalid!\n", getName());
        return false;
    }
    alGetError();
    alBufferData(alName, openALFormats[audioFormat], loader->getCurrentData(),
                 static_cast<ALsizei>(loader->getCurrentSize()), static_cast<ALsizei>(loader->getSampleRate()));
    ALenum e = alGetError();
    if (e != AL_NO_ERROR) {
        QUV_LOG_ERROR("Error 0x%x while filling buffer with name '%s'\n", static_cast<unsigned>(e), getName());
        return false;
    }
    for (uint8_t i = 0; i < mCount; ++i) {
        if (mBuffers[i] == alName) {
            mLastFilledBuffer = i;
            return true;
        }
    }
    QUV_ASSERT(!"Unknown buffer!");
    return false;
}

// ---------------------------------------------------------------------------------------
// Source

SoundSourceOpenAL::SoundSourceOpenAL(SoundBuffer* buffer) : SoundSource(buffer) {
    QUV_ASSERT(buffer);
    alGetError();
    alGenSources(1, &mSource);
    if (SoundBufferOpenAL* b = alBuffer()) {
        if (b->isStreamed()) {
            mQueued = 0;
        } else {
            QUV_ASSERT(b->getLastFilledBuffer() < 2);
            alSourcei(mSource, AL_BUFFER, static_cast<ALint>(b->getALBuffer(b->getLastFilledBuffer())));
        }
    }
    ALenum e = alGetError();
    if (e != AL_NO_ERROR)
        QUV_LOG_ERROR("Error 0x%x while creating source with buffer with name '%s'\n", static_cast<unsigned>(e),
                      buffer ? buffer->getName() : "");
}

SoundSourceOpenAL::~SoundSourceOpenAL() {
    if (mSource) {
        alSourceStop(mSource);
        alSourcei(mSource, AL_BUFFER, 0);
        alDeleteSources(1, &mSource);
    }
    mSource = 0;
}

bool SoundSourceOpenAL::setLooping(bool looping) {
    SoundSource::setLooping(looping);
    if (mQueued < 0) alSourcei(mSource, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    OPENAL_CHECK_ERROR();
    return true;
}

bool SoundSourceOpenAL::setGain(float gain) {
    SoundSource::setGain(gain);
    alSourcef(mSource, AL_GAIN, mGain);
    OPENAL_CHECK_ERROR();
    return true;
}

bool SoundSourceOpenAL::setPitch(float pitch) {
    SoundSource::setPitch(pitch);
    alSourcef(mSource, AL_PITCH, mPitch);
    OPENAL_CHECK_ERROR();
    return true;
}

ALint SoundSourceOpenAL::sourceState() const {
    ALint st = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &st);
    return st;
}

void SoundSourceOpenAL::unqueueAll() {
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(mSource, 1, &b);
    }
    mQueued = 0;
}

bool SoundSourceOpenAL::queueNext() {
    SoundBufferOpenAL* b = alBuffer();
    if (!b->fill(kNextBuffer)) return false;
    ALuint name = b->getALBuffer(b->getLastFilledBuffer());
    alSourceQueueBuffers(mSource, 1, &name);
    ++mQueued;
    return true;
}

bool SoundSourceOpenAL::setState(int32_t state) {
    if (state == mState) return true;
    SoundBufferOpenAL* b = alBuffer();
    const bool streamed = mQueued >= 0 && b;
    switch (state) {
        case sStopped:
            alSourceStop(mSource);
            if (streamed) unqueueAll();
            break;
        case sPlaying:
            if (streamed && mQueued == 0) {
                if (b->getLoader()) b->getLoader()->rewind();
                for (int i = 0; i < 2; ++i) queueNext();
            }
            alSourcePlay(mSource);
            break;
        case sPaused: alSourcePause(mSource); break;
        case sFinished:
            if (streamed) {
                alSourceStop(mSource);
                unqueueAll();
            }
            break;
        default: OPENAL_CHECK_ERROR(); return false;
    }
    OPENAL_CHECK_ERROR();
    storeState(state);
    return true;
}

// Takes `count` played buffers off the head of the queue and queues each again with the
// loader's next chunk (from the start again when looping); the stream finishes when nothing is left.
void SoundSourceOpenAL::requeuePlayed(ALint count) {
    SoundBufferOpenAL* b = alBuffer();
    SoundLoader* loader = b->getLoader();
    auto hasData = [&] { return !loader || loader->hasChunkWaiting() || loader->streamHasData(); };
    for (ALint i = 0; i < count; ++i) {
        ALuint name = 0;
        alSourceUnqueueBuffers(mSource, 1, &name);
        --mQueued;
        if (loader && !loader->hasChunkWaiting() && !loader->streamHasData() && isLooping()) loader->rewind();
        if (hasData() && b->fill(name)) {
            alSourceQueueBuffers(mSource, 1, &name);
            ++mQueued;
        }
        if (i == count - 1 && mQueued == 0) setState(sFinished);
    }
    if (count > 0 && hasData()) {
        for (int attempt = 0; attempt < 2 - mQueued; ++attempt) queueNext();
    }
}

ALint SoundSourceOpenAL::buffersOnSource() const {
    ALint queued = 0;
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

bool SoundSourceOpenAL::update() {
    if (mState == sPlaying) {
        SoundBufferOpenAL* b = alBuffer();
        if (mQueued < 0 || !b) {
            if (sourceState() == AL_STOPPED) setState(sFinished);
        } else {
            // A stopped source played its whole queue, and reports as processed any buffer queued
            // after it stopped; the state is read first so that the count covers played ones only.
            const ALint before = sourceState();
            ALint processed = 0;
            if (before == AL_STOPPED)
                processed = buffersOnSource();
            else
                alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
            const int32_t kept = mQueued - processed;
            requeuePlayed(processed);
            // Ran dry while it was refilled (this thread was late): the buffers it held before are
            // played, so they go too, or the source would start over them again.
            if (before != AL_STOPPED && kept > 0 && mState == sPlaying && sourceState() == AL_STOPPED)
                requeuePlayed(kept);
            // Starting a source that ran dry again is no fault: the stream goes on after the gap.
            if (mQueued > 0 && mState == sPlaying && sourceState() == AL_STOPPED) alSourcePlay(mSource);
        }
    }
    if (hasFlag(fVolumeDirty)) updateVolume();
    OPENAL_CHECK_ERROR();
    return mState != sStopped && mState != sFinished;
}
