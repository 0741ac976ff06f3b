#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"

#include <type_traits>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"
#include "sources/gameAPI/logic/drones/Drones.h"

namespace gameAPI {

namespace {

// A row's class made the row's way.
template <class T, KindMaking how>
Building* make(int32_t uid, BaseContext* starBase) {
    if constexpr (how == KindMaking::Single)
        return new T(uid, starBase);
    else
        return new T(uid, starBase, how == KindMaking::Space);
}

// A script sees a building as its made class or one of that class's bases.
#define QUV_CHECK_BUILDING_KIND(kind, Made, Script, how) \
    static_assert(std::is_base_of_v<Script, Made>, #Made " is no " #Script);
QUV_BUILDING_KINDS(QUV_CHECK_BUILDING_KIND)
#undef QUV_CHECK_BUILDING_KIND

}  // namespace

Building* makeBuilding(int32_t type, int32_t uid, BaseContext* starBase) {
    if (type < 0 || !QUV_CHECK_AS(type < Building::numBuildingTypes, "type < numBuildingTypes")) return nullptr;
    Building* building = nullptr;
    auto makeRow = [&]<class Made, class, KindMaking how>() { building = make<Made, how>(uid, starBase); };
    if (!onBuildingKind(type, makeRow)) {
        QUV_ASSERT(!"Unknown building type!");
        return nullptr;
    }
    if (starBase && (type == Building::btDronPod || type == Building::btSpaceDronPod))
        starBase->getDrones(type == Building::btSpaceDronPod).addPermanentDrone(building->getUID());
    if (starBase) starBase->addBuilding(building);
    return building;
}

Building* buildNewBuilding(int32_t type, BaseContext* starBase, const vec2& position, int32_t action) {
    if (!Building::mayBuildNew(type, starBase, position, action)) return nullptr;
    Building* building = makeBuilding(type, 0, starBase);
    return building ? building->setUpNew(position, action) : nullptr;
}

}  // namespace gameAPI
