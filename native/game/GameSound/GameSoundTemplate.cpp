#include "game/GameSound/GameSoundTemplate.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "common/resource_loader.h"
#include "core/Vary.h"
#include "core/prerequisites.h"
#include "core/random.h"
#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundGroup.h"
#include "media/sound/SoundManager.h"

namespace {

simple_array<GameSoundTemplate*, GameSoundTemplate::kMaxTemplates> gTemplates;
simple_array<GameSoundTemplate::Kind, GameSoundTemplate::kMaxKinds> gKinds;

unsigned templateLowerBound(const char* name) {
    unsigned lo = 0, hi = gTemplates.size();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (strcmp(gTemplates[mid]->getName(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

template <typename T>
GameSoundTemplate* createKind(const char* name) {
    return new T(name);
}

bool fabsAbove(float a, float b, float eps) { return a - b >= eps || b - a >= eps; }

}  // namespace

#define DEFINE_REMOVE(T)                                                   \
    static void remove##T(GameSoundTemplate* templ) {                     \
        QUV_ASSERT(dynamic_cast<T*>(templ) != NULL);                      \
        delete templ;                                                      \
    }
DEFINE_REMOVE(GameSoundSingleTemplate)
DEFINE_REMOVE(GameSoundSequenceTemplate)
DEFINE_REMOVE(GameSoundRandomTemplate)
#undef DEFINE_REMOVE

// ---------------------------------------------------------------------------------------
// Registry

void GameSoundTemplate::reg() {
    if (QUV_CHECK(gDefaultManager)) gDefaultManager->addHandler(GameSound::updateAll, ENGINE_VARY_APP_QUEUE);
    regKind("single", createKind<GameSoundSingleTemplate>, removeGameSoundSingleTemplate);
    regKind("sequence", createKind<GameSoundSequenceTemplate>, removeGameSoundSequenceTemplate);
    regKind("random", createKind<GameSoundRandomTemplate>, removeGameSoundRandomTemplate);
}

bool GameSoundTemplate::regKind(const char* name, CreateFn create, RemoveFn remove) {
    if (findType(name)) {
        QUV_LOG_ERROR("Couldn't reg Game Sound Template '%s'! This type already registered!\n", name);
        return false;
    }
    if (!gKinds.canAdd()) {
        QUV_LOG_ERROR("Couldn't reg Game Sound Template '%s'! Limit reached: '%d'!\n", name, int(kMaxKinds));
        return false;
    }
    Kind k;
    k.name = name;
    k.create = create;
    k.remove = remove;
    gKinds.add(k);
    return true;
}

void GameSoundTemplate::unreg() {
    if (gDefaultManager) gDefaultManager->removeHandler(GameSound::updateAll);
    GameSound::removeAll();
    GameSoundGroup::deleteAll();
    removeAll();
    gKinds.clear();
}

const GameSoundTemplate::Kind* GameSoundTemplate::findType(const char* name) {
    if (!name) return nullptr;
    for (const Kind& k : gKinds)
        if (strcmp(k.name.c_str(), name) == 0) return &k;
    return nullptr;
}

GameSoundTemplate* GameSoundTemplate::create(const char* kind, const char* name) {
    if (!kind || !*kind || !name || !*name) {
        QUV_LOG_ERROR("Couldn't create Game Sound Template! Invalid params!\n");
        return nullptr;
    }
    const Kind* k = findType(kind);
    if (!k) {
        QUV_LOG_ERROR("Couldn't create Game Sound Template with type '%s'! Type was not registered!\n", kind);
        return nullptr;
    }
    if (findIndex(name) >= 0) {
        QUV_LOG_ERROR("Couldn't create Game Sound Template with name '%s' because it's already exists!\n", name);
        return nullptr;
    }
    GameSoundTemplate* t = k->create(name);
    if (!t) {
        QUV_LOG_ERROR("Couldn't create Game Sound Template with name '%s'. Wrong creator for type '%s'!\n", name,
                      kind);
        return nullptr;
    }
    if (!gTemplates.insert(gTemplates.begin() + templateLowerBound(name), t)) {
        k->remove(t);
        return nullptr;
    }
    return t;
}

const GameSoundTemplate::Kind* GameSoundTemplate::kindAt(unsigned index) {
    return index < gKinds.size() ? &gKinds[index] : nullptr;
}

int GameSoundTemplate::findIndex(const char* name) {
    if (!name || !*name) return -1;
    unsigned at = templateLowerBound(name);
    return at < gTemplates.size() && strcmp(gTemplates[at]->getName(), name) == 0 ? static_cast<int>(at) : -1;
}

GameSoundTemplate* GameSoundTemplate::getAt(int index) {
    return index >= 0 && static_cast<unsigned>(index) < gTemplates.size() ? gTemplates[static_cast<unsigned>(index)]
                                                                           : nullptr;
}

unsigned GameSoundTemplate::getCount() { return gTemplates.size(); }

void GameSoundTemplate::remove(const char* name) {
    int i = findIndex(name);
    if (i < 0) {
        QUV_LOG_ERROR("Couldn't remove Game Sound Template with name '%s'. Not found!\n", name ? name : "");
        return;
    }
    GameSoundTemplate* t = gTemplates[static_cast<unsigned>(i)];
    gTemplates.removeAt(static_cast<unsigned>(i));
    if (const Kind* k = findType(t->getTypeName()))
        k->remove(t);
    else
        QUV_LOG_ERROR("Couldn't remove Game Sound Template with name '%s'. It's not registered!\n", t->getName());
}

void GameSoundTemplate::removeAll() {
    simple_array<GameSoundTemplate*, kMaxTemplates> all = gTemplates;
    gTemplates.clear();
    for (GameSoundTemplate* t : all) {
        if (const Kind* k = findType(t->getTypeName()))
            k->remove(t);
        else
            QUV_LOG_ERROR("Couldn't remove Game Sound Template with name '%s'. It's not registered!\n", t->getName());
    }
}

bool GameSoundTemplate::preloadByName(const char* name, bool async) {
    GameSoundTemplate* t = getAt(findIndex(name));
    return t && t->preload(async);
}

bool GameSoundTemplate::preloadSound(const char* fileName, bool async) {
    if (!fileName || !*fileName) return false;
    if (async) {
        // The resource loader's next pass makes the buffer (SoundManager::loadPreloaded).
        resource_loader::wantLoaded(resource_loader::rtSound, fileName, "", 0);
        return true;
    }
    return SoundManager::loadPreloaded(fileName, "", 0);
}

// ---------------------------------------------------------------------------------------
// Templates

GameSoundTemplate::GameSoundTemplate(const char* name) {
    QUV_ASSERT(name && *name);
    if (name) mName = name;
}

bool GameSoundTemplate::mayCreate(const float* position) const {
    if (GameSound::isMute()) return false;
    return !mGroup || mGroup->allowsNewSound(position);
}

void GameSoundTemplate::applyTo(GameSound* sound) const {
    if (!sound) return;
    if (fabsAbove(mVolume, 1.0f, 0.001f)) sound->setVolume(mVolume);
    if (fabsAbove(mSpeed, 1.0f, 0.001f)) sound->setSpeed(mSpeed);
    if (mLooping) sound->setLoop(true);
    if (mGroup) GameSound::setGroup(sound, mGroup);
}

GameSound* GameSoundSingleTemplate::createSound(const float* position) {
    if (mFileName.empty() || !mayCreate(position)) return nullptr;
    GameSound* s = new GameSoundSingle(mFileName.c_str());
    applyTo(s);
    if (position) s->setPosition(position[0], position[1]);
    return s;
}

bool GameSoundSingleTemplate::preload(bool async) { return preloadSound(mFileName.c_str(), async); }

bool GameSoundContainerTemplate::addEntry(const char* name) {
    if (!name || !*name) {
        QUV_LOG_ERROR("Invalid sound in container set detected!\n");
        return false;
    }
    if (!QUV_CHECK(mEntries.canAdd())) return false;
    mEntries.add(simple_string<64>(name));
    return true;
}

void GameSoundContainerTemplate::resolve() {
    if (mIsResolved) return;
    mIsResolved = true;
    mResolved.clear();
    for (const auto& e : mEntries) mResolved.add(getAt(findIndex(e.c_str())));
}

GameSound* GameSoundContainerTemplate::createEntrySound(unsigned index, const float* position) {
    resolve();
    if (index >= mResolved.size()) return nullptr;
    GameSound* s = nullptr;
    if (GameSoundTemplate* t = mResolved[index])
        s = t->createSound(position);
    else
        s = new GameSoundSingle(mEntries[index].c_str());
    applyTo(s);
    return s;
}

bool GameSoundContainerTemplate::preload(bool async) {
    resolve();
    if (mEntries.empty()) return false;
    bool all = true;
    for (unsigned i = 0; i < mEntries.size(); ++i) {
        bool ok = mResolved[i] ? mResolved[i]->preload(async) : preloadSound(mEntries[i].c_str(), async);
        all = all && ok;
    }
    return all;
}

GameSound* GameSoundRandomTemplate::createSound(const float* position) {
    if (mEntries.empty() || !mayCreate(position)) return nullptr;
    unsigned count = mEntries.size();
    if (count < 1) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "max >= min");
        return nullptr;
    }
    return createEntrySound(quv_random::defaultGenerator().below(count), position);
}

GameSound* GameSoundSequenceTemplate::createSound(const float* position) {
    if (mEntries.empty() || !mayCreate(position)) return nullptr;
    auto* seq = new GameSoundSequence();
    for (unsigned i = 0; i < mEntries.size(); ++i) {
        GameSound* s = createEntrySound(i, position);
        if (!s) continue;
        if (seq->getNumMembers() < GameSoundSequence::kMaxMembers)
            seq->addMember(s);
        else
            QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        s->release();
    }
    return seq;
}

// ---------------------------------------------------------------------------------------
// Playing by name

bool GameSound::play(const char* templateName, const float* position) {
    GameSoundTemplate* t = GameSoundTemplate::getAt(GameSoundTemplate::findIndex(templateName));
    if (!t) return false;
    GameSound* s = t->createSound(position);
    if (!s) return false;
    bool started = start(s);
    s->release();
    return started;
}
