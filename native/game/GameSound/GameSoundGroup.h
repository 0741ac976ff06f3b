#pragma once
// Sound groups cap how many of their sounds exist at once, space their starts, refuse
// sounds far from the listener and turn distance into a volume factor.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"

class GameSound;
namespace plist {
class Elem;
}

class GameSoundGroup {
public:
    static constexpr unsigned kMaxGroups = 16;
    static constexpr int kMaxSounds = 32;

    static GameSoundGroup* create(const char* name, int maxSounds, float maxDistance, float delaySeconds,
                                  float minDistance, float minVolume);
    // The "groups" dictionary of the sound configuration.
    static bool loadAll(const plist::Elem& groups);
    static int findIndex(const char* name);
    static GameSoundGroup* getAt(int index);
    static unsigned getCount();
    static void deleteAll();
    // Takes the battle camera's zoom as the sound scale (refused when not above 0).
    static void setScale(float zoomScale);

    virtual ~GameSoundGroup();

    void removeSound(GameSound* sound);
    // Creation limits for a template of this group; position may be null.
    bool allowsNewSound(const float* position) const;
    // Distance factor of a positional sound, between min volume and 1.
    float distanceFactor(float x, float y) const;

    const char* getName() const { return mName.c_str(); }
    int getMaxSounds() const { return mMaxSounds; }
    float getMaxDistance() const { return mMaxDistance; }
    float getDelay() const { return mDelay; }
    float getMinDistance() const { return mMinDistance; }
    float getMinVolume() const { return mMinVolume; }
    float getVolume() const { return mVolume; }
    float getDelayTimer() const { return mDelayTimer; }
    void setDelayTimer(float t) { mDelayTimer = t; }
    unsigned getNumSounds() const { return mSounds.size(); }
    GameSound* getSoundAt(unsigned i) const { return mSounds[i]; }

    // Per frame: counts every group's delay timer down; marks every member for a volume update.
    static void tickAll(float dt);
    static void markAllVolumesDirty();

private:
    GameSoundGroup(const char* name, int maxSounds, float maxDistance, float delay, float minDistance,
                   float minVolume);
    friend class GameSound;

    simple_string<32> mName;
    int32_t mMaxSounds;
    float mMaxDistance;
    float mDelay;
    float mMinDistance;
    float mMinVolume;
    float mVolume = 1.0f;
    float mDelayTimer = 0.0f;
    simple_array<GameSound*, kMaxSounds> mSounds;
};
