// The registration of the star base's script classes whose methods come with their own
// binding files: Building to Shield in their registration order, and the classes of
// other subsystems that the star base hands out (foreign_classes.h).
//
// The order is the scripts' view and differs from the type order of the building kinds
// (helpers and base classes stand among the kinds), so it is written here; the kinds'
// classes are declared once, from their list, in building_classes.h.

#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/gameAPI/script/foreign_classes.h"
#include "sources/gameAPI/script/star_base_script.h"

QUV_LUA_DECLARE_CLASS(lua_support::MineBoostHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::WallsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::Shield);

namespace lua_support {

void addBuildingClasses() {
    using namespace gameAPI;
    lua::addClass<Building>();
    lua::addClass<BaseStorage>();
    lua::addClass<SpaceConcentrateMine>();
    lua::addClass<BaseTower>();
    lua::addClass<BaseUnitResearch>();
    lua::addClass<MineBoostHelper>();
    lua::addClass<Headquarters>();
    lua::addClass<DronPod>();
    lua::addClass<TitanMine>();
    lua::addClass<EnergyGenerator>();
    lua::addClass<TitanStorage>();
    lua::addClass<EnergyStorage>();
    lua::addClass<CommandCenter>();
    lua::addClass<HeroPad>();
    lua::addClass<TechCenter>();
    lua::addClass<StarPort>();
    lua::addClass<SpaceShuttle>();
    lua::addClass<Academy>();
    lua::addClass<HeavyVehicleFactory>();
    lua::addClass<GattlingTower>();
    lua::addClass<RocketLauncher>();
    lua::addClass<AntiAircraftTower>();
    lua::addClass<PlasmaTower>();
    lua::addClass<MachineShop>();
    lua::addClass<TeslaTower>();
    lua::addClass<MultiRocket>();
    lua::addClass<Wall>();
    lua::addClass<WallsHelper>();
    lua::addClass<ShellSquadron>();
    lua::addClass<AtomicCavalry>();
    lua::addClass<TechForceZeta>();
    lua::addClass<BaseTotem>();
    lua::addClass<AmplifyingTower>();
    lua::addClass<HelicopterPlatform>();
    lua::addClass<SpacePlatform>();
    lua::addClass<SpaceHeadquarters>();
    lua::addClass<SpaceAntimatterEnergyGenerator>();
    lua::addClass<SpaceAntimatterTitanGenerator>();
    lua::addClass<AntimatterStorage>();
    lua::addClass<CorporateHQ>();
    lua::addClass<Garbage>();
    lua::addClass<Decoration>();
    lua::addClass<Shield>();
}

void addForeignClasses() {
#define QUV_ADD_FOREIGN_CLASS(Type) lua::addClass<Type>();
    QUV_STAR_BASE_FOREIGN_CLASSES(QUV_ADD_FOREIGN_CLASS)
#undef QUV_ADD_FOREIGN_CLASS
}

}  // namespace lua_support
