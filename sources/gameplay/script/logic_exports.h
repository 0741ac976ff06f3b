#pragma once
// Script side of the map objects' update logics: GameLuaObject's logic factories, and the
// logics' script classes (and "Path") as far as a factory needs to hand them out.

#include "lua/luaQuvConvert.h"
#include "lua/luaQuvRegistrator.h"
#include "sources/gameplay/logic/tower_kind_names.h"
#include "sources/gameplay/logic/unit_update_logic.h"

class BuildingUpdateLogic;
class DronUpdateLogic;
class HeroUpdateLogic;
class HeropadUpdateLogic;
class Path;
class TimedEventsUpdater;

namespace techs_logic {
class AirStrikeUpdateLogic;
class DurtyBombUpdateLogic;
class EarthquakeUpdateLogic;
class EmpStrikeUpdateLogic;
class EnergyShieldUpdateLogic;
class FuryUpdateLogic;
class HackingUpdateLogic;
class KineticArmorUpdateLogic;
class NanoHealUpdateLogic;
class TeleportUpdateLogic;
}  // namespace techs_logic

// The classes the factories answer, in their order on GameLuaObject's table; each script
// class is named like its logic.
#define QUV_UPDATE_LOGIC_CLASSES(X)                                            \
    X(DronUpdateLogic, "DronUpdateLogic")                                      \
    X(UnitUpdateLogic, "UnitUpdateLogic")                                      \
    X(HeroUpdateLogic, "HeroUpdateLogic")                                      \
    X(BuildingUpdateLogic, "BuildingUpdateLogic")                              \
    X(HeropadUpdateLogic, "HeropadUpdateLogic")                                \
    X(TimedEventsUpdater, "TimedEventsUpdater")                                \
    X(towers_logic::GatlingUpdateLogic, "GatlingUpdateLogic")                  \
    X(towers_logic::PlasmaUpdateLogic, "PlasmaUpdateLogic")                    \
    X(towers_logic::TeslaUpdateLogic, "TeslaUpdateLogic")                      \
    X(towers_logic::RocketLauncherUpdateLogic, "RocketLauncherUpdateLogic")    \
    X(towers_logic::MultiRocketUpdateLogic, "MultiRocketUpdateLogic")          \
    X(towers_logic::AntiAirUpdateLogic, "AntiAirUpdateLogic")                  \
    X(techs_logic::KineticArmorUpdateLogic, "KineticArmorUpdateLogic")         \
    X(techs_logic::AirStrikeUpdateLogic, "AirStrikeUpdateLogic")               \
    X(techs_logic::EarthquakeUpdateLogic, "EarthquakeUpdateLogic")             \
    X(techs_logic::FuryUpdateLogic, "FuryUpdateLogic")                         \
    X(techs_logic::EmpStrikeUpdateLogic, "EmpStrikeUpdateLogic")               \
    X(techs_logic::NanoHealUpdateLogic, "NanoHealUpdateLogic")                 \
    X(techs_logic::TeleportUpdateLogic, "TeleportUpdateLogic")                 \
    X(techs_logic::EnergyShieldUpdateLogic, "EnergyShieldUpdateLogic")         \
    X(techs_logic::DurtyBombUpdateLogic, "DurtyBombUpdateLogic")               \
    X(techs_logic::HackingUpdateLogic, "HackingUpdateLogic")

#define QUV_DECLARE_LOGIC_CLASS(Type, Name) QUV_LUA_DECLARE_CLASS(Type);
QUV_UPDATE_LOGIC_CLASSES(QUV_DECLARE_LOGIC_CLASS)
#undef QUV_DECLARE_LOGIC_CLASS
QUV_LUA_DECLARE_CLASS(Path);

// Enumeration arguments every logic binding shares: a unit's state and what a unit or a
// tower can attack (the "units" table's ttGround, ttAir, ttAll).
QUV_LUA_ENUM(UnitUpdateLogic::State);
QUV_LUA_ENUM(UnitUpdateLogic::TargetType);

namespace logic_exports {

// GameLuaObject's rows from createDronUpdateLogic to createHackingUpdateLogic, with
// destroyUpdateLogic among them.
void describeFactories(LuaMethodTable& t);
// Adds the logics' classes and "Path" to the "classes" list.
void addClasses();

}  // namespace logic_exports
