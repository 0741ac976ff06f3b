#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"

namespace gameAPI {

Building* makeBuilding(int32_t type, int32_t uid, BaseContext* starBase) {
    using enum Building::Type;
    using enum Building::Group;
    if (type < 0 || !QUV_CHECK_AS(type < Building::numBuildingTypes, "type < numBuildingTypes")) return nullptr;
    Building* building = nullptr;
    switch (type) {
        case btHeadquarters: building = new Headquarters(uid, starBase); break;
        case btSpaceHeadquarters: building = new SpaceHeadquarters(uid, starBase); break;
        case btDronPod:
        case btSpaceDronPod: building = new DronPod(uid, starBase, type == btSpaceDronPod); break;
        case btTitanStorage: building = new TitanStorage(uid, starBase); break;
        case btEnergyStorage: building = new EnergyStorage(uid, starBase); break;
        case btAntimatterStorage: building = new AntimatterStorage(uid, starBase); break;
        case btTitanMine: building = new TitanMine(uid, starBase); break;
        case btTitanMine_am: building = new TitanMine_am(uid, starBase); break;
        case btEnergyGenerator: building = new EnergyGenerator(uid, starBase); break;
        case btEnergyGenerator_am: building = new EnergyGenerator_am(uid, starBase); break;
        case btGenerator_TT_am: building = new SpaceAntimatterTitanGenerator(uid, starBase); break;
        case btGenerator_TE_am: building = new SpaceAntimatterEnergyGenerator(uid, starBase); break;
        case btTechCenter:
        case btSpaceTechCenter: building = new TechCenter(uid, starBase, type == btSpaceTechCenter); break;
        case btAcademy:
        case btSpaceAcademy: building = new Academy(uid, starBase, type == btSpaceAcademy); break;
        case btMachineShop:
        case btSpaceMachineShop: building = new MachineShop(uid, starBase, type == btSpaceMachineShop); break;
        case btHeavyVehicleFactory:
        case btSpaceHeavyVehicleFactory:
            building = new HeavyVehicleFactory(uid, starBase, type == btSpaceHeavyVehicleFactory);
            break;
        case btStarPort: building = new StarPort(uid, starBase); break;
        case btSpaceShuttle: building = new SpaceShuttle(uid, starBase); break;
        case btCommandCenter:
        case btSpaceCommandCenter: building = new CommandCenter(uid, starBase, type == btSpaceCommandCenter); break;
        case btCorporateHQ: building = new CorporateHQ(uid, starBase); break;
        case btHeroPad:
        case btSpaceHeroPad: building = new HeroPad(uid, starBase, type == btSpaceHeroPad); break;
        case btShellSquadron: building = new ShellSquadron(uid, starBase); break;
        case btAtomicCavalry: building = new AtomicCavalry(uid, starBase); break;
        case btTechForceZeta: building = new TechForceZeta(uid, starBase); break;
        case btHelicopterPlatform: building = new HelicopterPlatform(uid, starBase); break;
        case btSpacePlatform: building = new SpacePlatform(uid, starBase); break;
        case btAmplifyingTower:
        case btSpaceAmplifyingTower:
            building = new AmplifyingTower(uid, starBase, type == btSpaceAmplifyingTower);
            break;
        case btWall:
        case btSpaceWall: building = new Wall(uid, starBase, type == btSpaceWall); break;
        case btScienceFacility:
        case btExperimentalLab: QUV_ASSERT(!"Unknown building type!"); return nullptr;
        default:
            if (Building::getGroupByBuildingType(type) == bgTower) {
                building = BaseTower::create(uid, starBase, type);
                break;
            }
            building = new PlainBuilding(uid, starBase, type);
            break;
    }
    if (starBase && (type == btDronPod || type == btSpaceDronPod))
        starBase->getDrones(type == btSpaceDronPod).addPermanentDrone(building->getUID());
    if (starBase) starBase->addBuilding(building);
    return building;
}

Building* buildNewBuilding(int32_t type, BaseContext* starBase, const vec2& position, int32_t action) {
    if (!Building::mayBuildNew(type, starBase, position, action)) return nullptr;
    Building* building = makeBuilding(type, 0, starBase);
    return building ? building->setUpNew(position, action) : nullptr;
}

}  // namespace gameAPI
