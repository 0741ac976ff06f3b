#pragma once
// Affectors that schedule others on their owner: a sequence adds a copy of its first
// prototype after a delay and of its second after a further delay, then ends; a loop
// adds a copy of its prototype again and again at random intervals and never ends by
// itself. Both own their prototypes, which never run.

#include "game/GameSprite/GameSpriteAffector.h"
#include "sources/affectors/affector_buffer.h"

class SequenceAffector final : public PooledAffector<SequenceAffector, GameSprite::Affector> {
public:
    // Takes the prototypes (either may be null); one another owner holds is left out.
    SequenceAffector(float firstDelay, GameSprite::Affector* first, float secondDelay, GameSprite::Affector* second);
    SequenceAffector(const SequenceAffector& other);
    ~SequenceAffector() override;
    bool update(GameSprite* owner, float dt) override;

private:
    float mRemaining;
    float mFirstDelay, mSecondDelay;
    bool mSecondPhase = false;
    GameSprite::Affector* mFirst = nullptr;
    GameSprite::Affector* mSecond = nullptr;
};

class LoopAnotherAffector final : public PooledAffector<LoopAnotherAffector, SetValueAffector> {
public:
    // Takes the prototype (null, or one another owner holds, loops nothing). The first
    // copy comes after `time`, the next ones every mDellay plus a random part of
    // mRandomDellay.
    LoopAnotherAffector(float time, float delay, float randomDelay, GameSprite::Affector* looped);
    LoopAnotherAffector(const LoopAnotherAffector& other);
    ~LoopAnotherAffector() override;
    bool update(GameSprite* owner, float dt) override;
    void apply(GameSprite* owner) override;

private:
    float mDellay, mRandomDellay;
    GameSprite::Affector* mLooped = nullptr;
};
