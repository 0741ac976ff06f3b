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
    : mUID(++gLastUID), mSprite(sprite), mListener(listener), mGameSpriteIsValid(true) {
    mFlags = flags;
    mSpriteSlot = sprite->liveSlot();
    mSpriteGeneration = sprite->liveGeneration();
    mPosition = sprite->getCenter();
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

void GameSprite::releaseSprite() {
    if (Sprite* s = liveSprite()) {
        if (hasFlag(gsfOwnsSprite)) Sprite::destroy(s);
        else if (hasFlag(gsfHideSprite)) s->setVisible(false);
    }
    mSprite = nullptr;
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
    if (affector->update(this, 0.f)) mAffectors.add(affector);
    else affector->release();
    return true;
}

void GameSprite::clearAffectors() {
    while (!mAffectors.empty()) mAffectors.popValue()->release();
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

Sprite* GameSprite::getSprite() {
    QUV_ASSERT(mGameSpriteIsValid);
    return liveSprite();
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

bool GameSprite::update(float dt) {
    if (!mGameSpriteIsValid) return false;
    if (hasFlag(gsfPaused)) return true;
    Sprite* sprite = liveSprite();
    if (hasFlag(gsfAnimSprite) && sprite) {
        auto* anim = dynamic_cast<AnimSprite*>(sprite);
        QUV_ASSERT(anim != nullptr);
        if (anim) anim->update(dt);
    }
    mElapsed += dt;

    // The count is read afresh each step: an affector may add others to this game sprite.
    for (unsigned i = 0; i < mAffectors.size();) {
        Affector* a = mAffectors[i];
        if (a->update(this, dt)) {
            ++i;
            continue;
        }
        a->release();
        if (hasFlag(gsfKeepAffectorOrder)) mAffectors.removeAt(i);
        else mAffectors.removeAtSwap(i);
    }
    if (!mAffectors.empty()) return true;

    if (hasFlag(gsfWaitAnimFinish) && (sprite = liveSprite())) {
        auto* anim = dynamic_cast<AnimSprite*>(sprite);
        QUV_ASSERT(anim != nullptr);
        if (anim && !anim->isFinished()) return true;
    }
    if (Listener* l = mListener.get()) l->onGameSpriteFinish(this);
    return false;
}
