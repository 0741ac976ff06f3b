#include "sources/gameplay/map/path.h"

#include <algorithm>
#include <cmath>

#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

namespace {

path::UnitMoveRecorder gRecorder = nullptr;

// Whole cells of a coordinate, truncated toward zero; -1 for values no cell can have.
int32_t cellOf(float v) {
    if (!(v > -2147483648.f && v < 2147483648.f)) return -1;
    return static_cast<int32_t>(v);
}

bool inLiveAttack() { return scene::isMode(gameAPI::StarBase::modeAttack); }

plist::Elem pathfindingConfig() {
    const plist::Elem pathfinding = gameAPI::cfg::get(gameAPI::cfg::docAttack).get("pathfinding");
    return pathfinding && pathfinding.getType() == plist::tDict ? pathfinding : plist::Elem();
}

float squaredDistance(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The occupancy cell of a point: clamped to the grid, then truncated.
void addOccupancyAt(map::Grid& grid, glm::vec2 p, int32_t delta) {
    const float x = std::min(std::max(p.x, 0.f), float(map::kGridWidth - 1));
    const float y = std::min(std::max(p.y, 0.f), float(map::kGridHeight - 1));
    // NaN compares false through min/max and stays; it has no cell.
    if (!(x >= 0.f && y >= 0.f)) return;
    grid.addOccupancy(int32_t(x), int32_t(y), delta);
}

// One scratch list for every search: a path finder's list holds the whole grid.
pathfinder::PathPoints& scratchPoints() {
    static pathfinder::PathPoints points;
    return points;
}

}  // namespace

Path::Path(glm::vec2 start, float speed, int32_t attackRange, int32_t walker, GameLuaObject* owner)
    : mPosition(start), mSpeed(speed), mWalker(walker), mAttackRange(float(attackRange)), mOwner(owner) {
    if (const plist::Elem pathfinding = pathfindingConfig()) {
        // A missing key reads 0, reported on its own when consistency is checked.
        const auto read = [&pathfinding](const char* key) {
            const plist::Elem elem = pathfinding.get(key);
            if (!elem && plist::gCheckForConsistancy)
                QUV_ASSERT_AT(__FILE__, __LINE__, "elem != nullptr || !gCheckForConsistancy");
            return elem ? elem.getFloat(0.f) : 0.f;
        };
        mWayProgressionCoef = read("way_progression_coef");
        mAttackerFactor = read("attacker_factor");
    }
    notePoints();
}

int32_t Path::angleToDir(float radians) {
    if (!std::isfinite(radians)) return 0;
    const double turned = std::fmod(double(radians) + 12.566370614359172, 6.283185307179586);
    // Angles below -4 pi come out negative from fmod; they are turned once more.
    const double positive = turned < 0.0 ? turned + 6.283185307179586 : turned;
    return int32_t(positive / 0.39269908169872414 + 0.5);
}

void Path::moveOwner() {
    GameLuaObject* owner = mOwner.get();
    if (!owner) return;
    GamePosition& p = owner->getGamePosition();
    const float half = float(p.size - 1) / 2.f;
    p.x = mPosition.x + half;
    p.y = mPosition.y + half;
}

void Path::recordMove(const glm::vec2* points, int32_t count) {
    if (gRecorder) gRecorder(mUnitId, mPosition, points, count, mAngle);
}

void Path::setStepSpeed(glm::vec2 from, glm::vec2 to) {
    if (from == to) {
        QUV_LOG(elError, "s == e, mStepSpeed = %.f, mAngle = %.f, mDir = %u, s=(%.2f,%.2f) e=(%.2f,%.2f)\n",
                double(mStepSpeed), double(mAngle), unsigned(mDir), double(from.x), double(from.y), double(to.x),
                double(to.y));
        return;
    }
    mAngle = std::atan2(to.y - from.y, to.x - from.x);
    mDir = angleToDir(mAngle);
    const float step = mSpeed / std::sqrt(squaredDistance(to, from));
    // A leg too short for a float, or a speed that is no number, would walk to infinity.
    if (!std::isfinite(step) || step < 0.f) {
        QUV_LOG_ERROR("Path: step speed %f of speed %f refused; the unit stands", double(step), double(mSpeed));
        mStepSpeed = 0.f;
        return;
    }
    mStepSpeed = step;
}

bool Path::goTo(glm::vec2 destination, GameLuaObject* target, bool keep) {
    if (!keep) mSearched = false;
    noteSeldom(mDestination, destination);
    mLastTarget = pathfinder::MapObjectRef(target);

    if (mPosition == destination) {
        if (inLiveAttack() && !mStandLogged && mCanWriteToLog) recordMove(nullptr, 0);
        mFinished = true;
        mResult = Result{pathfinder::kFound, false, {}};
        mStandLogged = true;
        return false;
    }

    // The start cell is the position rounded toward the destination.
    const float startX = destination.x < mPosition.x ? std::floor(mPosition.x) : std::ceil(mPosition.x);
    const float startY = destination.y < mPosition.y ? std::floor(mPosition.y) : std::ceil(mPosition.y);
    pathfinder::SearchRequest request;
    request.startColumn = cellOf(startX);
    request.startRow = cellOf(startY);
    request.endColumn = cellOf(destination.x);
    request.endRow = cellOf(destination.y);
    request.attackRange = mAttackRange;
    request.walker = mWalker;
    request.target = target;
    request.shootOverWall = mShootOverWall;
    request.ignoreWeights = !mBypassWallsPriority;
    request.speed = mSpeed;
    request.dps = mDps;
    request.attackerFactor = mAttackerFactor;
    request.wayProgressionCoef = mWayProgressionCoef;
    request.isAfterBattle = mIsAfterBattle;

    pathfinder::PathPoints& found = scratchPoints();
    found.clear();
    pathfinder::SearchResult searched;
    if (!(keep && mSearched)) {
        searched = pathfinder::findPath(request, found);
        if (searched.status != pathfinder::kDeferred) mSearched = true;
    }
    if (mBypassWallsPriority && searched.status == pathfinder::kNoWay) {
        request.ignoreWeights = true;
        request.attackerFactor = 1.f;
        request.wayProgressionCoef = 0.f;
        request.isAfterBattle = false;
        found.clear();
        searched = pathfinder::findPath(request, found);
        // A deferred second search is asked for again with the first on the next request.
        if (searched.status == pathfinder::kDeferred) mSearched = false;
    }

    if (found.size() > kMaxPoints) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        found.truncate(kMaxPoints);
    }
    std::vector<glm::vec2> points(found.points().begin(), found.points().end());
    if (!points.empty() && squaredDistance(mPosition, points.front()) > 0.01f) {
        if (points.size() > 1)
            points.front() = mPosition;
        else
            points.insert(points.begin(), mPosition);
    }
    if (points.size() > 1) {
        if (squaredDistance(points.back(), destination) < 1.f) points.back() = destination;
    } else if (points.size() == 1) {
        const float d2 = squaredDistance(points.back(), destination);
        if (d2 > 0.1f && d2 < 1.f) points.push_back(destination);
    }

    mFinished = false;
    mResult = Result{searched.status, searched.meetsAnObstacle, searched.obstacle};
    if (searched.status != pathfinder::kDeferred) {
        mPoints = std::move(points);
        notePoints();
        mIndex = 0;
        mProgress = 0.f;
    }

    if (searched.status == pathfinder::kFound) {
        if (mPoints.size() < 2) {
            if (mPoints.size() == 1) {
                mPosition = mPoints.front();
                moveOwner();
            }
            mFinished = true;
            mAngle = std::atan2(destination.y - startY, destination.x - startX);
            mDir = angleToDir(mAngle);
        } else {
            setStepSpeed(mPosition, mPoints[1]);
        }
        if (map::Grid* grid = pathfinder::getGrid(); grid && !mPoints.empty()) {
            addOccupancyAt(*grid, mPosition, -1);
            addOccupancyAt(*grid, mPoints.back(), 1);
        }
        if (inLiveAttack() && !mPoints.empty()) {
            if (mCanWriteToLog) recordMove(mPoints.data(), int32_t(mPoints.size()));
            mStandLogged = false;
        }
    }
    return searched.status == pathfinder::kFound || searched.status == pathfinder::kDeferred;
}

glm::vec2 Path::update(float dt) {
    if (mResult.status == pathfinder::kDeferred) return mPosition;
    const int32_t count = int32_t(mPoints.size());
    if (!mFinished) {
        // A leg begun at a speed of 0 stands still; it starts again once the unit has a speed.
        if (!(mStepSpeed > 0.f) && mSpeed > 0.f && std::isfinite(mSpeed) && mIndex + 1 < count &&
            mPoints[size_t(mIndex)] != mPoints[size_t(mIndex) + 1])
            setStepSpeed(mPoints[size_t(mIndex)], mPoints[size_t(mIndex) + 1]);
        mProgress += dt * mStepSpeed;
        if (mProgress >= 1.f) {
            ++mIndex;
            mProgress -= 1.f;
            if (mIndex < count - 1)
                setStepSpeed(mPosition, mPoints[size_t(mIndex) + 1]);
            else
                mFinished = true;
        }
    }
    if (count > 0) {
        const int32_t i = std::min(mIndex, count - 1);
        if (mFinished) {
            mPosition = mPoints[size_t(i)];
        } else if (i < count - 1) {
            const glm::vec2 a = mPoints[size_t(i)], b = mPoints[size_t(i) + 1];
            mPosition = a + (b - a) * mProgress;
        }
        moveOwner();
    }
    return mPosition;
}

void Path::setFromReplay(glm::vec2 position, glm::vec2 end, const int8_t* points, int32_t count, float angle) {
    mPosition = position;
    mLastTarget = pathfinder::MapObjectRef();
    if (count > 0 && !points) {
        QUV_LOG_ERROR("Path: a recorded way of %d points without its points", count);
        count = 0;
    }
    count = std::max(count, 0);
    if (count > kMaxPoints) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        count = kMaxPoints;
    }
    mPoints.clear();
    for (int32_t i = 0; i < count; ++i) mPoints.emplace_back(float(points[2 * i]), float(points[2 * i + 1]));
    if (!mPoints.empty()) mPoints.back() = end;
    notePoints();
    mIndex = 0;
    mProgress = 0.f;
    mFinished = false;
    mResult = Result{pathfinder::kFound, false, {}};
    if (mPoints.size() < 2) {
        mAngle = angle;
        mDir = angleToDir(angle);
        mFinished = true;
        return;
    }
    glm::vec2 from(float(cellOf(position.x)), float(cellOf(position.y)));
    if (from == mPoints.front()) from = position;
    setStepSpeed(from, mPoints[1]);
}

void Path::updateWayProgressionCoef(const char* name) {
    if (!name || !*name) return;
    const plist::Elem pathfinding = pathfindingConfig();
    if (!pathfinding) return;
    const plist::Elem entry = pathfinding.get(name);
    if (!entry) {
        if (plist::gCheckForConsistancy) QUV_ASSERT_AT(__FILE__, __LINE__, "!gCheckForConsistancy");
        return;
    }
    if (const plist::Elem coef = entry.get("way_progression_coef")) noteSeldom(mWayProgressionCoef, coef.getFloat(0.f));
}

bool Path::gotoTarget(GameLuaObject* target) {
    if (!target) {
        QUV_LOG_ERROR("Path: gotoTarget without a map object\n");
        return false;
    }
    const GamePosition& p = target->getGamePosition();
    const UpdateLogic* logic = target->getUpdateLogic();
    const bool unitOrHero = logic && (logic->getType() == UpdateLogic::LogicType::ltUnit ||
                                      logic->getType() == UpdateLogic::LogicType::ltHero);
    const glm::vec2 destination =
        unitOrHero ? glm::vec2(p.x, p.y) : target->getCornerCell() + glm::vec2(float(p.size) * 0.5f);
    return goTo(destination, target, false);
}

void Path::clear() {
    mResult = Result{pathfinder::kFound, false, {}};
    mFinished = true;
    mStandLogged = true;
}

void Path::setPosition(glm::vec2 position) {
    mPosition = position;
    moveOwner();
}

void Path::setAngle(float radians) {
    mAngle = radians;
    mDir = angleToDir(radians);
}

void Path::setWallTargetsNumAt(int32_t column, int32_t row, bool add) {
    map::Grid* grid = pathfinder::getGrid();
    if (!grid) return;
    const int32_t delta = add ? 1 : -1;
    for (int32_t dr = 0; dr < 2; ++dr)
        for (int32_t dc = 0; dc < 2; ++dc) {
            const int32_t c = column + dc, r = row + dr;
            if (grid->contains(c, r)) grid->setWallTargets(c, r, grid->getWallTargets(c, r) + delta);
        }
}

void Path::hash(battle::StepHash& h) const {
    using battle::StepHash;
    // The fields a step changes go in as they are; the rest by their digest, kept where
    // they are written.
    const uint64_t words[] = {
        StepHash::pair(mResult.status, StepHash::flags(mResult.meetsAnObstacle, mResult.obstacle.get() != nullptr,
                                                       mFinished, mStandLogged, mSearched, mOwner.get() != nullptr,
                                                       mLastTarget.get() != nullptr)),
        StepHash::pair(mPosition.x, mPosition.y),
        StepHash::pair(mIndex, mProgress),
        StepHash::pair(mStepSpeed, mDir),
        StepHash::pair(mAngle, 0),
        mSeldomDigest,
    };
    h.add(words, std::size(words));
}

uint64_t Path::digestSeldom() const {
    using battle::StepHash;
    const uint64_t words[] = {
        mPointsDigest,
        StepHash::pair(mDestination.x, mDestination.y),
        StepHash::pair(mSpeed, mDps),
        StepHash::pair(mWayProgressionCoef, mAttackerFactor),
        StepHash::pair(mWalker, mAttackRange),
        StepHash::pair(mUnitId, StepHash::flags(mShootOverWall, mBypassWallsPriority, mIsAfterBattle, mCanWriteToLog)),
    };
    StepHash h;
    h.add(words, std::size(words));
    return h.value();
}

uint64_t Path::digestPoints() const {
    battle::StepHash h;
    h.add(static_cast<uint64_t>(mPoints.size()));
    for (const glm::vec2& p : mPoints) h.add(p.x, p.y);
    return h.value();
}

void Path::notePoints() {
    mPointsDigest = digestPoints();
    mSeldomDigest = digestSeldom();
}

bool Path::hashDigestsAreCurrent() const { return mPointsDigest == digestPoints() && mSeldomDigest == digestSeldom(); }

namespace path {

Path* createPath(glm::vec2 start, float speed, int32_t attackRange, int32_t walker, GameLuaObject* owner) {
    return new Path(start, speed, attackRange, walker, owner);
}

void destroyPath(Path* path) { delete path; }

void setUnitMoveRecorder(UnitMoveRecorder recorder) { gRecorder = recorder; }

}  // namespace path
