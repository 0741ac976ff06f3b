#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"

#include <type_traits>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"
#include "sources/gameAPI/script/star_base_script.h"

// Building type -> the C++ type of its script class.
#define QUV_BUILDING_CLASS_OF_TYPE(X)                             \
    X(btHeadquarters, gameAPI::Headquarters)                      \
    X(btSpaceHeadquarters, gameAPI::SpaceHeadquarters)            \
    X(btDronPod, gameAPI::DronPod)                                \
    X(btSpaceDronPod, gameAPI::DronPod)                           \
    X(btTitanMine, gameAPI::TitanMine)                            \
    X(btTitanMine_am, gameAPI::TitanMine)                         \
    X(btEnergyGenerator, gameAPI::EnergyGenerator)                \
    X(btEnergyGenerator_am, gameAPI::EnergyGenerator)             \
    X(btAtomicCavalry, gameAPI::AtomicCavalry)                    \
    X(btTitanStorage, gameAPI::TitanStorage)                      \
    X(btEnergyStorage, gameAPI::EnergyStorage)                    \
    X(btShellSquadron, gameAPI::ShellSquadron)                    \
    X(btCommandCenter, gameAPI::CommandCenter)                    \
    X(btSpaceCommandCenter, gameAPI::CommandCenter)               \
    X(btStarPort, gameAPI::StarPort)                              \
    X(btAcademy, gameAPI::Academy)                                \
    X(btSpaceAcademy, gameAPI::Academy)                           \
    X(btMachineShop, gameAPI::MachineShop)                        \
    X(btSpaceMachineShop, gameAPI::MachineShop)                   \
    X(btHeavyVehicleFactory, gameAPI::HeavyVehicleFactory)        \
    X(btSpaceHeavyVehicleFactory, gameAPI::HeavyVehicleFactory)   \
    X(btCorporateHQ, gameAPI::CorporateHQ)                        \
    X(btGattlingTower, gameAPI::GattlingTower)                    \
    X(btGattlingTower_am, gameAPI::GattlingTower)                 \
    X(btSpaceGattlingTower, gameAPI::GattlingTower)               \
    X(btRocketLauncher, gameAPI::RocketLauncher)                  \
    X(btRocketLauncher_am, gameAPI::RocketLauncher)               \
    X(btSpaceRocketLauncher, gameAPI::RocketLauncher)             \
    X(btMultiRocket, gameAPI::MultiRocket)                        \
    X(btMultiRocket_am, gameAPI::MultiRocket)                     \
    X(btSpaceMultiRocket, gameAPI::MultiRocket)                   \
    X(btAntiAircraftTower, gameAPI::AntiAircraftTower)            \
    X(btAntiAircraftTower_am, gameAPI::AntiAircraftTower)         \
    X(btSpaceAntiAircraftTower, gameAPI::AntiAircraftTower)       \
    X(btTeslaTower, gameAPI::TeslaTower)                          \
    X(btTeslaTower_am, gameAPI::TeslaTower)                       \
    X(btSpaceTeslaTower, gameAPI::TeslaTower)                     \
    X(btPlasmaTower, gameAPI::PlasmaTower)                        \
    X(btPlasmaTower_am, gameAPI::PlasmaTower)                     \
    X(btSpacePlasmaTower, gameAPI::PlasmaTower)                   \
    X(btWall, gameAPI::Wall)                                      \
    X(btSpaceWall, gameAPI::Wall)                                 \
    X(btTechForceZeta, gameAPI::TechForceZeta)                    \
    X(btAmplifyingTower, gameAPI::AmplifyingTower)                \
    X(btSpaceAmplifyingTower, gameAPI::AmplifyingTower)           \
    X(btHelicopterPlatform, gameAPI::HelicopterPlatform)          \
    X(btTechCenter, gameAPI::TechCenter)                          \
    X(btSpaceTechCenter, gameAPI::TechCenter)                     \
    X(btHeroPad, gameAPI::HeroPad)                                \
    X(btSpaceHeroPad, gameAPI::HeroPad)                           \
    X(btSpaceShuttle, gameAPI::SpaceShuttle)                      \
    X(btSpacePlatform, gameAPI::SpacePlatform)                    \
    X(btGenerator_TT_am, gameAPI::SpaceAntimatterTitanGenerator)  \
    X(btGenerator_TE_am, gameAPI::SpaceAntimatterEnergyGenerator) \
    X(btAntimatterStorage, gameAPI::AntimatterStorage)

#define QUV_DECLARE_BUILDING_CLASS(type, Class) QUV_LUA_DECLARE_CLASS(Class);
QUV_BUILDING_CLASS_OF_TYPE(QUV_DECLARE_BUILDING_CLASS)
#undef QUV_DECLARE_BUILDING_CLASS

namespace lua_support {

namespace {

using gameAPI::Building;

// The building as a handle of class T when it is one; nil otherwise.
template <class T>
void pushAs(lua_State* L, Building* building) {
    static_assert(std::is_base_of_v<Building, T>, "a building class");
    T* object = dynamic_cast<T*>(building);
    if (!object)
        QUV_LOG_ERROR("building %d of type %d is no %s object\n", building->getUID(), building->getBuildingType(),
                      lua::classInfo<T>().name);
    lua::push(L, object);
}

struct Row {
    const lua::ClassInfo& (*info)();
    void (*push)(lua_State*, Building*);
};

// Indexed by building type; types without a class keep an empty row.
struct Rows {
    Row byType[Building::numBuildingTypes] = {};
    constexpr Rows() {
#define QUV_BUILDING_CLASS_ROW(type, Class) byType[Building::type] = {&lua::classInfo<Class>, &pushAs<Class>};
        QUV_BUILDING_CLASS_OF_TYPE(QUV_BUILDING_CLASS_ROW)
#undef QUV_BUILDING_CLASS_ROW
    }
};
constexpr Rows kRows;

const Row* rowOf(int32_t buildingType) {
    if (buildingType < 0 || buildingType >= Building::numBuildingTypes) return nullptr;
    const Row& row = kRows.byType[buildingType];
    return row.info ? &row : nullptr;
}

}  // namespace

const lua::ClassInfo* buildingClassOf(int32_t buildingType) {
    const Row* row = rowOf(buildingType);
    return row ? &row->info() : nullptr;
}

bool pushBuildingAsItsClass(lua_State* L, Building* building) {
    if (!building) {
        QUV_LOG_ERROR("no building to hand to a script\n");
        return false;
    }
    const Row* row = rowOf(building->getBuildingType());
    if (!row) {
        QUV_ASSERT(!"Unknown building type!");
        return false;
    }
    row->push(L, building);
    return true;
}

}  // namespace lua_support
