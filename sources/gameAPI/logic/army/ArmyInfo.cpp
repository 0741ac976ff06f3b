#include "sources/gameAPI/logic/army/ArmyInfo.h"

#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

int32_t maxLevelOf(plist::Elem levels, bool respectSpaceUnlock) {
    const int32_t n = levels.getNumElems();
    if (n <= 0) return -1;
    if (respectSpaceUnlock)
        for (int32_t i = 0; i < n; ++i)
            if (levels.getAt(i).get("required_space_unlock").getBool(false)) return i - 1;
    return n - 1;
}

int32_t resourceOf(plist::Elem entry, const char* key) {
    const char* name = entry.get(key).getString("");
    return *name ? resources::getResourceTypeByName(name) : resources::rtTitan;
}

plist::Elem heroEntry(int32_t heroType) { return cfg::get(cfg::docHeroes).get(heroes::getName(heroType)); }

}  // namespace

namespace units {

plist::Elem getLevelInfo(int32_t unitType, int32_t level) {
    if (!QUV_CHECK(unitType >= 0 && unitType < numUnitTypes)) return plist::Elem();
    return cfg::get(cfg::docUnits).get(getName(unitType)).getAt(level);
}

int32_t getMaxLevel(int32_t unitType, bool respectSpaceUnlock) {
    if (unitType < 0 || unitType >= numUnitTypes) return -1;
    return maxLevelOf(cfg::get(cfg::docUnits).get(getName(unitType)), respectSpaceUnlock);
}

int32_t getMaxLevelLimit(int32_t unitType) {
    const int32_t maxLevel = getMaxLevel(unitType, false);
    plist::Elem limit = cfg::get(cfg::docBuildingLevelLimits).get(getName(unitType));
    if (limit.isNull()) return maxLevel;
    const int32_t cap = limit.getInt(maxLevel);
    return cap < maxLevel ? cap : maxLevel;
}

int32_t getResearcherType(int32_t unitType, int32_t level) {
    const char* name = getLevelInfo(unitType, level).get("researcher").getString("");
    for (int32_t type = 0; *name && type < Building::numBuildingTypes; ++type)
        if (strcmp(Building::getTypeName(type), name) == 0) return type;
    return Building::numBuildingTypes;
}

int32_t getPlacesCount(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("places_count").getInt(0);
}
int32_t getProdCost(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("prod_cost").getInt(0);
}
int32_t getProdCostResource(int32_t unitType, int32_t level) {
    return resourceOf(getLevelInfo(unitType, level), "prod_cost_resource");
}
int32_t getResearcherLevel(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("researcher_level").getInt(0);
}
int32_t getResearchCostResource(int32_t unitType, int32_t level) {
    return resourceOf(getLevelInfo(unitType, level), "research_cost_resource");
}
int32_t getCardsRequired(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("cards_required").getInt(0);
}

int32_t getTypeByName(const char* name) {
    for (int32_t type = 0; name && type < numUnitTypes; ++type)
        if (strcmp(getName(type), name) == 0) return type;
    return numUnitTypes;
}

}  // namespace units

namespace techs {

plist::Elem getLevelInfo(int32_t techType, int32_t level) {
    if (!QUV_CHECK(techType >= 0 && techType < numTechTypes)) return plist::Elem();
    return cfg::get(cfg::docTechnologies).get(getName(techType)).getAt(level);
}

int32_t getMaxLevel(int32_t techType, bool respectSpaceUnlock) {
    if (techType < 0 || techType >= numTechTypes) return -1;
    return maxLevelOf(cfg::get(cfg::docTechnologies).get(getName(techType)), respectSpaceUnlock);
}

int32_t getPlacesCount(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("places_count").getInt(0);
}
int32_t getProdCost(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("prod_cost").getInt(0);
}
int32_t getProdCostResource(int32_t techType, int32_t level) {
    return resourceOf(getLevelInfo(techType, level), "prod_cost_resource");
}
int32_t getResearcherLevel(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("researcher_level").getInt(0);
}
int32_t getResearchCostResource(int32_t techType, int32_t level) {
    return resourceOf(getLevelInfo(techType, level), "research_cost_resource");
}
int32_t getCardsRequired(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("cards_required").getInt(0);
}

}  // namespace techs

namespace heroes {

int32_t getMaxGrade(int32_t heroType, bool respectSpaceUnlock) {
    plist::Elem grades = heroEntry(heroType).get("grades");
    const int32_t n = grades.getNumElems();
    if (respectSpaceUnlock)
        for (int32_t i = 0; i < n; ++i)
            if (grades.getAt(i).get("required_space_unlock").getBool(false)) return i;
    return n;
}

int32_t getMaxLevel(int32_t heroType, int32_t grade) {
    return heroEntry(heroType).get("grades").getAt(grade).get("max_level").getInt(0);
}

int32_t getLevelValue(int32_t heroType, int32_t level, const char* key) {
    return heroEntry(heroType).get("levels").getAt(level).get(key).getInt(0);
}

int32_t getGradeValue(int32_t heroType, int32_t grade, const char* key) {
    return heroEntry(heroType).get("grades").getAt(grade).get(key).getInt(0);
}

}  // namespace heroes

}  // namespace gameAPI
