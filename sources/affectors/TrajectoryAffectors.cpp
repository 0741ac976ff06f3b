#include "sources/affectors/TrajectoryAffectors.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "graphics/2d/Sprite.h"
#include "sources/affectors/internal/affector_tools.h"

using namespace affectors;

void RocketTrajectoryAffector::setUp(float angle, glm::vec2 from, glm::vec2 to) {
    mP0 = from;
    mP2 = to;
    const float d = 0.5f * glm::length(to - from);
    const float a = angle * kDegToRad;
    mP1 = from + d * glm::vec2(std::cos(a), std::sin(a));
}

glm::vec2 RocketTrajectoryAffector::pointAt(float t) const { return lerp(lerp(mP0, mP1, t), lerp(mP1, mP2, t), t); }

AdvancedRocketTrajectoryAffector::AdvancedRocketTrajectoryAffector(float start, float end, float angle,
                                                                   GameLuaObject* from, glm::vec2 fromOffset,
                                                                   GameLuaObject* to, glm::vec2 toOffset)
    : PooledAffector(start, end), mFrom(from), mTo(to), mFromOffset(fromOffset), mToOffset(toOffset), mAngle(angle) {
    setUp(angle, mFrom.cell(), mTo.cell());
}

bool AdvancedRocketTrajectoryAffector::update(GameSprite* owner, float dt) {
    const bool wasInRange = inRange();
    advance(dt);
    if (!started()) return running();
    const float t = wasInRange ? progress() : 0.f;
    mFrom.refresh();
    mTo.refresh();
    setUp(mAngle, mFrom.cell(), mTo.cell());
    if (!mFrom.isSet() || !mTo.isSet()) return running();
    if (Sprite* s = spriteOf(owner)) {
        const glm::vec2 q = pointAt(t);
        s->setPosFromCenter(map::toScreen(q.x, q.y) + lerp(mFromOffset, mToOffset, t));
    }
    return running();
}

MultiRocketTrajectoryAffector::MultiRocketTrajectoryAffector(float start, float end, float height, GameLuaObject* from,
                                                             glm::vec2 fromOffset, GameLuaObject* to,
                                                             glm::vec2 toOffset)
    : PooledAffector(start, end), mFrom(from), mTo(to), mFromOffset(fromOffset), mToOffset(toOffset), mHeight(height) {
    computePoints();
}

void MultiRocketTrajectoryAffector::computePoints() {
    mFrom.refresh();
    mTo.refresh();
    const glm::vec2 raise(0.f, mHeight);
    mPoints[0] = mFrom.screen() + mFromOffset;
    mPoints[1] = mPoints[0] + raise;
    mPoints[3] = mTo.screen() + mToOffset;
    mPoints[2] = mPoints[3] + raise;
}

bool MultiRocketTrajectoryAffector::update(GameSprite* owner, float dt) {
    const bool wasInRange = inRange();
    advance(dt);
    if (!started()) return running();
    const float t = wasInRange ? progress() : 0.f;
    computePoints();
    if (!mFrom.isSet() || !mTo.isSet()) return running();
    glm::vec2 p[4] = {mPoints[0], mPoints[1], mPoints[2], mPoints[3]};
    for (int n = 3; n > 0; --n)
        for (int i = 0; i < n; ++i) p[i] = lerp(p[i], p[i + 1], t);
    if (Sprite* s = spriteOf(owner)) s->setPosFromCenter(p[0]);
    return running();
}

GrenadeTrajectoryAffector::GrenadeTrajectoryAffector(float start, float end, float height, GameLuaObject* from,
                                                     glm::vec2 fromOffset, GameLuaObject* to, glm::vec2 toOffset)
    : PooledAffector(start, end), mHeight(height) {
    // The arc is fixed at launch: the objects are not read again.
    const TrackedObject a(from), b(to);
    mHasPoints = a.isSet() && b.isSet();
    mFromPoint = a.screen() + fromOffset;
    mToPoint = b.screen() + toOffset;
}

bool GrenadeTrajectoryAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (started() && mHasPoints)
        if (Sprite* s = spriteOf(owner)) {
            const float t = progress();
            s->setPosFromCenter({lerp(mFromPoint.x, mToPoint.x, t),
                                 lerp(mFromPoint.y, mToPoint.y, t) + std::sin(t * kPi) * mHeight});
        }
    return running();
}

MoveFromObjectToObjectAffector::MoveFromObjectToObjectAffector(float start, float end, GamePosition* from,
                                                               glm::vec2 fromOffset, GamePosition* to,
                                                               glm::vec2 toOffset, bool accelerate)
    : PooledAffector(start, end),
      mFrom(from),
      mTo(to),
      mFromOffset(fromOffset),
      mToOffset(toOffset),
      mAccelerate(accelerate) {}

GameSprite::Affector* MoveFromObjectToObjectAffector::clone() const {
    MoveFromObjectToObjectAffector* copy = affector_buffer::make<MoveFromObjectToObjectAffector>(*this);
    if (copy) copy->mElapsed = 0.f;
    return copy;
}

bool MoveFromObjectToObjectAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (!started()) return running();
    float t = progress();
    if (mAccelerate) t = t * t;
    mFrom.refresh();
    mTo.refresh();
    if (Sprite* s = spriteOf(owner)) {
        if (mFrom.isSet() && mTo.isSet()) {
            const glm::vec2 q = lerp(mFrom.cell(), mTo.cell(), t);
            s->setPosFromCenter(map::toScreen(q.x, q.y) + lerp(mFromOffset, mToOffset, t));
        }
    }
    return running();
}

bool RotateOnTrajectoryAffector::update(GameSprite* owner, float dt) {
    Sprite* s = spriteOf(owner);
    const glm::vec2 c = s ? s->getCenter() : mPrevious;
    advance(dt);
    if (started() && s)
        s->setRotation(std::atan2(c.y - mPrevious.y, c.x - mPrevious.x) * kRadToDeg + mAngleOffset);
    if (reachedEnd()) return false;
    mPrevious = c;
    return true;
}
