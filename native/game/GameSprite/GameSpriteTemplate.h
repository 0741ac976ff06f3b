#pragma once
// A named recipe of game sprites made in numbers (particles, sparks, hit marks): a choice
// of pictures (materials or animation frame storages, never both), a layer, flags, an
// update queue and prototype affectors, whose clones each game sprite gets. Templates
// live in one registry sorted by name; scripts and emitters hold them by checked handles.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/live_object.h"
#include "game/GameSprite/GameSprite.h"

class Material;

class GameSpriteTemplate : public LiveObject {
public:
    static constexpr unsigned kMaxPictures = 12;
    static constexpr unsigned kMaxAffectors = 12;

    // Null (and a logged error) for a null or empty name or one already registered.
    static GameSpriteTemplate* create(const char* name, int16_t layer, int queue);
    // Index in the registry; -1 for a null, empty or unknown name.
    static int find(const char* name);
    static GameSpriteTemplate* get(const char* name);
    static int getCount();
    static GameSpriteTemplate* getAt(int index);
    // Unregisters and destroys the registered template of t's name, if any.
    static void remove(GameSpriteTemplate* t);
    static void removeAll();

    bool addMaterial(Material* material);
    bool addAnimFrame(int framesStorage);
    void setAnimFrameRate(int rate) { mFrameRate = rate; }
    void setSpriteFlags(uint16_t flags) { mSpriteFlags = flags; }
    void setQueue(int queue) { mQueue = queue; }
    // Takes the affector as a prototype; it must not run anywhere else.
    bool addAffector(GameSprite::Affector* affector);
    const char* getName() const { return mName.c_str(); }

    int16_t getLayer() const { return mLayer; }
    int getAnimFrameRate() const { return mFrameRate; }
    uint16_t getSpriteFlags() const { return mSpriteFlags; }
    uint8_t getGameSpriteFlags() const { return mGameSpriteFlags; }
    int getQueue() const { return mQueue; }
    unsigned getNumMaterials() const { return mMaterials.size(); }
    unsigned getNumAnimFrames() const { return mFrames.size(); }
    unsigned getNumAffectors() const { return mAffectors.size(); }

    // A new game sprite with a picture chosen at random and clones of the prototypes, at
    // the place its sprite was made; null without a picture or when a step fails.
    GameSprite* obtain();

    virtual ~GameSpriteTemplate();

private:
    GameSpriteTemplate(const char* name, int16_t layer, int queue);

    simple_string<32> mName;
    simple_array<Material*, kMaxPictures> mMaterials;
    simple_array<int32_t, kMaxPictures> mFrames;
    int32_t mFrameRate = -1;
    int16_t mLayer;
    uint8_t mGameSpriteFlags = gsfOwnsSprite;
    uint16_t mSpriteFlags = 0;
    int32_t mQueue;
    simple_array<GameSprite::Affector*, kMaxAffectors> mAffectors;
};
