#pragma once
// Game sounds: what game code, scripts and buttons play, by the name of a sound template.
// A sound owns engine sound sources, follows a small state machine, may carry sound
// affectors, is attenuated through its group and lives in a list of at most 128 active
// sounds updated once per frame.

#include <cstdint>

#include "core/containers/FlagSet.h"
#include "core/containers/RefCount.h"
#include "core/containers/simple_array.h"
#include "core/live_object.h"

class GameSoundGroup;
class SoundSource;

// Scripts may hold a sound or an affector past its end; their handles then refuse it.
class GameSound : public RefCount, public FlagSet<unsigned char, unsigned char>, public LiveObject {
public:
    // Effects that change a sound over time; owned through one reference each.
    class Affector : public RefCount, public LiveObject {
    public:
        // False ends the affector.
        virtual bool update(GameSound* sound, float dt) = 0;
        // A new affector with the same settings and a reference count of 1; null when none.
        virtual Affector* clone() const = 0;
    };

    enum Flags : unsigned char {
        fLooping = 1,
        fPositional = 2,
        fVolumeDirty = 4,
        fInActiveList = 8,
        fSpeedDirty = 16,
        fEndsWithAffectors = 32,
    };
    enum State : int32_t { sPlaying = 1, sPaused = 2, sStopped = 3, sNew = 4 };

    static constexpr unsigned kMaxActive = 128;
    static constexpr unsigned kMaxAffectors = 4;

    // The point sounds are heard from, in world units, before the sound scale.
    // The renderer installs it (view centre plus offset); without one the point stays put.
    using ViewPointQuery = bool (*)(float* x, float* y);
    static void setViewPointQuery(ViewPointQuery query);

    // Plays the listed template once; false for an unknown template or no sound made.
    static bool play(const char* templateName, const float* position = nullptr);
    static bool start(GameSound* sound);
    static bool stop(GameSound* sound);
    static void unregister(GameSound* sound);
    // Destroys the sound whatever its reference count: it leaves its group and the active
    // list and releases its affectors.
    static void destroy(GameSound* sound);
    // Empties the active list. Sounds nobody else holds are destroyed; held ones are stopped
    // and stay valid for their holders.
    static void removeAll();
    static void updateAll(float dt);
    static void setGroup(GameSound* sound, GameSoundGroup* group);
    static void applyVolume(GameSound* sound);

    static void setMute(bool mute);
    static bool isMute();
    static void getListenerPoint(float* x, float* y);
    static float getSoundScale();
    static void _setSoundScale(float scale);
    static unsigned getNumActive();
    static GameSound* getActiveAt(unsigned i);

    virtual float getDuration() const = 0;
    virtual bool setVolume(float volume);
    virtual bool setSpeed(float speed);
    virtual bool setLoop(bool loop);
    virtual bool setPosition(float x, float y);
    virtual bool update(float dt);
    virtual void onStateChanged(int32_t state) = 0;
    virtual void applyGain(float) {}
    virtual void applyPitch(float) {}

    bool addAffector(Affector* affector);

    int32_t getState() const { return mState; }
    bool isPlaying() const { return mState == sPlaying; }
    bool isLoop() const { return hasFlag(fLooping); }
    float getVolume() const { return mVolume; }
    float getSpeed() const { return mSpeed; }
    float getX() const { return mPosition[0]; }
    float getY() const { return mPosition[1]; }
    GameSoundGroup* getGroup() const { return mGroup; }
    unsigned getNumAffectors() const { return mAffectors.size(); }

    // Moves to `state` and tells the subclass, unless already there.
    void changeState(int32_t state);

protected:
    GameSound() = default;
    ~GameSound() override;

    // Start on behalf of a container: enters the list (when there is room) and plays.
    static bool startMember(GameSound* sound);

    int32_t mState = sNew;
    float mVolume = 1.0f;
    float mSpeed = 1.0f;
    float mPosition[2] = {0.0f, 0.0f};
    simple_array<Affector*, kMaxAffectors> mAffectors;
    GameSoundGroup* mGroup = nullptr;

    friend class GameSoundGroup;
};

class GameSoundSingle : public GameSound {
public:
    explicit GameSoundSingle(const char* fileName);

    float getDuration() const override;
    bool setLoop(bool loop) override;
    bool setPosition(float x, float y) override;
    bool update(float dt) override;
    void onStateChanged(int32_t state) override;
    void applyGain(float gain) override;
    void applyPitch(float pitch) override;

    SoundSource* getSource() const { return mSource; }

protected:
    ~GameSoundSingle() override;

private:
    SoundSource* mSource = nullptr;
};

class GameSoundSequence : public GameSound {
public:
    static constexpr unsigned kMaxMembers = 4;

    GameSoundSequence() = default;
    // Takes one reference of the member.
    bool addMember(GameSound* member);

    float getDuration() const override { return mTotalDuration; }
    bool setVolume(float volume) override;
    bool setSpeed(float speed) override;
    bool setPosition(float x, float y) override;
    bool update(float dt) override;
    void onStateChanged(int32_t state) override;

    unsigned getNumMembers() const { return mMembers.size(); }
    GameSound* getMember(unsigned i) const { return mMembers[i]; }
    uint32_t getCurrentIndex() const { return mCurrent; }

protected:
    ~GameSoundSequence() override;

private:
    void stopSelf();

    simple_array<GameSound*, kMaxMembers> mMembers;
    uint32_t mCurrent = 0;
    float mTotalDuration = 0.0f;
};
