#pragma once
// Projectiles between battle map objects or positions: rocket curves, grenade arcs and
// straight flights, placed through the map's projection. A target the battle destroys
// mid-flight is flown to where it was last seen; the flight still ends at its end time.
// A flight created without one of its two ends does not move the sprite.

#include <glm/vec2.hpp>

#include "game/GameSprite/GameSpriteAffector.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/affectors/internal/tracked_position.h"

class GameLuaObject;
class GamePosition;

// A quadratic curve in map cells from P0 to P2 whose control point P1 lies half the
// distance from P0 in the direction of the angle (degrees).
class RocketTrajectoryAffector : public TimeRangeAffector {
public:
    void setUp(float angle, glm::vec2 from, glm::vec2 to);
    glm::vec2 pointAt(float t) const;

protected:
    using TimeRangeAffector::TimeRangeAffector;

    glm::vec2 mP0{0.f, 0.f}, mP1{0.f, 0.f}, mP2{0.f, 0.f};
};

// A rocket from one map object to another, following both as they move; the screen
// offset moves from fromOffset to toOffset. The update that first passes the start uses
// progress 0.
class AdvancedRocketTrajectoryAffector final
    : public PooledAffector<AdvancedRocketTrajectoryAffector, RocketTrajectoryAffector> {
public:
    AdvancedRocketTrajectoryAffector(float start, float end, float angle, GameLuaObject* from, glm::vec2 fromOffset,
                                     GameLuaObject* to, glm::vec2 toOffset);
    bool update(GameSprite* owner, float dt) override;

private:
    affectors::TrackedObject mFrom, mTo;
    glm::vec2 mFromOffset, mToOffset;
    float mAngle;
};

// A cubic curve through four screen points recomputed from both objects in every
// update: the start, the start raised by height, the target raised by height, the target.
class MultiRocketTrajectoryAffector final
    : public PooledAffector<MultiRocketTrajectoryAffector, TimeRangeAffector> {
public:
    MultiRocketTrajectoryAffector(float start, float end, float height, GameLuaObject* from, glm::vec2 fromOffset,
                                  GameLuaObject* to, glm::vec2 toOffset);
    bool update(GameSprite* owner, float dt) override;

private:
    void computePoints();

    affectors::TrackedObject mFrom, mTo;
    glm::vec2 mFromOffset, mToOffset;
    glm::vec2 mPoints[4];
    float mHeight;
};

// A straight flight between two screen points fixed at creation, raised by
// sin(t * pi) * height.
class GrenadeTrajectoryAffector final : public PooledAffector<GrenadeTrajectoryAffector, TimeRangeAffector> {
public:
    GrenadeTrajectoryAffector(float start, float end, float height, GameLuaObject* from, glm::vec2 fromOffset,
                              GameLuaObject* to, glm::vec2 toOffset);
    bool update(GameSprite* owner, float dt) override;

private:
    glm::vec2 mFromPoint{0.f, 0.f}, mToPoint{0.f, 0.f};
    float mHeight;
    bool mHasPoints = false;
};

// A flight between two map positions read in every update (progress squared with
// accelerate). Clones start from the beginning.
class MoveFromObjectToObjectAffector final
    : public PooledAffector<MoveFromObjectToObjectAffector, TimeRangeAffector> {
public:
    MoveFromObjectToObjectAffector(float start, float end, GamePosition* from, glm::vec2 fromOffset, GamePosition* to,
                                   glm::vec2 toOffset, bool accelerate);
    bool update(GameSprite* owner, float dt) override;
    GameSprite::Affector* clone() const override;

private:
    affectors::TrackedCell mFrom, mTo;
    glm::vec2 mFromOffset, mToOffset;
    bool mAccelerate;
};

// Turns the sprite along the way it moved since the last update (moved by affectors
// before this one), plus an angle offset in degrees.
class RotateOnTrajectoryAffector final : public PooledAffector<RotateOnTrajectoryAffector, TimeRangeAffector> {
public:
    RotateOnTrajectoryAffector(float start, float end, float angleOffset, glm::vec2 previous)
        : PooledAffector(start, end), mAngleOffset(angleOffset), mPrevious(previous) {}
    bool update(GameSprite* owner, float dt) override;

private:
    float mAngleOffset;
    glm::vec2 mPrevious;
};
