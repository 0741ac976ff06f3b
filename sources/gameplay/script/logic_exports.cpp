// GameLuaObject's logic factories; the logics' script classes are defined in their own
// binding files and added here in one list. The map object owns the logic it is given; the
// script's handle is checked, so one kept past a replacement is refused with a logged error.

#include "sources/gameplay/script/logic_exports.h"

#include "lua/luaBind.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/dron_update_logic.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/path.h"

namespace {

// The old logic goes first, so that it has left its registries (units, buildings, towers,
// technologies) before the new one joins them.
template <class L, class... A>
L* replaceLogic(GameLuaObject& o, A... args) {
    o.setUpdateLogic(nullptr);
    auto* logic = new L(args...);
    o.setUpdateLogic(logic);
    return logic;
}

// A logic bound to the map object's position record.
template <class L>
L* createPlaced(GameLuaObject& o) {
    return replaceLogic<L>(o, &o.getGamePosition());
}

UnitUpdateLogic* createUnitUpdateLogic(GameLuaObject& o, Path* path, bool registerUnit) {
    return replaceLogic<UnitUpdateLogic>(o, &o.getGamePosition(), path, registerUnit);
}
DronUpdateLogic* createDronUpdateLogic(GameLuaObject& o, Path* path) {
    return replaceLogic<DronUpdateLogic>(o, &o.getGamePosition(), path);
}
HeroUpdateLogic* createHeroUpdateLogic(GameLuaObject& o, Path* path) {
    return replaceLogic<HeroUpdateLogic>(o, &o.getGamePosition(), path);
}
TimedEventsUpdater* createTimedEventsUpdater(GameLuaObject& o) { return replaceLogic<TimedEventsUpdater>(o); }

bool destroyUpdateLogic(GameLuaObject& o) {
    o.setUpdateLogic(nullptr);
    return true;
}

}  // namespace

namespace logic_exports {

void describeFactories(LuaMethodTable& t) {
    using O = GameLuaObject;
    t.add("createDronUpdateLogic", lua::method<O, &createDronUpdateLogic>);
    t.add("createUnitUpdateLogic", lua::method<O, &createUnitUpdateLogic>);
    t.add("createHeroUpdateLogic", lua::method<O, &createHeroUpdateLogic>);
    t.add("createBuildingUpdateLogic", lua::method<O, &createPlaced<BuildingUpdateLogic>>);
    t.add("createHeropadUpdateLogic", lua::method<O, &createPlaced<HeropadUpdateLogic>>);
    t.add("destroyUpdateLogic", lua::method<O, &destroyUpdateLogic>);
    t.add("createTimedEventsUpdater", lua::method<O, &createTimedEventsUpdater>);
    using namespace towers_logic;
    t.add("createGatlingUpdateLogic", lua::method<O, &createPlaced<GatlingUpdateLogic>>);
    t.add("createPlasmaUpdateLogic", lua::method<O, &createPlaced<PlasmaUpdateLogic>>);
    t.add("createTeslaUpdateLogic", lua::method<O, &createPlaced<TeslaUpdateLogic>>);
    t.add("createRocketLauncherUpdateLogic", lua::method<O, &createPlaced<RocketLauncherUpdateLogic>>);
    t.add("createMultiRocketUpdateLogic", lua::method<O, &createPlaced<MultiRocketUpdateLogic>>);
    t.add("createAntiAirUpdateLogic", lua::method<O, &createPlaced<AntiAirUpdateLogic>>);
    using namespace techs_logic;
    t.add("createKineticArmorUpdateLogic", lua::method<O, &createPlaced<KineticArmorUpdateLogic>>);
    t.add("createAirStrikeUpdateLogic", lua::method<O, &createPlaced<AirStrikeUpdateLogic>>);
    t.add("createEarthquakeUpdateLogic", lua::method<O, &createPlaced<EarthquakeUpdateLogic>>);
    t.add("createFuryUpdateLogic", lua::method<O, &createPlaced<FuryUpdateLogic>>);
    t.add("createEmpStrikeUpdateLogic", lua::method<O, &createPlaced<EmpStrikeUpdateLogic>>);
    t.add("createNanoHealUpdateLogic", lua::method<O, &createPlaced<NanoHealUpdateLogic>>);
    t.add("createTeleportUpdateLogic", lua::method<O, &createPlaced<TeleportUpdateLogic>>);
    t.add("createEnergyShieldUpdateLogic", lua::method<O, &createPlaced<EnergyShieldUpdateLogic>>);
    t.add("createDurtyBombUpdateLogic", lua::method<O, &createPlaced<DurtyBombUpdateLogic>>);
    t.add("createHackingUpdateLogic", lua::method<O, &createPlaced<HackingUpdateLogic>>);
}

void addClasses() {
#define QUV_ADD_LOGIC_CLASS(Type, Name) lua::addClass<Type>();
    QUV_UPDATE_LOGIC_CLASSES(QUV_ADD_LOGIC_CLASS)
#undef QUV_ADD_LOGIC_CLASS
    lua::addClass<Path>();
}

}  // namespace logic_exports
