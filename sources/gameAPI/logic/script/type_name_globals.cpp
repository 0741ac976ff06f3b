// The global functions that name unit, hero, technology and building types and the
// reference missions. They need no star base; the checks of their types are the model's.

#include "sources/gameAPI/logic/army/ArmyTypeNames.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/progress/SinglePlayerMissions.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support {

void addTypeNameGlobals() {
    using gameAPI::SinglePlayer;
    using gameAPI::Tutorial;
    lua::addFunction<"getProtoUnitTypeByUnitType", &gameAPI::units::getProtoType>();
    lua::addFunction<"getUnitTypeName", &gameAPI::units::getTypeNameChecked>();
    lua::addFunction<"getUnitTypeByName", &gameAPI::units::getTypeByNameChecked>();
    lua::addFunction<"getHeroTypeName", &gameAPI::heroes::getTypeNameChecked>();
    lua::addFunction<"getHeroTypeByName", &gameAPI::heroes::getTypeByNameChecked>();
    lua::addFunction<"getInfo_getReferenceNumMissions", &SinglePlayer::getInfo_getReferenceNumMissions>();
    lua::addFunction<"getInfo_getReferenceMissionName", &SinglePlayer::getInfo_getReferenceMissionName>();
    lua::addFunction<"getInfo_getReferenceNumTutorialMissions", &Tutorial::getInfo_getReferenceNumMissions>();
    lua::addFunction<"getInfo_getReferenceTutorialMissionName", &Tutorial::getInfo_getReferenceMissionName>();
    lua::addFunction<"getTechTypeName", &gameAPI::techs::getTypeNameChecked>();
    lua::addFunction<"getProtoBuildingTypeByBuildingType", &gameAPI::Building::getProtoBuildingTypeByBuildingType>();
    // The hero pad's global comes after them, as its class's file is read after these.
    lua::addFunction<"heroPad_getdetectionRadius", &gameAPI::HeroPad::getInfo_detectionRadius>();
}

}  // namespace lua_support
