#include "sources/gameAPI/logic/army/ArmyInfo.h"

#include <cstring>
#include <initializer_list>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

// The type's list of levels; a type out of range is asserted and has none.
plist::Elem levelsOf(cfg::Document doc, int32_t type, int32_t numTypes, const char* outOfRange, const char* name) {
    if (!QUV_CHECK_AS(type >= 0 && type < numTypes, outOfRange)) return plist::Elem();
    return cfg::get(doc).get(name);
}

plist::Elem levelOf(plist::Elem levels, int32_t level) {
    plist::Elem attr = levels.isNull() ? plist::Elem() : levels.getAt(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

int32_t maxLevelOf(plist::Elem levels, bool stopAtSpaceUnlock) {
    CFG_CHECK_VALID(levels, "attr.isValid()");
    const int32_t n = levels.isContainer() ? levels.getNumElems() : 0;
    if (!QUV_CHECK_AS(n > 0, "attr.getNumElems() > 0")) return -1;
    if (stopAtSpaceUnlock)
        for (int32_t i = 0; i < n; ++i) {
            plist::Elem flag = levels.getAt(i).get("required_space_unlock");
            if (flag.getType() == plist::tBool && flag.getBool(false)) return i - 1;
        }
    return n - 1;
}

// A missing or empty name gives the resource lookup's own sentinel and assertion.
int32_t resourceOf(plist::Elem entry, const char* key) {
    return resources::getResourceTypeByName(entry.get(key).getString(""));
}

float durationOf(plist::Elem entry, const char* key) { return static_cast<float>(cfg::getDuration(entry.get(key))); }

}  // namespace

namespace units {

namespace {
plist::Elem levels(int32_t unitType) {
    return levelsOf(cfg::docUnits, unitType, numUnitTypes, "unitType < numUnitTypes", getName(unitType));
}
}  // namespace

plist::Elem getLevelInfo(int32_t unitType, int32_t level) { return levelOf(levels(unitType), level); }

int32_t getMaxLevel(int32_t unitType, bool stopAtSpaceUnlock) {
    return maxLevelOf(levels(unitType), stopAtSpaceUnlock);
}

int32_t getMaxLevelLimit(int32_t unitType) {
    const int32_t maxLevel = getMaxLevel(unitType, false);
    plist::Elem limit = cfg::get(cfg::docBuildingLevelLimits).get("units").get(getName(unitType));
    if (limit.isNull()) return maxLevel;
    const int32_t cap = limit.getInt(maxLevel);
    if (!QUV_CHECK_AS(cap <= maxLevel, "levelLimit <= maxLevel")) return maxLevel;
    return cap;
}

float getProdTime(int32_t unitType, int32_t level) { return durationOf(getLevelInfo(unitType, level), "prod_time"); }
int32_t getProdCostResource(int32_t unitType, int32_t level) {
    return resourceOf(getLevelInfo(unitType, level), "prod_cost_resource");
}
int32_t getProdCost(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("prod_cost").getInt(0);
}
int32_t getHealth(int32_t unitType, int32_t level) { return getLevelInfo(unitType, level).get("health").getInt(0); }

int32_t getTargetType(int32_t unitType, int32_t level) {
    return nameIndex(getLevelInfo(unitType, level).get("target").getString(""), {"ground", "air", "all"},
                     "!\"Unknown target type name!\"");
}

int32_t getPriorityTargetType(int32_t unitType, int32_t level) {
    return nameIndex(getLevelInfo(unitType, level).get("priority").getString(""), {"closest", "favorite"},
                     "!\"Unknown priority target type name!\"");
}

int32_t getPlacesCount(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("places_count").getInt(0);
}
bool getShootOverWall(int32_t unitType, int32_t level) {
    return getLevelInfo(unitType, level).get("shoot_over_wall").getBool(false);
}

namespace {
float floatOf(int32_t unitType, int32_t level, const char* key, float fallback = 0.0f) {
    return getLevelInfo(unitType, level).get(key).getFloat(fallback);
}
}  // namespace

float getSpeed(int32_t unitType, int32_t level) { return floatOf(unitType, level, "speed"); }
float getRange(int32_t unitType, int32_t level) { return floatOf(unitType, level, "range"); }
int32_t getDPS(int32_t unitType, int32_t level) { return getLevelInfo(unitType, level).get("dps").getInt(0); }
float getAttackSpeed(int32_t unitType, int32_t level) { return floatOf(unitType, level, "attack_speed"); }
float getSplashSize(int32_t unitType, int32_t level) { return floatOf(unitType, level, "splash_size"); }
float getFavoriteTargetDamageCoef(int32_t unitType, int32_t level) {
    return floatOf(unitType, level, "favorite_damage_coef", 1.0f);
}

int32_t getFavoriteTarget(int32_t unitType, int32_t level) {
    const char* name = getLevelInfo(unitType, level).get("favorite_target").getString("");
    if (!*name) return Building::numBuildingGroups;
    return nameIndex(name, {"none", "resource", "tower", "wall", "totem", "platform", "tile"},
                     "!\"Unknown building group name!\"");
}

int32_t getResearcherType(int32_t unitType, int32_t level) {
    const char* name = getLevelInfo(unitType, level).get("researcher").getString("");
    return Building::getTypeByName(*name ? name : "academy");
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

int32_t getTypeByName(const char* name) { return typeOfName(name, getName, numUnitTypes); }

}  // namespace units

namespace techs {

namespace {
plist::Elem levels(int32_t techType) {
    return levelsOf(cfg::docTechnologies, techType, numTechTypes, "techType < numTechTypes", getName(techType));
}
float floatOf(int32_t techType, int32_t level, const char* key) {
    return getLevelInfo(techType, level).get(key).getFloat(0.0f);
}
}  // namespace

plist::Elem getLevelInfo(int32_t techType, int32_t level) { return levelOf(levels(techType), level); }

int32_t getMaxLevel(int32_t techType, bool stopAtSpaceUnlock) {
    return maxLevelOf(levels(techType), stopAtSpaceUnlock);
}

float getProdTime(int32_t techType, int32_t level) { return durationOf(getLevelInfo(techType, level), "prod_time"); }
int32_t getProdCostResource(int32_t techType, int32_t level) {
    return resourceOf(getLevelInfo(techType, level), "prod_cost_resource");
}
int32_t getProdCost(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("prod_cost").getInt(0);
}
int32_t getPlacesCount(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("places_count").getInt(0);
}
int32_t getWorkTime(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("work_time").getInt(0);
}
int32_t getListOrder(int32_t techType) {
    static constexpr int32_t kOrder[numTechTypes] = {0, 1, 3, 4, 7, 2, 5, 6, 8, 9};
    return techType >= 0 && techType < numTechTypes ? kOrder[techType] : numTechTypes;
}
float getDamage(int32_t techType, int32_t level) { return floatOf(techType, level, "damage"); }
float getDps(int32_t techType, int32_t level) { return floatOf(techType, level, "dps"); }
float getHps(int32_t techType, int32_t level) { return floatOf(techType, level, "hps"); }
float getShield(int32_t techType, int32_t level) { return floatOf(techType, level, "shield"); }
float getRadius(int32_t techType, int32_t level) { return floatOf(techType, level, "radius"); }
float getDuration(int32_t techType, int32_t level) { return floatOf(techType, level, "duration"); }
float getPerfomance(int32_t techType, int32_t level) { return floatOf(techType, level, "perfomance"); }
int32_t getCapacity(int32_t techType, int32_t level) { return getLevelInfo(techType, level).get("capacity").getInt(0); }

int32_t getTargetType(int32_t techType, int32_t level) {
    return nameIndex(getLevelInfo(techType, level).get("favorite_target").getString(""), {"all", "building", "unit"},
                     "!\"Unknown tech target type name!\"");
}

int32_t getResearcherType(int32_t, int32_t) { return Building::btTechCenter; }

int32_t getResearcherLevel(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("researcher_level").getInt(0);
}
float getResearchTime(int32_t techType, int32_t level) {
    return durationOf(getLevelInfo(techType, level), "research_time");
}
int32_t getResearchCostResource(int32_t techType, int32_t level) {
    return resourceOf(getLevelInfo(techType, level), "research_cost_resource");
}
int32_t getResearchCost(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("research_cost").getInt(0);
}
int32_t getCardsRequired(int32_t techType, int32_t level) {
    return getLevelInfo(techType, level).get("cards_required").getInt(0);
}

}  // namespace techs

namespace heroes {

int32_t getMaxGrade(int32_t heroType, bool respectSpaceUnlock) {
    return Hero::getMaxGrade(heroType, respectSpaceUnlock);
}
int32_t getMaxLevel(int32_t heroType, int32_t grade) { return Hero::getMaxLevel(heroType, grade); }
int32_t getLevelValue(int32_t heroType, int32_t level, const char* key) {
    return Hero::getLevelParams(heroType, level).get(key).getInt(0);
}
int32_t getGradeValue(int32_t heroType, int32_t grade, const char* key) {
    return Hero::getGradeInfo(heroType, grade).get(key).getInt(0);
}

}  // namespace heroes

}  // namespace gameAPI
