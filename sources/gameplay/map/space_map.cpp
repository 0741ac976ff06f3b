#include "sources/gameplay/map/space_map.h"

#include <cmath>
#include <map>
#include <vector>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"

namespace space_map {

namespace {

// Platform uid -> (platform uid -> hops). Ordered maps: nothing here depends on addresses.
std::map<int32_t, std::map<int32_t, int32_t>> gDistances;

struct Platform {
    int32_t uid;
    float x, y;
};

bool neighbours(const Platform& a, const Platform& b) {
    const float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    return (dx == kPlatformStep && dy < kPlatformStep) || (dy == kPlatformStep && dx < kPlatformStep);
}

void build() {
    const gameAPI::StarBase* base = scene::base();
    if (!base || base->getState() != gameAPI::StarBase::stateSpace) return;
    const std::vector<gameAPI::Building*>& list = base->getBuildings(gameAPI::Building::btSpacePlatform);
    std::vector<Platform> platforms;
    for (const gameAPI::Building* b : list)
        if (b) platforms.push_back({b->getUID(), b->getPosition().x, b->getPosition().y});
    if (platforms.empty()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "spacePlatforms.getNumPlatforms() > 0");
        return;
    }
    for (const Platform& from : platforms) {
        std::map<int32_t, int32_t> hops{{from.uid, 0}};
        std::vector<const Platform*> frontier{&from};
        for (int32_t level = 1; !frontier.empty(); ++level) {
            std::vector<const Platform*> next;
            for (const Platform* p : frontier)
                for (const Platform& f : platforms) {
                    bool inFrontier = false;
                    for (const Platform* q : frontier) inFrontier |= q->x == f.x && q->y == f.y;
                    if (inFrontier || !neighbours(*p, f) || hops.count(f.uid)) continue;
                    hops[f.uid] = level;
                    next.push_back(&f);
                }
            frontier = std::move(next);
        }
        gDistances.emplace(from.uid, std::move(hops));
    }
}

}  // namespace

int32_t getDistance(int32_t fromUid, int32_t toUid) {
    if (gDistances.empty()) build();
    const auto from = gDistances.find(fromUid);
    if (from != gDistances.end()) {
        const auto to = from->second.find(toUid);
        if (to != from->second.end()) return to->second;
    }
    QUV_ASSERT_AT(__FILE__, __LINE__, "false");
    return -1;
}

int32_t getPlatformUIDAt(int32_t column, int32_t row) {
    // A platform object without a building logic gives way to the nearest one that has one.
    if (const GameLuaObject* platform = pathfinder::getSpacePlatformAt(column, row))
        if (const auto* logic = dynamic_cast<const BuildingUpdateLogic*>(platform->getUpdateLogic()))
            return logic->getBuildingUID();

    const BuildingUpdateLogic* best = nullptr;
    float bestDistance = 0.f;
    for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
        const BuildingUpdateLogic* logic = BuildingUpdateLogic::getBuilding(i);
        const gameAPI::Building* building = logic ? logic->getBuildingApi() : nullptr;
        const GamePosition* p = logic ? logic->getPosition() : nullptr;
        if (!building || !p || building->getBuildingType() != gameAPI::Building::btSpacePlatform) continue;
        const float dy = p->y - float(row), dx = p->x - float(column), half = float(p->size) * 0.5f;
        const float d = dy * dy + dx * dx - half * half;
        if (!best || d < bestDistance) {
            best = logic;
            bestDistance = d;
        }
    }
    return best ? best->getBuildingUID() : -1;
}

void clear() { gDistances.clear(); }

}  // namespace space_map
