#include "media/video/ffmpeg_impl/audio_stream_openal.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "media/sound/AppActive.h"
#include "media/sound/SoundManager.h"

namespace video_audio {

struct Stream {
    Feed feed;
    ALuint source = 0;
    ALuint buffers[kQueuedBuffers] = {};
    std::vector<ALuint> freeBuffers;
    ALenum format = AL_FORMAT_MONO16;
    int32_t frequency = 0;
    int32_t bytesPerSecond = 0;
    int32_t chunkSize = 0;
    int32_t frameBytes = 2;
    std::vector<uint8_t> chunk;
    uint64_t queuedBytes = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playing = false;
    int32_t restartCount = 0;
    bool silent = false;
    int64_t silentTick = 0;
    double silentBacklog = 0.0;
};

namespace {

struct State {
    bool initialised = false;
    task::CriticalSection* lock = nullptr;
    task::Task* thread = nullptr;
    std::atomic<bool> running{false};
    bool muted = false;
    int64_t initTick = 0;
    std::atomic<double> heartbeat{0.0};
    bool stalled = false;
    std::vector<Stream*> streams;
};
State _;

bool listed(Stream* s) {
    for (Stream* x : _.streams)
        if (x == s) return true;
    return false;
}

void _checkError(const char* operation) {
    ALenum e = alGetError();
    if (e != AL_NO_ERROR) QUV_LOG_ERROR("OpenAL error 0x%x in %s\n", static_cast<unsigned>(e), operation);
}

double secondsSince(int64_t tick) {
    return static_cast<double>(quv_time::ticksToMicroseconds(quv_time::getTicks() - tick)) / 1e6;
}

void detachBuffers(Stream* s) {
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    s->freeBuffers.assign(s->buffers, s->buffers + kQueuedBuffers);
}

void _startSilent(Stream* s, const char* reason) {
    ALenum e = alGetError();
    QUV_LOG_ERROR("Stream goes on without sound: %s (OpenAL error 0x%x)\n", reason, static_cast<unsigned>(e));
    detachBuffers(s);
    alGetError();
    s->silent = true;
    s->silentTick = quv_time::getTicks();
    s->silentBacklog = 0.0;
}

// What the feed gives now, in whole sample frames.
uint32_t feedChunk(Stream* s) {
    const uint32_t n = s->feed(s->chunk.data(), static_cast<uint32_t>(s->chunkSize));
    const auto frame = static_cast<uint32_t>(s->frameBytes);
    return std::min(n, static_cast<uint32_t>(s->chunkSize)) / frame * frame;
}

// Queues free buffers with what the feed has; a buffer the feed has nothing for stays
// free until a later pass. False when OpenAL refuses a buffer.
bool refill(Stream* s) {
    while (!s->freeBuffers.empty()) {
        ALuint b = s->freeBuffers.back();
        const uint32_t n = feedChunk(s);
        if (n == 0) return true;
        ALint before = 0, after = 0;
        alGetSourcei(s->source, AL_BUFFERS_QUEUED, &before);
        alBufferData(b, s->format, s->chunk.data(), static_cast<ALsizei>(n), s->frequency);
        alSourceQueueBuffers(s->source, 1, &b);
        alGetSourcei(s->source, AL_BUFFERS_QUEUED, &after);
        if (after != before + 1) return false;
        s->freeBuffers.pop_back();
        s->queuedBytes += n;
    }
    return true;
}

ALint queuedBuffers(Stream* s) {
    ALint queued = 0;
    alGetSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

void applyGain(Stream* s) {
    alSourcef(s->source, AL_GAIN, _.muted ? 0.0f : s->volume);
}

void service(Stream* s) {
    if (!s->playing) return;
    if (s->silent) {
        s->silentBacklog += secondsSince(s->silentTick) * s->bytesPerSecond * s->pitch;
        s->silentBacklog = std::min(s->silentBacklog, kQueuedBuffers * static_cast<double>(s->chunkSize));
        s->silentTick = quv_time::getTicks();
        while (s->silentBacklog >= s->chunkSize) {
            const uint32_t n = feedChunk(s);
            if (n == 0) break;
            s->silentBacklog -= n;
        }
        return;
    }
    // The state is read before the processed buffers are taken off: a source that stops in
    // between would otherwise be restarted over buffers it has already played.
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    ALint processed = 0;
    alGetSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s->source, 1, &b);
        s->freeBuffers.push_back(b);
    }
    if (!refill(s)) {
        _startSilent(s, "fail to queue data");
        return;
    }
    if (state == AL_PLAYING) {
        s->restartCount = 0;
        return;
    }
    // Nothing to play yet: the feed is behind, the source waits for it.
    if (queuedBuffers(s) == 0) return;
    // A source that played what it had and stopped ran dry (the feed or this thread was
    // late); starting it again is no sign of a broken source.
    if (state == AL_STOPPED && processed > 0) s->restartCount = 0;
    alSourcePlay(s->source);
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING && ++s->restartCount < 3) return;
    _startSilent(s, "source does not keep playing");
}

void* feedingThread(void*) {
    while (_.initialised) {
        {
            task::ScopedLock lock(_.lock);
            double gap = millisecondsSinceInit() - _.heartbeat.load();
            bool stalled = gap > 1000.0;
            if (stalled != _.stalled) {
                _.stalled = stalled;
                for (Stream* s : _.streams) {
                    if (!s->playing) continue;
                    if (s->silent)
                        s->silentTick = quv_time::getTicks();
                    else if (stalled)
                        alSourcePause(s->source);
                    else
                        alSourcePlay(s->source);
                }
            }
            if (!_.stalled)
                for (Stream* s : _.streams) service(s);
        }
        task::sleep(2);
    }
    _.running = false;
    return nullptr;
}

void onActivation(uint8_t id, void*) {
    task::ScopedLock lock(_.lock);
    if (id == EVENT_APP_DEACTIVATED) _.muted = true;
    if (id == EVENT_APP_ACTIVATED) _.muted = false;
    for (Stream* s : _.streams) applyGain(s);
}

void destroy(Stream* s) {
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    alDeleteSources(1, &s->source);
    alDeleteBuffers(kQueuedBuffers, s->buffers);
    _checkError("destroyStream");
    delete s;
}

}  // namespace

double millisecondsSinceInit() {
    return static_cast<double>(quv_time::ticksToMicroseconds(quv_time::getTicks() - _.initTick)) / 1000.0;
}

void setHeartbeat(double ms) { _.heartbeat = ms; }

void init() {
    if (_.initialised) {
        QUV_ASSERT(!"Video audio is already initialized!");
        return;
    }
    _.lock = task::createCriticalSection();
    _.initialised = true;
    media::trackAppActivity();
    _.muted = !media::isAppActive();
    _.initTick = quv_time::getTicks();
    _.heartbeat = 0.0;
    _.stalled = false;
    EventManager::instance()->registerCallback(EVENT_APP_ACTIVATED, onActivation);
    EventManager::instance()->registerCallback(EVENT_APP_DEACTIVATED, onActivation);
    _.running = true;
    _.thread = task::create(feedingThread, nullptr, "video_audio");
    if (!_.thread) {
        _.running = false;
        QUV_LOG_ERROR("Fail to create feeding thread, video will play without sound!\n");
    }
}

void shutdown() {
    if (!_.initialised) return;
    _.initialised = false;
    EventManager::instance()->unregisterListener(EVENT_APP_ACTIVATED, nullptr, onActivation);
    EventManager::instance()->unregisterListener(EVENT_APP_DEACTIVATED, nullptr, onActivation);
    while (_.running) task::sleep(1);
    while (_.thread && task::isRunning(_.thread)) task::sleep(1);
    {
        task::ScopedLock lock(_.lock);
        if (!_.streams.empty()) {
            QUV_ASSERT(_.streams.empty());
            for (Stream* s : _.streams) destroy(s);
            _.streams.clear();
        }
    }
    task::deleteCriticalSection(_.lock);
    _.lock = nullptr;
    _.thread = nullptr;
}

Stream* createStream(int32_t channels, int32_t frequency, Feed feed) {
    if (!_.initialised || !_.running) return nullptr;
    SoundManager* m = SoundManager::instance();
    if (!m || !m->isValid() || m->getType() != 0 || !alcGetCurrentContext()) {
        QUV_LOG_ERROR("Fail to create stream, there is no OpenAL device/context!\n");
        return nullptr;
    }
    if (frequency < 1 || !feed) {
        QUV_LOG_ERROR("Fail to create stream, invalid params: frequency %d!\n", frequency);
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        QUV_LOG_ERROR("Fail to create stream, %d channels are not supported by OpenAL here!\n", channels);
        return nullptr;
    }
    task::ScopedLock lock(_.lock);
    auto* s = new Stream();
    s->feed = std::move(feed);
    s->format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    s->frequency = frequency;
    s->bytesPerSecond = channels * frequency * 2;
    s->frameBytes = channels * 2;
    s->chunkSize = s->frameBytes * kChunkFrames;
    s->chunk.assign(static_cast<size_t>(s->chunkSize), 0);
    alGetError();
    alGenSources(1, &s->source);
    alGenBuffers(kQueuedBuffers, s->buffers);
    alSourcei(s->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    ALenum e = alGetError();
    if (e != AL_NO_ERROR) QUV_LOG_ERROR("OpenAL error 0x%x in %s\n", static_cast<unsigned>(e), "createStream");
    if (e == AL_NO_ERROR && alIsSource(s->source)) {
        s->freeBuffers.assign(s->buffers, s->buffers + kQueuedBuffers);
        applyGain(s);
        _.streams.push_back(s);
        return s;
    }
    if (s->source) alDeleteSources(1, &s->source);
    alDeleteBuffers(kQueuedBuffers, s->buffers);
    alGetError();
    delete s;
    return nullptr;
}

void destroyStream(Stream* s) {
    task::ScopedLock lock(_.lock);
    for (size_t i = 0; i < _.streams.size(); ++i) {
        if (_.streams[i] == s) {
            _.streams.erase(_.streams.begin() + static_cast<long>(i));
            destroy(s);
            return;
        }
    }
}

bool playStream(Stream* s) {
    task::ScopedLock lock(_.lock);
    if (!s || !listed(s) || s->playing) return false;
    s->playing = true;
    s->silent = false;
    s->restartCount = 0;
    alGetError();
    if (!refill(s)) {
        _startSilent(s, "fail to queue data");
    } else if (!_.stalled && queuedBuffers(s) > 0) {
        alSourcePlay(s->source);
        ALenum e = alGetError();
        if (e != AL_NO_ERROR) {
            QUV_LOG_ERROR("OpenAL error 0x%x in %s\n", static_cast<unsigned>(e), "playStream");
            _startSilent(s, "fail to start source");
        }
    }
    return true;
}

bool stopStream(Stream* s) {
    task::ScopedLock lock(_.lock);
    if (!s || !listed(s) || !s->playing) return false;
    s->playing = false;
    s->silent = false;
    alGetError();
    detachBuffers(s);
    ALenum e = alGetError();
    if (e != AL_NO_ERROR) {
        QUV_LOG_ERROR("OpenAL error 0x%x in %s\n", static_cast<unsigned>(e), "stopStream");
        return false;
    }
    return true;
}

void setStreamVolume(Stream* s, float volume) {
    task::ScopedLock lock(_.lock);
    if (!listed(s)) return;
    s->volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    applyGain(s);
    _checkError("setStreamVolume");
}

void changeFrequency(Stream* s, int32_t frequency) {
    task::ScopedLock lock(_.lock);
    if (!listed(s)) return;
    if (frequency < 1 || frequency > 1000000) {
        QUV_LOG_ERROR("Fail to change frequency, value %d is out of range!\n", frequency);
        return;
    }
    s->pitch = static_cast<float>(frequency) / static_cast<float>(s->frequency);
    alSourcef(s->source, AL_PITCH, s->pitch);
    _checkError("changeFrequency");
}

bool _getInfo(Stream* s, StreamInfo* out) {
    task::ScopedLock lock(_.lock);
    if (!listed(s)) return false;
    out->bytesPerSecond = s->bytesPerSecond;
    out->chunkSize = s->chunkSize;
    out->volume = s->volume;
    ALfloat gain = 0.0f;
    alGetSourcef(s->source, AL_GAIN, &gain);
    out->gain = gain;
    out->pitch = s->pitch;
    out->playing = s->playing;
    out->silent = s->silent;
    out->queuedBytes = s->queuedBytes;
    out->buffersQueued = queuedBuffers(s);
    return true;
}

bool _isStalled() {
    task::ScopedLock lock(_.lock);
    return _.stalled;
}

}  // namespace video_audio
