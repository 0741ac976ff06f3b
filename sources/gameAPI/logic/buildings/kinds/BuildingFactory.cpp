#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"

#include <type_traits>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"
#include "sources/gameAPI/logic/drones/Drones.h"

namespace gameAPI {

namespace {

// The ways a row of QUV_BUILDING_KINDS makes its class.
template <class T>
Building* makeSingle(int32_t uid, BaseContext* starBase) {
    return new T(uid, starBase);
}
template <class T>
Building* makeGround(int32_t uid, BaseContext* starBase) {
    return new T(uid, starBase, false);
}
template <class T>
Building* makeSpace(int32_t uid, BaseContext* starBase) {
    return new T(uid, starBase, true);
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
    switch (type) {
#define QUV_MAKE_BUILDING_KIND(kind, Made, Script, how) \
    case Building::kind:                                \
        building = make##how<Made>(uid, starBase);      \
        break;
        QUV_BUILDING_KINDS(QUV_MAKE_BUILDING_KIND)
#undef QUV_MAKE_BUILDING_KIND
        default:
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
