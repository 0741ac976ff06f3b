// The unit's searches: the closest target, the nearest foe hero, a free point near a
// target and a random free point in a ring around the unit.

#include <climits>
#include <cmath>
#include <vector>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/unit_script.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/space_map.h"

namespace {

using gameAPI::Building;

// Steps per axis getFreePosNearInRange walks at most; the grid is 84 cells wide.
constexpr float kMaxFreePosSteps = 2048.f;

float distance2(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

float distanceOf(glm::vec2 a, glm::vec2 b) { return std::sqrt(distance2(a, b)); }

glm::vec2 centreOf(const GamePosition& p) { return {p.x, p.y}; }

// Hops between space platforms, when the battle is on a space base and the searching unit
// stands on a platform.
class SpaceHops {
public:
    explicit SpaceHops(glm::vec2 from) {
        if (!scene::isSpace()) return;
        mFrom = space_map::getPlatformUIDAt(int32_t(from.x), int32_t(from.y));
        mActive = mFrom != -1;
    }
    bool active() const { return mActive; }
    int32_t to(glm::vec2 position) const {
        return space_map::getDistance(mFrom, space_map::getPlatformUIDAt(int32_t(position.x), int32_t(position.y)));
    }

private:
    bool mActive = false;
    int32_t mFrom = -1;
};

bool isPlasmaTower(int32_t type) {
    return type == Building::btPlasmaTower || type == Building::btPlasmaTower_am ||
           type == Building::btSpacePlasmaTower;
}

bool onGrid(const map::Grid& grid, glm::vec2 c) {
    return c.x >= 0.f && c.y >= 0.f && grid.contains(int32_t(c.x), int32_t(c.y));
}

// A free cell to stand on: on the grid, walkable, not heavier than 1.
bool isFreeCell(const map::Grid& grid, glm::vec2 c) {
    if (!onGrid(grid, c)) return false;
    const int32_t column = int32_t(c.x), row = int32_t(c.y);
    return grid.node(column, row)->walkable && !(grid.getWeight(column, row) > 1.f);
}

// A cell heavier than 1 on the straight walk from p toward c (c itself excluded); cells
// off the grid do not block.
bool isWalkBlocked(const map::Grid& grid, glm::vec2 p, glm::vec2 c) {
    const int32_t n = int32_t(distanceOf(p, c));
    for (int32_t i = 0; i < n; ++i) {
        const glm::vec2 q = p + (c - p) * float(i) / float(n);
        if (onGrid(grid, q) && grid.getWeight(int32_t(q.x), int32_t(q.y)) > 1.f) return true;
    }
    return false;
}

}  // namespace

int32_t UnitUpdateLogic::findClosestTarget(float range) {
    if (mPriorityBuildingGroup == -1)
        noteHashed(mPriorityBuildingGroup, unit_script::callInt(getScriptRef(), "getPriorityBuildingGroup"));
    const int32_t group = mPriorityBuildingGroup;
    if (group == Building::bgNone) {
        const int32_t hero = findNearestHero(range);
        if (hero != -1) return hero;
    }
    if (!mPosition) return -1;
    const glm::vec2 here = centreOf(*mPosition);
    const SpaceHops space(here);

    if (mIsEnemy) {
        const BuildingUpdateLogic* best = nullptr;
        float bestKey = 0.f;
        bool bestPriority = false;
        int32_t bestHops = INT_MAX;
        for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
            const BuildingUpdateLogic* logic = BuildingUpdateLogic::getBuilding(i);
            const Building* building = logic ? logic->getBuildingApi() : nullptr;
            const GamePosition* position = logic ? logic->getPosition() : nullptr;
            if (!building || !position || building->getHealth() < 0.001) continue;
            if (isPlasmaTower(building->getBuildingType()) && !logic->hasAppeared()) continue;
            const int32_t buildingGroup = building->getBuildingGroup();
            if (buildingGroup == Building::bgWall && group != Building::bgWall) continue;
            const float half = float(position->size) * 0.5f;
            const float key = distance2(here, centreOf(*position)) - half * half;
            const bool priority = buildingGroup == group;
            if (!best) {
                best = logic;
                bestKey = key;
                bestPriority = priority;
                continue;
            }
            if (group != Building::bgNone && priority != bestPriority) {
                if (priority) {
                    best = logic;
                    bestKey = key;
                    bestPriority = true;
                    bestHops = INT_MAX;
                }
                continue;
            }
            int32_t hops = INT_MAX;
            if (space.active()) {
                hops = space.to(centreOf(*position));
                if (hops > bestHops) continue;
            }
            if (key < bestKey) {
                best = logic;
                bestKey = key;
                bestPriority = priority;
                bestHops = hops;
            }
        }
        if (group != Building::bgNone && (!best || !bestPriority)) {
            const int32_t hero = findNearestHero(range);
            if (hero != -1) return hero;
        }
        return best ? best->getScriptRef() : -1;
    }

    const UnitUpdateLogic* best = nullptr;
    float bestDistance = 0.f;
    int32_t bestHops = INT_MAX;
    for (int32_t i = 0; i < getUnitCount(); ++i) {
        const UnitUpdateLogic* unit = msUnits[size_t(i)];
        if (unit == this || unit->mState != stateAlive || !unit->mIsEnemy || unit->isHacked() || !unit->mPosition ||
            !unit->canBeAttackedBy(mTargetType))
            continue;
        const glm::vec2 there = centreOf(*unit->mPosition);
        const float d2 = distance2(here, there);
        if (!best) {
            best = unit;
            bestDistance = d2;
            continue;
        }
        int32_t hops = INT_MAX;
        if (space.active()) {
            hops = space.to(there);
            if (hops > bestHops) continue;
        }
        if (d2 < bestDistance) {
            best = unit;
            bestDistance = d2;
            bestHops = hops;
        }
    }
    return best ? best->getScriptRef() : -1;
}

int32_t UnitUpdateLogic::findNearestHero(float range) {
    if (!mPosition) return -1;
    const glm::vec2 here = centreOf(*mPosition);
    const SpaceHops space(here);
    const float range2 = range * range;
    const UnitUpdateLogic* best = nullptr;
    float bestDistance = INFINITY;
    int32_t bestHops = INT_MAX;
    // msUnits holds every hero, in the order heroes are created.
    for (int32_t i = 0; i < getUnitCount(); ++i) {
        const UnitUpdateLogic* hero = msUnits[size_t(i)];
        if (!hero->isHero() || hero == this || hero->mState != stateAlive || !hero->mPosition) continue;
        const bool foe = (mIsEnemy != hero->mIsEnemy && !hero->isHacked()) ||
                         (mIsEnemy && hero->mIsEnemy && hero->isHacked());
        if (!foe || !hero->canBeAttackedBy(mTargetType)) continue;
        const glm::vec2 there = centreOf(*hero->mPosition);
        int32_t hops = INT_MAX;
        if (space.active()) {
            hops = space.to(there);
            if (hops > bestHops) continue;
        }
        const float d2 = distance2(here, there);
        if (d2 < bestDistance) {
            bestHops = hops;
            if (d2 <= range2) {
                best = hero;
                bestDistance = d2;
            }
        }
    }
    return best ? best->getScriptRef() : -1;
}

glm::vec2 UnitUpdateLogic::gotoAnotherPointNearTarget(glm::vec2 point, GameLuaObject* target, float range) {
    const glm::vec2 none(-1.f, -1.f);
    const map::Grid* grid = pathfinder::getGrid();
    if (!grid || !target) return none;
    const Path* path = mPath.get();
    const bool shootOverWall = path && path->doesShootOverWall();
    bool found = false;
    glm::vec2 best = none;
    int32_t bestCrowd = 0;
    float bestDistance = 0.f;
    for (int32_t dx = -10; dx <= 10; ++dx) {
        for (int32_t dy = -10; dy <= 10; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const glm::vec2 c = point + glm::vec2(float(dx), float(dy));
            if (!isFreeCell(*grid, c)) continue;
            const glm::vec2 t = pathfinder::getClosestPointToTarget(target, c);
            if (!shootOverWall && pathfinder::isLineBlocked(c, t, target)) continue;
            if (distanceOf(c, t) > range) continue;
            if (isWalkBlocked(*grid, point, c)) continue;
            const int32_t crowd = grid->getOccupancy(int32_t(c.x), int32_t(c.y));
            const float d = distanceOf(point, c);
            if (!found || (crowd <= bestCrowd && d <= bestDistance)) {
                found = true;
                best = c;
                bestCrowd = crowd;
                bestDistance = d;
            }
        }
    }
    if (!found) return none;
    if (mLastTarget.get() != target) {
        mLastTarget = pathfinder::MapObjectRef(target);
        mVisitedPoints.clear();
        markHashHeadStale();
    }
    for (const glm::vec2& visited : mVisitedPoints) {
        if (visited == best) {
            mVisitedPoints.clear();
            markHashHeadStale();
            mLastTarget = pathfinder::MapObjectRef();
            return none;
        }
    }
    if (int32_t(mVisitedPoints.size()) < kMaxVisitedPoints) {
        mVisitedPoints.push_back(best);
        markHashHeadStale();
    } else
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
    return best;
}

glm::vec2 UnitUpdateLogic::getFreePosNearInRange(float maxRange, float minRange, float step) {
    const glm::vec2 here = mPosition ? centreOf(*mPosition) : glm::vec2(-1.f, -1.f);
    if (!(maxRange > minRange)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "maxRange > minRange");
        return here;
    }
    // A step of 0 or less would never end the walk; a tiny one would take forever.
    if (!(step > 0.f) || !std::isfinite(maxRange) || !(2.f * maxRange / step <= kMaxFreePosSteps)) {
        QUV_LOG_ERROR("getFreePosNearInRange: step %f over range %f refused\n", double(step), double(maxRange));
        return here;
    }
    const map::Grid* grid = pathfinder::getGrid();
    if (!grid || !mPosition) return here;
    static std::vector<glm::vec2> sCandidates;  // scratch, reused
    sCandidates.clear();
    const float minRange2 = minRange * minRange;
    for (float dx = -maxRange; dx <= maxRange; dx += step) {
        for (float dy = -maxRange; dy <= maxRange; dy += step) {
            const glm::vec2 c = here + glm::vec2(dx, dy);
            if (distance2(here, c) < minRange2 && minRange > 0.f) continue;
            if (!isFreeCell(*grid, c) || isWalkBlocked(*grid, here, c)) continue;
            sCandidates.push_back(c);
        }
    }
    if (sCandidates.empty()) return here;
    return sCandidates[size_t(battle::rand()) % sCandidates.size()];
}

bool UnitUpdateLogic::mayBeNeedAnotherPosNearTarget() const {
    if (!mPosition) return false;
    int32_t same = 0;
    for (int32_t i = 0; i < getUnitCount(); ++i) {
        const UnitUpdateLogic* unit = msUnits[size_t(i)];
        if (unit == this || !unit->mPosition) continue;
        if (unit->mPosition->x == mPosition->x && unit->mPosition->y == mPosition->y) ++same;
    }
    return same >= 2;
}

int32_t UnitUpdateLogic::findClosestTargetOnAttackLines(bool decreasingRow, bool increasingRow, bool decreasingColumn,
                                                        bool increasingColumn) const {
    if (!mPosition) return -1;
    const float half = float(mPosition->size - 1) / 2.f;
    const glm::vec2 corner(mPosition->x - half, mPosition->y - half);
    return pathfinder::findClosestWallOnAttackLines(corner, decreasingRow, increasingRow, decreasingColumn,
                                                    increasingColumn);
}
