#pragma once
// The moving part of a unit, drone or hero: its position in cells, the way the path finder
// found to a destination or a target, and the walk along it at the unit's speed, with the
// facing angle and its 16-way direction. The owner's map object follows the position, the
// grid's occupancy counts follow the way's ends, and during a live attack each new way and
// each stop is handed to the attack log's recorder.
//
// Scripts create paths (createPath) and delete them (destroy); the unit logic holds one by a
// PathRef. Owner, last target and obstacle are checked references: null once gone.

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>

#include "core/live_object.h"
#include "core/live_ref.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/map/pathfinder.h"

class GameLuaObject;

class Path : public LiveObject {
public:
    // Waypoints a path keeps; a longer way keeps its first ones.
    static constexpr int32_t kMaxPoints = 3072;

    struct Result {
        int32_t status = pathfinder::kNoWay;
        bool meetsAnObstacle = false;
        pathfinder::MapObjectRef obstacle;
    };

    // `owner` may be null. Reads "pathfinding" of the `attack` document for the way
    // progression coefficient and the attacker factor.
    Path(glm::vec2 start, float speed, int32_t attackRange, int32_t walker, GameLuaObject* owner);
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Asks for a way to `destination` (toward `target` when not null). `keep` repeats a
    // deferred request without searching again once its search completed. True when a way
    // is found or the search is deferred; false with no way, or when already there.
    bool goTo(glm::vec2 destination, GameLuaObject* target, bool keep);
    // Walks dt seconds (at most one waypoint passed per call) and answers the position;
    // nothing moves while a search is deferred.
    glm::vec2 update(float dt);
    // Angle, direction and step speed of the leg from `from` to `to`; an empty leg is
    // logged and changes nothing.
    void setStepSpeed(glm::vec2 from, glm::vec2 to);
    // Restores a recorded way: `points` are `count` pairs of signed bytes (cells); the last
    // waypoint becomes `end`.
    void setFromReplay(glm::vec2 position, glm::vec2 end, const int8_t* points, int32_t count, float angle);
    // The way progression coefficient of the unit kind `name` ("pathfinding".<name>).
    void updateWayProgressionCoef(const char* name);

    // The script class's methods.
    bool gotoPos(glm::vec2 position) { return goTo(position, nullptr, false); }
    // Toward a map object: a unit's or hero's centre, else its corner + size / 2. False
    // for a missing object.
    bool gotoTarget(GameLuaObject* target);
    // Finished without moving; the waypoints stay.
    void clear();
    glm::vec2 getPosition() const { return mPosition; }
    // Moves the path and its owner.
    void setPosition(glm::vec2 position);
    float getAngle() const { return mAngle; }
    void setAngle(float radians);
    float getAngleDegrees() const { return mAngle * 57.29578f; }
    // 0..16 (16 is the direction of 0).
    int32_t getDir() const { return mDir; }
    // The fields below change seldom: each write takes their digest again.
    void setSpeed(float speed) { noteSeldom(mSpeed, speed); }
    void setDPS(float dps) { noteSeldom(mDps, dps); }
    void setWayProgressionCoef(float coef) { noteSeldom(mWayProgressionCoef, coef); }
    void setAttackRange(float range) { noteSeldom(mAttackRange, range); }
    void setWalkerType(int32_t walker) { noteSeldom(mWalker, walker); }
    void setUnitID(int32_t id) { noteSeldom(mUnitId, id); }
    void setShootOverWall(bool value) { noteSeldom(mShootOverWall, value); }
    bool doesShootOverWall() const { return mShootOverWall; }
    void setBypassWallsPriority(bool value) { noteSeldom(mBypassWallsPriority, value); }
    void setIsAfterBattle(bool value) { noteSeldom(mIsAfterBattle, value); }
    void setCanWriteToLog(bool value) { noteSeldom(mCanWriteToLog, value); }
    bool isFinished() const { return mFinished; }
    int32_t getResult() const { return mResult.status; }
    bool meetsAnObstacle() const { return mResult.meetsAnObstacle; }
    // Null when none or gone.
    GameLuaObject* getObstacle() const { return mResult.obstacle.get(); }
    // Adds (or takes) one wall target on the 2 x 2 cells from (column, row); cells off the
    // grid are skipped.
    static void setWallTargetsNumAt(int32_t column, int32_t row, bool add);

    // Read by the unit logic and the tests.
    glm::vec2 getDestination() const { return mDestination; }
    // Null for a plain position, or once the target is gone.
    GameLuaObject* getLastTarget() const { return mLastTarget.get(); }
    GameLuaObject* getOwner() const { return mOwner.get(); }
    const std::vector<glm::vec2>& getPoints() const { return mPoints; }
    int32_t getIndex() const { return mIndex; }
    float getProgress() const { return mProgress; }
    float getStepSpeed() const { return mStepSpeed; }
    float getSpeed() const { return mSpeed; }
    float getDPS() const { return mDps; }
    float getAttackRange() const { return mAttackRange; }
    int32_t getWalkerType() const { return mWalker; }
    int32_t getUnitID() const { return mUnitId; }
    float getWayProgressionCoef() const { return mWayProgressionCoef; }
    float getAttackerFactor() const { return mAttackerFactor; }
    bool isSearched() const { return mSearched; }
    // Whether a logic was ever given this path (PathRef marks it): the script's handle then
    // no longer frees it when collected.
    bool isHeldByLogic() const { return mHeldByLogic; }
    void markHeldByLogic() { mHeldByLogic = true; }

    // What the path keeps between steps, targets by presence.
    void hash(battle::StepHash& h) const;
    // Whether the kept digests of the points and of the seldom-changed fields (destination,
    // speeds, kinds, flags) equal ones taken afresh: false when a write bypassed them.
    bool hashDigestsAreCurrent() const;

    // The 16-way direction of an angle: 0..16.
    static int32_t angleToDir(float radians);

private:
    void moveOwner();
    void recordMove(const glm::vec2* points, int32_t count);
    // Takes the digest of the points after they were set.
    void notePoints();
    uint64_t digestPoints() const;
    uint64_t digestSeldom() const;
    template <class T>
    void noteSeldom(T& field, T value) {
        // Setters run every step with the same value mostly: the digest only when it changes.
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        mSeldomDigest = digestSeldom();
    }

    std::vector<glm::vec2> mPoints;
    uint64_t mPointsDigest = 0;  // of mPoints, for the step hash
    uint64_t mSeldomDigest = 0;  // of the fields set through noteSeldom()
    Result mResult;
    glm::vec2 mPosition;
    glm::vec2 mDestination{0.f, 0.f};
    int32_t mIndex = 0;
    float mProgress = 0.f;
    float mSpeed;
    float mDps = 1.f;
    float mWayProgressionCoef = 0.f;
    float mAttackerFactor = 1.f;
    int32_t mWalker;
    float mAttackRange;
    bool mFinished = true;
    float mStepSpeed = 0.f;
    int32_t mDir = 0;
    float mAngle = 0.f;
    bool mStandLogged = false;
    bool mShootOverWall = true;
    bool mBypassWallsPriority = false;
    bool mSearched = false;
    pathfinder::MapObjectRef mOwner;
    pathfinder::MapObjectRef mLastTarget;
    int32_t mUnitId = -1;
    bool mIsAfterBattle = false;
    bool mCanWriteToLog = true;
    bool mHeldByLogic = false;  // not part of the battle's state: never hashed
};

// A path held past the call that gave it: null once the script destroyed it. Holding one
// marks the path as a logic's.
class PathRef : public LiveRef<Path> {
public:
    PathRef() = default;
    explicit PathRef(Path* path) { reset(path); }
    void reset(Path* path) {
        if (path) path->markHeldByLogic();
        LiveRef<Path>::reset(path);
    }
};

namespace path {

// The script global createPath: a new path the caller (the script class) deletes.
Path* createPath(glm::vec2 start, float speed, int32_t attackRange, int32_t walker, GameLuaObject* owner);
// The script method destroy; null is nothing.
void destroyPath(Path* path);

// The attack log's record of a unit's move: its id, position, the new waypoints (none for a
// stop) and its facing. Installed by the attack log; null records nothing.
using UnitMoveRecorder = void (*)(int32_t unitId, glm::vec2 position, const glm::vec2* points, int32_t count,
                                  float angle);
void setUnitMoveRecorder(UnitMoveRecorder recorder);

}  // namespace path
