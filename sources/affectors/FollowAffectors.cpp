#include "sources/affectors/FollowAffectors.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "graphics/2d/Sprite.h"
#include "sources/affectors/internal/affector_tools.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"

using namespace affectors;

void affectors::stretchBetween(Sprite* sprite, glm::vec2 a, glm::vec2 b) {
    const float width = sprite->getSize()[0];
    // A sprite without width cannot be scaled to a length.
    if (width > 0.f) sprite->setScale(glm::length(a - b) / width, sprite->getScale()[1]);
    sprite->setRotation(std::atan2(a.y - b.y, a.x - b.x) * kRadToDeg);
    sprite->setPosFromCenter(a + (b - a) * 0.5f);
}

bool FollowSpriteAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* target = mTarget.get();
    if (!target && endless()) return false;
    if (started() && target)
        if (Sprite* s = spriteOf(owner)) {
            if (!mRotate) {
                s->setPosFromCenter(target->getCenter() + mOffset);
            } else {
                const float a = target->getRotation() * kPi / 180.f;
                const float c = std::cos(a), sn = std::sin(a);
                s->setPosFromCenter(target->getCenter() +
                                    glm::vec2(mOffset.x * c - mOffset.y * sn, mOffset.y * c + mOffset.x * sn));
                s->setRotation(target->getRotation());
            }
        }
    return running();
}

bool FollowPositionAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    GameLuaObject* target = mTarget.get();
    if (!target && endless()) return false;
    if (started() && target)
        if (Sprite* s = spriteOf(owner)) {
            const GamePosition& p = target->getGamePosition();
            s->setPosFromCenter(map::toScreen(p) + mOffset);
            if (mLayerOffset >= 0) s->setLayer(mLayerOffset + map::layerOf(p));
        }
    return running();
}

bool FollowLayerAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* sprite = mSprite.get();
    GameLuaObject* object = mSprite.isSet() ? nullptr : mObject.get();
    if (!sprite && !object && endless()) return false;
    if (started() && (sprite || object))
        if (Sprite* s = spriteOf(owner))
            s->setLayer((sprite ? sprite->getLayer() : map::layerOf(object->getGamePosition())) + mOffset);
    return running();
}

bool StretchSpriteBetweenSpritesAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    Sprite* from = mFromSprite.get();
    GameLuaObject* fromObject = mFromObject.get();
    Sprite* to = mToSprite.get();
    const bool lost = (mFromSprite.isSet() && !from) || (mFromObject.isSet() && !fromObject) || (mToSprite.isSet() && !to);
    if (lost && endless()) return false;
    if (started() && !lost)
        if (Sprite* s = spriteOf(owner)) {
            glm::vec2 a = mFromOffset;
            if (from) a += from->getCenter();
            else if (fromObject) a += map::toScreen(fromObject->getGamePosition());
            glm::vec2 b = mToOffset;
            if (to) b += to->getCenter();
            stretchBetween(s, a, b);
        }
    return running();
}

bool StretchSpriteBetweenPointsWithOverlapAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    GameLuaObject* from = mFrom.get();
    GameLuaObject* to = mTo.get();
    if ((!from || !to) && endless()) return false;
    if (started() && from && to)
        if (Sprite* s = spriteOf(owner)) {
            const glm::vec2 a = map::toScreen(from->getGamePosition()) + mFromOffset;
            const glm::vec2 b = map::toScreen(to->getGamePosition()) + mToOffset;
            const float towardsA = std::atan2(a.y - b.y, a.x - b.x) * kRadToDeg * kDegToRad;
            const float towardsB = std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg * kDegToRad;
            stretchBetween(s, a + rotated(mFromOverlap, towardsA), b + rotated(mToOverlap, towardsB));
        }
    return running();
}
