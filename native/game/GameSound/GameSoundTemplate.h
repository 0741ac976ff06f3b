#pragma once
// Sound templates: by name, which file or files to play and how (single, sequence,
// random), with volume, speed and an optional group. Kinds are registered by name.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"

class GameSound;
class GameSoundGroup;
namespace plist {
class Elem;
}

class GameSoundTemplate {
public:
    static constexpr unsigned kMaxTemplates = 128;
    static constexpr unsigned kMaxKinds = 16;

    using CreateFn = GameSoundTemplate* (*)(const char* name);
    using RemoveFn = void (*)(GameSoundTemplate* templ);
    struct Kind {
        simple_string<32> name;
        CreateFn create;
        RemoveFn remove;
    };

    // Start-up: the per-frame handler and the kinds "single", "sequence" and "random".
    static void reg();
    static bool regKind(const char* name, CreateFn create, RemoveFn remove);
    // Shutdown: the handler leaves, active sounds, groups and templates go.
    static void unreg();

    static GameSoundTemplate* create(const char* kind, const char* name);
    // The "sounds" dictionary of the sound configuration.
    static bool loadAll(const plist::Elem& sounds);
    static void remove(const char* name);
    static void removeAll();
    static int findIndex(const char* name);
    static GameSoundTemplate* getAt(int index);
    static unsigned getCount();
    static const Kind* findType(const char* name);
    static const Kind* kindAt(unsigned index);
    static bool preloadByName(const char* name, bool async);
    static bool preloadSound(const char* fileName, bool async);

    // Reload of the sound configuration: active sounds, groups and templates are replaced
    // by the document's "groups" and "sounds" (each when present).
    static void loadConfig(const plist::Elem& root);

    explicit GameSoundTemplate(const char* name);
    virtual ~GameSoundTemplate() = default;

    virtual const char* getTypeName() const = 0;
    virtual GameSound* createSound(const float* position) = 0;
    virtual bool preload(bool async) = 0;
    virtual bool load(const plist::Elem& value) = 0;

    // Volume, speed, looping and group of this template onto a new sound.
    void applyTo(GameSound* sound) const;

    const char* getName() const { return mName.c_str(); }
    float getVolume() const { return mVolume; }
    float getSpeed() const { return mSpeed; }
    bool isLooping() const { return mLooping; }
    GameSoundGroup* getGroup() const { return mGroup; }
    void setVolume(float v) { mVolume = v; }
    void setSpeed(float s) { mSpeed = s; }
    void setLooping(bool l) { mLooping = l; }
    void setGroup(GameSoundGroup* g) { mGroup = g; }

protected:
    // Mute flag and group limits, checked before any sound is made.
    bool mayCreate(const float* position) const;

    simple_string<32> mName;
    float mVolume = 1.0f;
    float mSpeed = 1.0f;
    bool mLooping = false;
    GameSoundGroup* mGroup = nullptr;
};

class GameSoundSingleTemplate : public GameSoundTemplate {
public:
    using GameSoundTemplate::GameSoundTemplate;
    const char* getTypeName() const override { return "single"; }
    GameSound* createSound(const float* position) override;
    bool preload(bool async) override;
    bool load(const plist::Elem& value) override;

    void setFileName(const char* f) { mFileName = f; }
    const char* getFileName() const { return mFileName.c_str(); }

private:
    simple_string<64> mFileName;
};

class GameSoundContainerTemplate : public GameSoundTemplate {
public:
    static constexpr unsigned kMaxEntries = 16;
    using GameSoundTemplate::GameSoundTemplate;

    bool preload(bool async) override;
    bool load(const plist::Elem& value) override;
    bool addEntry(const char* name);
    unsigned getNumEntries() const { return mEntries.size(); }
    GameSound* createEntrySound(unsigned index, const float* position);

protected:
    // Entries name listed templates or sound files; decided once, at first use.
    void resolve();

    simple_array<simple_string<64>, kMaxEntries> mEntries;
    simple_array<GameSoundTemplate*, kMaxEntries> mResolved;
    bool mIsResolved = false;
};

class GameSoundSequenceTemplate : public GameSoundContainerTemplate {
public:
    using GameSoundContainerTemplate::GameSoundContainerTemplate;
    const char* getTypeName() const override { return "sequence"; }
    GameSound* createSound(const float* position) override;
};

class GameSoundRandomTemplate : public GameSoundContainerTemplate {
public:
    using GameSoundContainerTemplate::GameSoundContainerTemplate;
    const char* getTypeName() const override { return "random"; }
    GameSound* createSound(const float* position) override;
};
