// The global functions that name unit, hero, technology and building types and the
// reference missions. They need no star base.

#include <cstdio>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

constexpr int32_t kReferenceMissions = 50;

int32_t getProtoUnitTypeByUnitType(int32_t unitType) {
    if (unitType < 0 || unitType >= gameAPI::units::numUnitTypes)
        QUV_ASSERT_AT(__FILE__, __LINE__, "unitType < numUnitTypes");
    return unitType + 1;
}

const char* getUnitTypeName(int32_t unitType) {
    if (unitType < 0 || unitType >= gameAPI::units::numUnitTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "unitType < numUnitTypes");
        return "";
    }
    return gameAPI::units::getName(unitType);
}

// Names compared in type order; a missing or unknown name gives the count.
int32_t getUnitTypeByName(const char* name) {
    const int32_t type = gameAPI::typeOfName(name, gameAPI::units::getName, gameAPI::units::numUnitTypes);
    if (type == gameAPI::units::numUnitTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown unit type name!\"");
    return type;
}

const char* getHeroTypeName(int32_t heroType) {
    if (heroType < 0 || heroType >= gameAPI::heroes::numHeroTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "type < numTypes");
        return "";
    }
    return gameAPI::heroes::getName(heroType);
}

int32_t getHeroTypeByName(const char* name) {
    const int32_t type = gameAPI::typeOfName(name, gameAPI::heroes::getName, gameAPI::heroes::numHeroTypes);
    if (type == gameAPI::heroes::numHeroTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown hero type name!\"");
    return type;
}

int32_t getInfo_getReferenceNumMissions() { return kReferenceMissions; }

// "singleplayer01" to "singleplayer50"; the script gets a copy of the text.
const char* getInfo_getReferenceMissionName(int32_t index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kReferenceMissions)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < getInfo_getReferenceNumMissions()");
        return "";
    }
    static char name[32];
    std::snprintf(name, sizeof(name), "singleplayer%02d", index + 1);
    return name;
}

int32_t getInfo_getReferenceNumTutorialMissions() { return gameAPI::Tutorial::getInfo_getReferenceNumMissions(); }

const char* getInfo_getReferenceTutorialMissionName(int32_t index) {
    return gameAPI::Tutorial::getInfo_getReferenceMissionName(index);
}

const char* getTechTypeName(int32_t techType) {
    if (techType < 0 || techType >= gameAPI::techs::numTechTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "techType < numTechTypes");
        return "";
    }
    return gameAPI::techs::getName(techType);
}

// Types 0 to 36 are one less than their protocol numbers, 38 to 56 equal to them; the
// space platform has none. Other types are asserted and given back as they are.
int32_t getProtoBuildingTypeByBuildingType(int32_t buildingType) {
    if (buildingType < 0 || buildingType >= gameAPI::Building::numBuildingTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "buildingType < numBuildingTypes");
        return buildingType;
    }
    return gameAPI::Building::getProtoBuildingTypeByBuildingType(buildingType);
}

}  // namespace

namespace lua_support {

void addTypeNameGlobals() {
    lua::addFunction<"getProtoUnitTypeByUnitType", getProtoUnitTypeByUnitType>();
    lua::addFunction<"getUnitTypeName", getUnitTypeName>();
    lua::addFunction<"getUnitTypeByName", getUnitTypeByName>();
    lua::addFunction<"getHeroTypeName", getHeroTypeName>();
    lua::addFunction<"getHeroTypeByName", getHeroTypeByName>();
    lua::addFunction<"getInfo_getReferenceNumMissions", getInfo_getReferenceNumMissions>();
    lua::addFunction<"getInfo_getReferenceMissionName", getInfo_getReferenceMissionName>();
    lua::addFunction<"getInfo_getReferenceNumTutorialMissions", getInfo_getReferenceNumTutorialMissions>();
    lua::addFunction<"getInfo_getReferenceTutorialMissionName", getInfo_getReferenceTutorialMissionName>();
    lua::addFunction<"getTechTypeName", getTechTypeName>();
    lua::addFunction<"getProtoBuildingTypeByBuildingType", getProtoBuildingTypeByBuildingType>();
    // The hero pad's global comes after them, as its class's file is read after these.
    lua::addFunction<"heroPad_getdetectionRadius", heroPadDetectionRadius>();
}

}  // namespace lua_support
