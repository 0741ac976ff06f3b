#include "game/GameSound/GameSoundGroup.h"

#include <cmath>
#include <cstring>

#include "core/prerequisites.h"
#include "game/GameSound/GameSound.h"

namespace {
simple_array<GameSoundGroup*, GameSoundGroup::kMaxGroups> gGroups;

unsigned lowerBound(const char* name) {
    unsigned lo = 0, hi = gGroups.size();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (strcmp(gGroups[mid]->getName(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
}  // namespace

GameSoundGroup::GameSoundGroup(const char* name, int maxSounds, float maxDistance, float delay, float minDistance,
                               float minVolume)
    : mName(name),
      mMaxSounds(maxSounds),
      mMaxDistance(maxDistance),
      mDelay(delay),
      mMinDistance(minDistance),
      mMinVolume(minVolume) {
    if (mMaxSounds > kMaxSounds) {
        quv_log(elWarning, __FILE__, "GameSoundGroup::GameSoundGroup", __LINE__,
                "Sound limit (%d) for group '%s' is greater then global limit (%d)!\n", mMaxSounds, name, kMaxSounds);
        mMaxSounds = kMaxSounds;
    }
}

GameSoundGroup::~GameSoundGroup() {
    simple_array<GameSound*, kMaxSounds> sounds = mSounds;
    for (GameSound* s : sounds) {
        QUV_ASSERT(s->getGroup() == this);
        removeSound(s);
        s->mGroup = nullptr;
        GameSound::applyVolume(s);
    }
    mSounds.clear();
}

GameSoundGroup* GameSoundGroup::create(const char* name, int maxSounds, float maxDistance, float delay,
                                       float minDistance, float minVolume) {
    if (!name || !*name || strlen(name) >= 32 || maxSounds <= 0 || maxDistance <= 0.0f || minVolume < 0.0f ||
        minVolume > 1.0f) {
        QUV_LOG_ERROR("Couldn't create Game Sound Group! Invalid params!\n");
        return nullptr;
    }
    unsigned at = lowerBound(name);
    if (at < gGroups.size() && strcmp(gGroups[at]->getName(), name) == 0) {
        QUV_LOG_ERROR("Couldn't create Game Sound Group with name '%s' because it's already exists!\n", name);
        return nullptr;
    }
    auto* g = new GameSoundGroup(name, maxSounds, maxDistance, delay, minDistance, minVolume);
    if (!gGroups.insert(gGroups.begin() + at, g)) {
        delete g;
        return nullptr;
    }
    return g;
}

int GameSoundGroup::findIndex(const char* name) {
    if (!name || !*name) return -1;
    unsigned at = lowerBound(name);
    return at < gGroups.size() && strcmp(gGroups[at]->getName(), name) == 0 ? static_cast<int>(at) : -1;
}

GameSoundGroup* GameSoundGroup::getAt(int index) {
    return index >= 0 && static_cast<unsigned>(index) < gGroups.size() ? gGroups[static_cast<unsigned>(index)]
                                                                        : nullptr;
}

unsigned GameSoundGroup::getCount() { return gGroups.size(); }

void GameSoundGroup::deleteAll() {
    simple_array<GameSoundGroup*, kMaxGroups> groups = gGroups;
    gGroups.clear();
    for (GameSoundGroup* g : groups) delete g;
}

void GameSoundGroup::setScale(float zoomScale) {
    if (!QUV_CHECK(zoomScale > 0)) return;
    GameSound::_setSoundScale(zoomScale);
}

void GameSoundGroup::removeSound(GameSound* sound) {
    if (!sound) return;
    int i = mSounds.indexOf(sound);
    if (i < 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mSounds.find(sound) >= 0");
        return;
    }
    mSounds.removeAtSwap(static_cast<unsigned>(i));
}

bool GameSoundGroup::allowsNewSound(const float* position) const {
    if (mDelayTimer > 0.0f) return false;
    if (static_cast<int>(mSounds.size()) >= mMaxSounds) return false;
    if (position) {
        if (mMaxDistance == 0.0f) return false;
        float lx = 0.0f, ly = 0.0f;
        GameSound::getListenerPoint(&lx, &ly);
        float dx = position[0] - lx, dy = position[1] - ly;
        float reach = mMaxDistance / GameSound::getSoundScale();
        if (dx * dx + dy * dy > reach * reach) return false;
    }
    return true;
}

float GameSoundGroup::distanceFactor(float x, float y) const {
    float lx = 0.0f, ly = 0.0f;
    GameSound::getListenerPoint(&lx, &ly);
    float d = std::sqrt((x - lx) * (x - lx) + (y - ly) * (y - ly)) * GameSound::getSoundScale();
    if (d > mMaxDistance) return mMinVolume;
    if (d < mMinDistance || mMaxDistance <= mMinDistance) return 1.0f;
    return (1.0f - (d - mMinDistance) / (mMaxDistance - mMinDistance)) * (1.0f - mMinVolume) + mMinVolume;
}

void GameSoundGroup::tickAll(float dt) {
    for (GameSoundGroup* g : gGroups)
        if (g->mDelayTimer > 0.0f) g->mDelayTimer -= dt;
}

void GameSoundGroup::markAllVolumesDirty() {
    for (GameSoundGroup* g : gGroups)
        for (GameSound* s : g->mSounds) s->setFlag(GameSound::fVolumeDirty);
}
