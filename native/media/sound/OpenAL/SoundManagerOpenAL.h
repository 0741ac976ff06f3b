#pragma once
// The sound manager on OpenAL: the default device and its context, static buffers
// filled once and streamed buffers refilled from their loader.

#include <AL/al.h>
#include <AL/alc.h>

#include "media/sound/SoundManager.h"

class SoundManagerOpenAL : public SoundManager {
public:
    SoundManagerOpenAL() = default;
    ~SoundManagerOpenAL() override;

    bool initImpl();
    bool initInstance() override;
    int getType() const override { return 0; }
    bool isValid() const override { return mDevice && mContext; }
    SoundSource* allocSource(SoundBuffer* buffer) override;
    SoundBuffer* allocBuffer(const char* name, SoundLoader* loader) override;
    void setActive(bool active) override;

    void setDeviceFailed(bool failed) { mDeviceFailed = failed; }
    bool isDeviceFailed() const { return mDeviceFailed; }

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    bool mDeviceFailed = false;
};

class SoundBufferOpenAL : public SoundBuffer {
public:
    SoundBufferOpenAL(const char* name, SoundLoader* loader);
    float getDuration() const override;

    // Fills `alName`, or the next buffer of the rotation for the all-ones value.
    bool fill(ALuint alName);
    bool fillBuffer(ALuint alName, SoundLoader* loader);

    bool isStreamed() const { return mCount == 2; }
    ALuint getALBuffer(unsigned i) const { return mBuffers[i]; }
    uint8_t getLastFilledBuffer() const { return mLastFilledBuffer; }

protected:
    ~SoundBufferOpenAL() override;

private:
    ALuint mBuffers[2] = {0, 0};
    uint8_t mCount = 0;
    uint8_t mLastFilledBuffer = 0;
};

class SoundSourceOpenAL : public SoundSource {
public:
    explicit SoundSourceOpenAL(SoundBuffer* buffer);

    bool setLooping(bool looping) override;
    bool setGain(float gain) override;
    bool setPitch(float pitch) override;
    bool update() override;
    bool setState(int32_t state) override;

    ALuint getALSource() const { return mSource; }
    int32_t getQueued() const { return mQueued; }

protected:
    ~SoundSourceOpenAL() override;

private:
    SoundBufferOpenAL* alBuffer() const { return static_cast<SoundBufferOpenAL*>(mBuffer); }
    void unqueueAll();
    bool queueNext();
    void requeuePlayed(ALint count);
    ALint buffersOnSource() const;
    ALint sourceState() const;

    ALuint mSource = 0;
    int32_t mQueued = -1;
};

// Reads (and clears) the AL error; logs it with the caller's position while the application is active.
void openALCheckError(const char* file, int line);
#define OPENAL_CHECK_ERROR() openALCheckError(__FILE__, __LINE__)
