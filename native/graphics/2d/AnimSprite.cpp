#include "graphics/2d/AnimSprite.h"

#include "core/quv_log.h"
#include "core/task.h"
#include "graphics/Material.h"
#include "tools/profiler/profiler.h"

namespace {
AnimSprite::Frames gStorage[AnimSprite::kStorageSize];
task::CriticalSection* gStorageLock = nullptr;
int gNumAnimSprites = 0;
}  // namespace

void AnimSprite::init() { gStorageLock = task::createCriticalSection(); }

void AnimSprite::shutdown() {
    {
        task::ScopedLock lock(gStorageLock);
        for (int32_t i = 0; i < kStorageSize; ++i) removeFramesStorage(i);
    }
    task::deleteCriticalSection(gStorageLock);
    gStorageLock = nullptr;
}

int AnimSprite::getNumAnimSprites() { return gNumAnimSprites; }

int32_t AnimSprite::addFramesStorage(Material* const* frames, int32_t count) {
    task::ScopedLock lock(gStorageLock);
    if (count <= 0 || !frames) return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (!frames[i]) {
            QUV_LOG_ERROR("Coudnt't add frames to storage, because frame %d is null!\n", i);
            return -1;
        }
    }
    for (int32_t slot = 0; slot < kStorageSize; ++slot) {
        if (!gStorage[slot].empty()) continue;
        gStorage[slot].assign(frames, frames + count);
        for (Material* m : gStorage[slot]) m->addRef();
        return slot;
    }
    QUV_LOG_ERROR("Coudnt't add frames to storage, limit is reached!\n");
    return -1;
}

void AnimSprite::removeFramesStorage(int32_t index) {
    task::ScopedLock lock(gStorageLock);
    if (index < 0 || index >= kStorageSize) return;
    Frames frames;
    frames.swap(gStorage[index]);
    for (Material* m : frames) m->release();
}

Material* AnimSprite::getStorageFrame(int32_t storageIndex, int32_t frame) {
    task::ScopedLock lock(gStorageLock);
    if (storageIndex < 0 || storageIndex >= kStorageSize || frame < 0) return nullptr;
    const Frames& f = gStorage[storageIndex];
    return size_t(frame) < f.size() ? f[size_t(frame)] : nullptr;
}

AnimSprite* AnimSprite::create(int32_t storageIndex, int32_t layer) {
    Material* first = getStorageFrame(storageIndex, 0);
    if (!first) {
        QUV_LOG_ERROR("Couldn't create animated sprite: storage slot %d has no frames!\n", storageIndex);
        return nullptr;
    }
    return new AnimSprite(first, &gStorage[storageIndex], layer);
}

AnimSprite::AnimSprite(Material* first, Frames* frames, int32_t layer) : Sprite(first, layer), mFrames(frames) {
    ++gNumAnimSprites;
}

AnimSprite::~AnimSprite() {
    --gNumAnimSprites;
    mFrames = nullptr;
}

int16_t AnimSprite::getNumFrames() const { return mFrames ? int16_t(mFrames->size()) : 0; }

bool AnimSprite::isFinished() const {
    return hasFlag(SPRITE_FLAG_ANIM_HOLD) && mFrames && !mFrames->empty() && mCurFrame == int16_t(mFrames->size() - 1);
}

int32_t AnimSprite::getFrameStorageId() const {
    for (int32_t i = 0; i < kStorageSize; ++i)
        if (mFrames == &gStorage[i]) return i;
    return -1;
}

void AnimSprite::setFrameRate(float rate) {
    // A negative rate would make the stepping loop below run without end.
    mFrameRate = rate > 0.f ? rate : 0.f;
}

void AnimSprite::showFrame(int32_t index) {
    setMaterial((*mFrames)[size_t(index)], !hasFlag(SPRITE_FLAG_ANIM_KEEP_SIZE));
}

void AnimSprite::setFrame(int16_t index) {
    if (mFrames && index >= 0 && index < int32_t(mFrames->size())) {
        mCurFrame = index;
        showFrame(index);
    }
    mTime = 0.f;
}

void AnimSprite::changeFrames(int32_t storageIndex, bool force) {
    if (storageIndex < 0 || storageIndex >= kStorageSize) return;
    if (!force && mFrames == &gStorage[storageIndex]) return;
    mFrames = &gStorage[storageIndex];
    if (!mFrames->empty()) {
        mCurFrame = 0;
        showFrame(0);
    }
    mTime = 0.f;
}

bool AnimSprite::update(float dt) {
    static profiler::Node sNode("AnimSprite::update");
    profiler::ScopeTimer timer(sNode);
    if (!(mFrameRate > 0.f) || !mFrames) return true;
    mTime += dt;
    const float period = 1.f / mFrameRate;
    if (!(mTime > period)) return true;
    const int32_t count = int32_t(mFrames->size());
    const int32_t before = mCurFrame;
    int32_t current = mCurFrame;
    while (mTime > period) {
        int32_t next = current + 1;
        if (next >= count) {
            if (!hasFlag(SPRITE_FLAG_ANIM_LOOP)) {
                mCurFrame = int16_t(current);
                return hasFlag(SPRITE_FLAG_ANIM_HOLD);
            }
            next = 0;
        }
        current = next;
        mTime -= period;
    }
    if (current != before && current < count) {
        mCurFrame = int16_t(current);
        showFrame(current);
    }
    return true;
}
