#include "game/GameSprite/GameSprite.h"

#include "core/prerequisites.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"

namespace {
int gDefaultQueue = -1;
uint32_t gLastUID = 0;
}  // namespace

void GameSprite::setDefaultQueue(int queue) { gDefaultQueue = queue; }
int GameSprite::getDefaultQueue() { return gDefaultQueue; }

GameSprite::GameSprite(Sprite* sprite, uint8_t flags, Listener* listener)
    : mGameSpriteIsValid(true),
      mSprite(sprite),
      mSpriteSlot(sprite->liveSlot()),
      mSpriteGeneration(sprite->liveGeneration()),
      mUID(++gLastUID),
      mPosition(sprite->getCenter()),
      mListener(listener) {
    mFlags = flags;
}

GameSprite* GameSprite::create(Sprite* sprite, uint8_t flags, Listener* listener, int queue) {
    if (!sprite) return nullptr;
    if ((flags & gsfAnimSprite) && !dynamic_cast<AnimSprite*>(sprite)) {
        QUV_ASSERT(!"Invalid sprite type!");
        if (flags & gsfOwnsSprite) Sprite::destroy(sprite);
        return nullptr;
    }
    GameSprite* gs = new GameSprite(sprite, flags, listener);
    const int target = queue < 0 ? gDefaultQueue : queue;
    if (target < 0 || !vary::addToQueue(gs, target)) {
        delete gs;
        return nullptr;
    }
    return gs;
}

GameSprite::~GameSprite() {
    releaseSprite();
    clearAffectors();
    mListener.reset(nullptr);
    mGameSpriteIsValid = false;
}

void GameSprite::onRemovedFromQueue() { delete this; }

Sprite* GameSprite::liveSprite() {
    if (mSprite && !live_object::isLive(mSpriteSlot, mSpriteGeneration)) mSprite = nullptr;
    return mSprite;
}

Sprite* GameSprite::checkedSprite() {
    QUV_ASSERT(mGameSpriteIsValid);
    return liveSprite();
}

void GameSprite::releaseSprite() {
    if (Sprite* s = liveSprite()) {
        if (hasFlag(gsfOwnsSprite)) Sprite::destroy(s);
        else if (hasFlag(gsfHideSprite)) s->setVisible(false);
    }
    mSprite = nullptr;
    mPassSprite = nullptr;
}

bool GameSprite::addAffector(Affector* affector) {
    if (!affector) {
        QUV_ASSERT(affector);
        return false;
    }
    if (!affector->take()) {
        QUV_LOG_ERROR("The affector already belongs to a game sprite, template or another affector!\n");
        return false;
    }
    QUV_ASSERT(mAffectors.canAdd());
    Sprite* sprite = liveSprite();
    QUV_ASSERT(sprite);
    if (!mAffectors.canAdd() || !sprite) {
        affector->release();
        return false;
    }
    if (affector->update(this, 0.f)) mAffectors.items[mAffectors.count++] = affector;
    else affector->release();
    return true;
}

// Slot i takes the last affector, or with gsfKeepAffectorOrder the later ones move down.
void GameSprite::removeAffectorAt(unsigned index) {
    Affector** items = mAffectors.items;
    const unsigned last = --mAffectors.count;
    if (hasFlag(gsfKeepAffectorOrder)) {
        for (unsigned k = index; k < last; ++k) items[k] = items[k + 1];
    } else {
        items[index] = items[last];
    }
    items[last] = nullptr;
}

void GameSprite::clearAffectors() {
    while (!mAffectors.empty()) mAffectors.items[--mAffectors.count]->release();
}

void GameSprite::remove() {
    QUV_ASSERT(mGameSpriteIsValid);
    if (!mGameSpriteIsValid) return;
    mGameSpriteIsValid = false;
    clearAffectors();
    releaseSprite();
}

void GameSprite::setPosition(const glm::vec2& position) {
    if (Sprite* s = liveSprite()) s->setPosFromCenter(s->getCenter() + (position - mPosition));
    mPosition = position;
}

glm::vec2 GameSprite::getPosition() const {
    QUV_ASSERT(mGameSpriteIsValid);
    return mPosition;
}

float GameSprite::getElapsedTime() const {
    QUV_ASSERT(mGameSpriteIsValid);
    return mElapsed;
}

void GameSprite::pause() {
    QUV_ASSERT(mGameSpriteIsValid);
    FlagSet::setFlag(gsfPaused);
}

void GameSprite::play() {
    QUV_ASSERT(mGameSpriteIsValid);
    clearFlag(gsfPaused);
}

bool GameSprite::isPaused() const {
    QUV_ASSERT(mGameSpriteIsValid);
    return hasFlag(gsfPaused);
}

void GameSprite::setListener(Listener* listener) {
    QUV_ASSERT(mGameSpriteIsValid);
    mListener.reset(listener);
}

// The rare steps of update stay out of line, so that the frame's common path keeps a
// small frame.
[[gnu::noinline]] void GameSprite::advanceAnimation(Sprite* sprite, float dt) {
    auto* anim = dynamic_cast<AnimSprite*>(sprite);
    QUV_ASSERT(anim != nullptr);
    if (anim) anim->update(dt);
}

[[gnu::noinline]] void GameSprite::dropAffectorAt(unsigned index) {
    mAffectors.items[index]->release();
    removeAffectorAt(index);
}

[[gnu::noinline]] bool GameSprite::finishUpdate() {
    Sprite* sprite;
    if (hasFlag(gsfWaitAnimFinish) && (sprite = liveSprite())) {
        auto* anim = dynamic_cast<AnimSprite*>(sprite);
        QUV_ASSERT(anim != nullptr);
        if (anim && !anim->isFinished()) return true;
    }
    if (Listener* l = mListener.get()) l->onGameSpriteFinish(this);
    return false;
}

bool GameSprite::update(float dt) {
    if (!mGameSpriteIsValid) return false;
    if (hasFlag(gsfPaused)) return true;
    Sprite* sprite = liveSprite();
    if (hasFlag(gsfAnimSprite) && sprite) [[unlikely]]
        advanceAnimation(sprite, dt);
    mElapsed += dt;

    // The count is read afresh each step: an affector may add others to this game sprite.
    mPassSprite = sprite;
    for (unsigned i = 0; i < mAffectors.count;) {
        if (mAffectors.items[i]->update(this, dt)) [[likely]]
            ++i;
        else
            dropAffectorAt(i);
    }
    mPassSprite = nullptr;
    if (!mAffectors.empty()) [[likely]]
        return true;
    return finishUpdate();
}
