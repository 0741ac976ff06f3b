#include "sources/affectors/SequenceAffectors.h"

#include "core/prerequisites.h"
#include "game/GameSprite/effect_random.h"

namespace {

// The prototype when it can be owned here; null (after a logged error) when another
// owner has it.
GameSprite::Affector* takePrototype(GameSprite::Affector* a) {
    if (!a) return nullptr;
    if (!a->take()) {
        QUV_LOG_ERROR("The affector already belongs to a game sprite, template or another affector!\n");
        return nullptr;
    }
    return a;
}

GameSprite::Affector* copyPrototype(const GameSprite::Affector* a) {
    GameSprite::Affector* copy = a ? a->clone() : nullptr;
    if (copy) copy->take();
    return copy;
}

void addCopy(GameSprite* owner, const GameSprite::Affector* prototype) {
    if (!owner || !prototype) return;
    if (GameSprite::Affector* copy = prototype->clone()) owner->addAffector(copy);
}

}  // namespace

SequenceAffector::SequenceAffector(float firstDelay, GameSprite::Affector* first, float secondDelay,
                                   GameSprite::Affector* second)
    : mRemaining(firstDelay),
      mFirstDelay(firstDelay),
      mSecondDelay(secondDelay),
      mFirst(takePrototype(first)),
      mSecond(takePrototype(second)) {}

// A copy starts from the beginning with copies of both prototypes.
SequenceAffector::SequenceAffector(const SequenceAffector& other)
    : PooledAffector(other),
      mRemaining(other.mFirstDelay),
      mFirstDelay(other.mFirstDelay),
      mSecondDelay(other.mSecondDelay),
      mFirst(copyPrototype(other.mFirst)),
      mSecond(copyPrototype(other.mSecond)) {}

SequenceAffector::~SequenceAffector() {
    if (mFirst) mFirst->release();
    if (mSecond) mSecond->release();
}

bool SequenceAffector::update(GameSprite* owner, float dt) {
    mRemaining -= dt;
    if (mRemaining > 0.f) return true;
    if (mSecondPhase) {
        addCopy(owner, mSecond);
        return false;
    }
    mRemaining = mSecondDelay;
    mSecondPhase = true;
    addCopy(owner, mFirst);
    return true;
}

LoopAnotherAffector::LoopAnotherAffector(float time, float delay, float randomDelay, GameSprite::Affector* looped)
    : PooledAffector(time), mDellay(delay), mRandomDellay(randomDelay), mLooped(takePrototype(looped)) {
    if (!(time > 0 || mDellay > 0 || mRandomDellay > 0))
        QUV_ASSERT_AT(__FILE__, __LINE__, "time > 0 || mDellay > 0 || mRandomDellay > 0");
}

// A copy waits the first time again, with a copy of the prototype.
LoopAnotherAffector::LoopAnotherAffector(const LoopAnotherAffector& other)
    : PooledAffector(other),
      mDellay(other.mDellay),
      mRandomDellay(other.mRandomDellay),
      mLooped(copyPrototype(other.mLooped)) {
    mRemaining = mDelay;
}

LoopAnotherAffector::~LoopAnotherAffector() {
    if (mLooped) mLooped->release();
}

bool LoopAnotherAffector::update(GameSprite* owner, float dt) {
    mRemaining -= dt;
    if (mRemaining <= 0.f) {
        apply(owner);
        mRemaining = effect_random::step() * mRandomDellay + mDellay;
    }
    return true;
}

void LoopAnotherAffector::apply(GameSprite* owner) { addCopy(owner, mLooped); }
