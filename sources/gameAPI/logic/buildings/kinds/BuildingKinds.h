#pragma once
// Every kind of building in one list: its type, the class made for it, the class scripts
// see it as (the ground, antimatter and space variants share one) and how the class is
// made. The factory and the script bindings are both built from it, so a new type is one
// row; the towers' rows come from their class list (QUV_TOWER_CLASSES), three types a
// tower. The science facility and the experimental lab have no class.

#include <cstdint>

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"

// How a row's class is made:
//   Single  the class stands for this type alone: Made(uid, base)
//   Ground  the class is shared with a space type: Made(uid, base, false)
//   Space   Made(uid, base, true)
#define QUV_TOWER_KIND_ROWS(Class, planet, space, antimatter, X) \
    X(planet, Class, Class, Ground) X(space, Class, Class, Space) X(antimatter, Class##_am, Class, Single)
#define QUV_BUILDING_KINDS(X)                                                                    \
    X(btHeadquarters, Headquarters, Headquarters, Single)                                        \
    X(btDronPod, DronPod, DronPod, Ground)                                                       \
    X(btTitanMine, TitanMine, TitanMine, Single)                                                 \
    X(btEnergyGenerator, EnergyGenerator, EnergyGenerator, Single)                               \
    X(btAtomicCavalry, AtomicCavalry, AtomicCavalry, Single)                                     \
    X(btTitanStorage, TitanStorage, TitanStorage, Single)                                        \
    X(btEnergyStorage, EnergyStorage, EnergyStorage, Single)                                     \
    X(btShellSquadron, ShellSquadron, ShellSquadron, Single)                                     \
    X(btCommandCenter, CommandCenter, CommandCenter, Ground)                                     \
    X(btStarPort, StarPort, StarPort, Single)                                                    \
    X(btAcademy, Academy, Academy, Ground)                                                       \
    X(btMachineShop, MachineShop, MachineShop, Ground)                                           \
    X(btHeavyVehicleFactory, HeavyVehicleFactory, HeavyVehicleFactory, Ground)                   \
    X(btCorporateHQ, CorporateHQ, CorporateHQ, Single)                                           \
    X(btWall, Wall, Wall, Ground)                                                                \
    X(btTechForceZeta, TechForceZeta, TechForceZeta, Single)                                     \
    X(btTitanMine_am, TitanMine_am, TitanMine, Single)                                           \
    X(btEnergyGenerator_am, EnergyGenerator_am, EnergyGenerator, Single)                         \
    X(btAmplifyingTower, AmplifyingTower, AmplifyingTower, Ground)                               \
    X(btHelicopterPlatform, HelicopterPlatform, HelicopterPlatform, Single)                      \
    X(btTechCenter, TechCenter, TechCenter, Ground)                                              \
    X(btHeroPad, HeroPad, HeroPad, Ground)                                                       \
    X(btSpaceShuttle, SpaceShuttle, SpaceShuttle, Single)                                        \
    X(btSpacePlatform, SpacePlatform, SpacePlatform, Single)                                     \
    X(btGenerator_TT_am, SpaceAntimatterTitanGenerator, SpaceAntimatterTitanGenerator, Single)   \
    X(btGenerator_TE_am, SpaceAntimatterEnergyGenerator, SpaceAntimatterEnergyGenerator, Single) \
    X(btAntimatterStorage, AntimatterStorage, AntimatterStorage, Single)                         \
    X(btSpaceAcademy, Academy, Academy, Space)                                                   \
    X(btSpaceCommandCenter, CommandCenter, CommandCenter, Space)                                 \
    X(btSpaceDronPod, DronPod, DronPod, Space)                                                   \
    X(btSpaceHeadquarters, SpaceHeadquarters, SpaceHeadquarters, Single)                         \
    X(btSpaceHeavyVehicleFactory, HeavyVehicleFactory, HeavyVehicleFactory, Space)               \
    X(btSpaceMachineShop, MachineShop, MachineShop, Space)                                       \
    X(btSpaceTechCenter, TechCenter, TechCenter, Space)                                          \
    X(btSpaceWall, Wall, Wall, Space)                                                            \
    X(btSpaceHeroPad, HeroPad, HeroPad, Space)                                                   \
    X(btSpaceAmplifyingTower, AmplifyingTower, AmplifyingTower, Space)                           \
    QUV_TOWER_CLASSES(QUV_TOWER_KIND_ROWS, X)

namespace gameAPI {

// A row's `how` as a value.
enum class KindMaking { Single, Ground, Space };

// Calls f.template operator()<Made, Script, KindMaking::how>() with the row of `type`;
// false, calling nothing, for a type without a row (inside the table or not).
template <class F>
bool onBuildingKind(int32_t type, F&& f) {
    switch (type) {
#define QUV_BUILDING_KIND_CASE(kind, Made, Script, how)         \
    case Building::kind:                                        \
        f.template operator()<Made, Script, KindMaking::how>(); \
        return true;
        QUV_BUILDING_KINDS(QUV_BUILDING_KIND_CASE)
#undef QUV_BUILDING_KIND_CASE
        default:
            return false;
    }
}

}  // namespace gameAPI
