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
//   Tower   BaseTower::create makes the tower class of the type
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
    X(btGattlingTower, GattlingTower, GattlingTower, Tower)                                      \
    X(btRocketLauncher, RocketLauncher, RocketLauncher, Tower)                                   \
    X(btMultiRocket, MultiRocket, MultiRocket, Tower)                                            \
    X(btAntiAircraftTower, AntiAircraftTower, AntiAircraftTower, Tower)                          \
    X(btTeslaTower, TeslaTower, TeslaTower, Tower)                                               \
    X(btPlasmaTower, PlasmaTower, PlasmaTower, Tower)                                            \
    X(btWall, Wall, Wall, Ground)                                                                \
    X(btTechForceZeta, TechForceZeta, TechForceZeta, Single)                                     \
    X(btTitanMine_am, TitanMine_am, TitanMine, Single)                                           \
    X(btEnergyGenerator_am, EnergyGenerator_am, EnergyGenerator, Single)                         \
    X(btGattlingTower_am, GattlingTower_am, GattlingTower, Tower)                                \
    X(btRocketLauncher_am, RocketLauncher_am, RocketLauncher, Tower)                             \
    X(btMultiRocket_am, MultiRocket_am, MultiRocket, Tower)                                      \
    X(btAntiAircraftTower_am, AntiAircraftTower_am, AntiAircraftTower, Tower)                    \
    X(btTeslaTower_am, TeslaTower_am, TeslaTower, Tower)                                         \
    X(btPlasmaTower_am, PlasmaTower_am, PlasmaTower, Tower)                                      \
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
    X(btSpaceAntiAircraftTower, AntiAircraftTower, AntiAircraftTower, Tower)                     \
    X(btSpaceCommandCenter, CommandCenter, CommandCenter, Space)                                 \
    X(btSpaceDronPod, DronPod, DronPod, Space)                                                   \
    X(btSpaceGattlingTower, GattlingTower, GattlingTower, Tower)                                 \
    X(btSpaceHeadquarters, SpaceHeadquarters, SpaceHeadquarters, Single)                         \
    X(btSpaceHeavyVehicleFactory, HeavyVehicleFactory, HeavyVehicleFactory, Space)               \
    X(btSpaceMachineShop, MachineShop, MachineShop, Space)                                       \
    X(btSpaceMultiRocket, MultiRocket, MultiRocket, Tower)                                       \
    X(btSpacePlasmaTower, PlasmaTower, PlasmaTower, Tower)                                       \
    X(btSpaceRocketLauncher, RocketLauncher, RocketLauncher, Tower)                              \
    X(btSpaceTechCenter, TechCenter, TechCenter, Space)                                          \
    X(btSpaceTeslaTower, TeslaTower, TeslaTower, Tower)                                          \
    X(btSpaceWall, Wall, Wall, Space)                                                            \
    X(btSpaceHeroPad, HeroPad, HeroPad, Space)                                                   \
    X(btSpaceAmplifyingTower, AmplifyingTower, AmplifyingTower, Space)
