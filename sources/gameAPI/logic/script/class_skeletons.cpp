// The registration of the star base's script classes whose methods come with their own
// binding files: Building to Shield in their registration order, and the classes of
// other subsystems that the star base hands out (foreign_classes.h; those without a
// binding file of their own stand there by name and metatable alone).

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/script/foreign_classes.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

// Registration order of the building classes (Building to Shield).
#define QUV_STAR_BASE_BUILDING_CLASSES(Bound)                                    \
    Bound(gameAPI::Building, "Building")                                         \
    Bound(gameAPI::BaseStorage, "BaseStorage")                                   \
    Bound(gameAPI::SpaceConcentrateMine, "SpaceConcentrateMine")                 \
    Bound(gameAPI::BaseTower, "BaseTower")                                       \
    Bound(gameAPI::BaseUnitResearch, "BaseUnitResearch")                         \
    Bound(lua_support::MineBoostHelper, "MineBoostHelper")                       \
    Bound(gameAPI::Headquarters, "Headquarters")                                 \
    Bound(gameAPI::DronPod, "DronPod")                                           \
    Bound(gameAPI::TitanMine, "TitanMine")                                       \
    Bound(gameAPI::EnergyGenerator, "EnergyGenerator")                           \
    Bound(gameAPI::TitanStorage, "TitanStorage")                                 \
    Bound(gameAPI::EnergyStorage, "EnergyStorage")                               \
    Bound(gameAPI::CommandCenter, "CommandCenter")                               \
    Bound(gameAPI::HeroPad, "HeroPad")                                           \
    Bound(gameAPI::TechCenter, "TechCenter")                                     \
    Bound(gameAPI::StarPort, "StarPort")                                         \
    Bound(gameAPI::SpaceShuttle, "SpaceShuttle")                                 \
    Bound(gameAPI::Academy, "Academy")                                           \
    Bound(gameAPI::HeavyVehicleFactory, "HeavyVehicleFactory")                   \
    Bound(gameAPI::GattlingTower, "GattlingTower")                               \
    Bound(gameAPI::RocketLauncher, "RocketLauncher")                             \
    Bound(gameAPI::AntiAircraftTower, "AntiAircraftTower")                       \
    Bound(gameAPI::PlasmaTower, "PlasmaTower")                                   \
    Bound(gameAPI::MachineShop, "MachineShop")                                   \
    Bound(gameAPI::TeslaTower, "TeslaTower")                                     \
    Bound(gameAPI::MultiRocket, "MultiRocket")                                   \
    Bound(gameAPI::Wall, "Wall")                                                 \
    Bound(gameAPI::WallsHelper, "WallsHelper")                                   \
    Bound(gameAPI::ShellSquadron, "ShellSquadron")                               \
    Bound(gameAPI::AtomicCavalry, "AtomicCavalry")                               \
    Bound(gameAPI::TechForceZeta, "TechForceZeta")                               \
    Bound(gameAPI::BaseTotem, "BaseTotem")                                       \
    Bound(gameAPI::AmplifyingTower, "AmplifyingTower")                           \
    Bound(gameAPI::HelicopterPlatform, "HelicopterPlatform")                     \
    Bound(gameAPI::SpacePlatform, "SpacePlatform")                               \
    Bound(gameAPI::SpaceHeadquarters, "SpaceHeadquarters")                       \
    Bound(gameAPI::SpaceAntimatterEnergyGenerator, "SpaceAntimatterEnergyGenerator") \
    Bound(gameAPI::SpaceAntimatterTitanGenerator, "SpaceAntimatterTitanGenerator") \
    Bound(gameAPI::AntimatterStorage, "AntimatterStorage")                       \
    Bound(gameAPI::CorporateHQ, "CorporateHQ")                                   \
    Bound(gameAPI::Garbage, "Garbage")                                           \
    Bound(gameAPI::Decoration, "Decoration")                                     \
    Bound(gameAPI::Shield, "Shield")

#define QUV_DECLARE_BOUND(Type, Name) QUV_LUA_DECLARE_CLASS(Type);
QUV_STAR_BASE_BUILDING_CLASSES(QUV_DECLARE_BOUND)
QUV_STAR_BASE_FOREIGN_CLASSES(QUV_DECLARE_BOUND, QUV_DECLARE_BOUND)
#undef QUV_DECLARE_BOUND

namespace lua_support {

#define QUV_ADD_CLASS(Type, Name) lua::addClass<Type>();

void addBuildingClasses() { QUV_STAR_BASE_BUILDING_CLASSES(QUV_ADD_CLASS) }

void addForeignClasses() {
    QUV_STAR_BASE_FOREIGN_CLASSES(QUV_ADD_CLASS, QUV_ADD_CLASS)
}

#undef QUV_ADD_CLASS

}  // namespace lua_support
