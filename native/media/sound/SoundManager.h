#pragma once
// The single owner of playable sound data (buffers, sorted by name) and of the voices
// that play it (sources). The audio backend supplies the concrete classes.

#include <atomic>
#include <cstdint>

#include "core/Vary.h"
#include "core/containers/FlagSet.h"
#include "core/containers/RefCount.h"
#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/event.h"

namespace task {
struct CriticalSection;
}
class SoundLoader;
class SoundBuffer;
class SoundManager;

class SoundSource : public RefCount, public FlagSet<unsigned char, unsigned char> {
public:
    enum Flags : unsigned char { fLooping = 1, fVolumeDirty = 4, fPausedByDeactivation = 128 };
    enum State : int32_t { sNone = 0, sStopped = 1, sPlaying = 2, sPaused = 3, sFinished = 4 };

    explicit SoundSource(SoundBuffer* buffer);

    virtual bool setLooping(bool looping);
    virtual bool setGain(float gain);
    virtual bool setPitch(float pitch);
    virtual bool update();
    virtual bool setState(int32_t state);

    void updateVolume();
    // Destroys the source whatever its reference count (shutdown only).
    void destroy() { delete this; }

    int32_t getState() const { return mState; }
    SoundBuffer* getBuffer() const { return mBuffer; }
    float getVolume() const { return mVolume; }
    float getGain() const { return mGain; }
    float getPitch() const { return mPitch; }
    bool isLooping() const { return hasFlag(fLooping); }

protected:
    ~SoundSource() override;
    // Stores the state and announces a finished sound with event 70.
    void storeState(int32_t state);

    SoundBuffer* mBuffer = nullptr;
    int32_t mState = sNone;
    float mVolume = 1.0f;
    float mGain = 1.0f;
    float mPitch = 1.0f;
};

class SoundBuffer : public RefCount, public FlagSet<unsigned char, unsigned char> {
public:
    enum Flags : unsigned char { fPreloaded = 1 };

    SoundBuffer(const char* name, SoundLoader* loader);
    virtual float getDuration() const { return 0.0f; }
    void destroy() { delete this; }

    const char* getName() const { return mName.c_str(); }
    SoundLoader* getLoader() const { return mLoader; }
    bool isPreloaded() const { return hasFlag(fPreloaded); }

protected:
    ~SoundBuffer() override;

    SoundLoader* mLoader = nullptr;  // streamed buffers only
    simple_string<64> mName;
};

class SoundManager : public Vary, public event::Listener {
public:
    static constexpr unsigned kMaxSources = 32;
    static constexpr unsigned kMaxBuffers = 128;
    static constexpr float kSweepInterval = 10.0f;

    static void init();
    static void shutdown();
    static SoundManager* instance() { return gInstance; }
    // A preloaded buffer named like the sound file, made from it at once (the resource
    // loader's sound step and synchronous template preloads). False without a usable
    // manager or when the file does not load.
    static bool loadPreloaded(const char* name, const char* directory, int storage);
    // Lets that buffer go once unused; an unknown name is only logged. False without a manager.
    static bool unloadPreloaded(const char* name);

    ~SoundManager() override;

    SoundSource* createSource(const char* name, bool play, bool stream);
    bool createBuffer(const char* name, SoundLoader* loader, bool preloaded);
    SoundBuffer* createBufferImpl(const char* name, SoundLoader* loader, bool preloaded);
    SoundBuffer* findBuffer(const char* name);
    bool removeBuffer(const char* name);
    void collectUnusedBuffers(bool force);

    bool update(float dt) override;
    void onEvent(uint8_t id, void* data) override;

    // Joins update queue 0.
    virtual bool initInstance();
    virtual int getType() const = 0;
    virtual bool isValid() const = 0;
    virtual SoundSource* allocSource(SoundBuffer* buffer) = 0;
    virtual SoundBuffer* allocBuffer(const char* name, SoundLoader* loader) = 0;
    virtual void setActive(bool active);

    bool isActive() const { return mActive; }
    float getMasterVolume() const { return mMasterVolume; }
    task::CriticalSection* getMutex() const { return mMutex; }
    unsigned getNumSources() const { return mSources.size(); }
    unsigned getNumBuffers() const { return mBuffers.size(); }
    SoundBuffer* getBufferAt(unsigned i) { return mBuffers[i]; }

    // Called by the source destructor.
    void _removeSource(SoundSource* s);
    // Shared counter of uniquely named sound buffers ("_stream_%d").
    static int32_t nextUniqueBufferNumber();

protected:
    SoundManager();

    static SoundManager* gInstance;

    task::CriticalSection* mMutex = nullptr;
    bool mActive = false;
    float mMasterVolume = 1.0f;
    simple_array<SoundSource*, kMaxSources> mSources;
    simple_array<SoundBuffer*, kMaxBuffers> mBuffers;
    float mSweepTimer = 0.0f;

private:
    // Index of the first buffer whose name is not below `name`.
    unsigned lowerBound(const char* name) const;
};
