#pragma once
// Every kind of building in one list, in type order: its type, the class made for it,
// the class scripts see it as (the ground, antimatter and space variants share one) and
// how the class is made. The factory and the script bindings are both built from it, so
// a new type is one row. The science facility and the experimental lab have no class.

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
    X(btGattlingTower, GattlingTower, GattlingTower, Ground)                                     \
    X(btRocketLauncher, RocketLauncher, RocketLauncher, Ground)                                  \
    X(btMultiRocket, MultiRocket, MultiRocket, Ground)                                           \
    X(btAntiAircraftTower, AntiAircraftTower, AntiAircraftTower, Ground)                         \
    X(btTeslaTower, TeslaTower, TeslaTower, Ground)                                              \
    X(btPlasmaTower, PlasmaTower, PlasmaTower, Ground)                                           \
    X(btWall, Wall, Wall, Ground)                                                                \
    X(btTechForceZeta, TechForceZeta, TechForceZeta, Single)                                     \
    X(btTitanMine_am, TitanMine_am, TitanMine, Single)                                           \
    X(btEnergyGenerator_am, EnergyGenerator_am, EnergyGenerator, Single)                         \
    X(btGattlingTower_am, GattlingTower_am, GattlingTower, Single)                               \
    X(btRocketLauncher_am, RocketLauncher_am, RocketLauncher, Single)                            \
    X(btMultiRocket_am, MultiRocket_am, MultiRocket, Single)                                     \
    X(btAntiAircraftTower_am, AntiAircraftTower_am, AntiAircraftTower, Single)                   \
    X(btTeslaTower_am, TeslaTower_am, TeslaTower, Single)                                        \
    X(btPlasmaTower_am, PlasmaTower_am, PlasmaTower, Single)                                     \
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
    X(btSpaceAntiAircraftTower, AntiAircraftTower, AntiAircraftTower, Space)                     \
    X(btSpaceCommandCenter, CommandCenter, CommandCenter, Space)                                 \
    X(btSpaceDronPod, DronPod, DronPod, Space)                                                   \
    X(btSpaceGattlingTower, GattlingTower, GattlingTower, Space)                                 \
    X(btSpaceHeadquarters, SpaceHeadquarters, SpaceHeadquarters, Single)                         \
    X(btSpaceHeavyVehicleFactory, HeavyVehicleFactory, HeavyVehicleFactory, Space)               \
    X(btSpaceMachineShop, MachineShop, MachineShop, Space)                                       \
    X(btSpaceMultiRocket, MultiRocket, MultiRocket, Space)                                       \
    X(btSpacePlasmaTower, PlasmaTower, PlasmaTower, Space)                                       \
    X(btSpaceRocketLauncher, RocketLauncher, RocketLauncher, Space)                              \
    X(btSpaceTechCenter, TechCenter, TechCenter, Space)                                          \
    X(btSpaceTeslaTower, TeslaTower, TeslaTower, Space)                                          \
    X(btSpaceWall, Wall, Wall, Space)                                                            \
    X(btSpaceHeroPad, HeroPad, HeroPad, Space)                                                   \
    X(btSpaceAmplifyingTower, AmplifyingTower, AmplifyingTower, Space)
