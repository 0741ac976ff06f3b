// The level configuration of buildings: what a level costs, how long it takes, which
// headquarters level it needs, how many buildings a headquarters level allows, which
// types are bought for crystals or live only for a while, and each level's health.
#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

// Each type's level list, found by name once for as long as the documents stay the same.
struct LevelLists {
    uint64_t stamp = 0;
    plist::Element* lists[Building::numBuildingTypes] = {};
};
LevelLists gLevelLists;

plist::Elem typeLevels(int32_t type) {
    const uint64_t stamp = cfg::stamp();
    if (stamp == 0 || type < 0 || type >= Building::numBuildingTypes)
        return cfg::get(cfg::docBuildings).get(Building::getTypeName(type));
    if (gLevelLists.stamp != stamp) {
        memset(gLevelLists.lists, 0, sizeof(gLevelLists.lists));
        gLevelLists.stamp = stamp;
    }
    plist::Element*& list = gLevelLists.lists[type];
    // A missing list is looked up (and asserted) on every read.
    if (!list) list = cfg::get(cfg::docBuildings).get(Building::getTypeName(type)).element();
    return plist::Elem(list);
}

plist::Elem platformInfo(const BaseContext* base) {
    plist::Elem info = cfg::get(cfg::docSpaceStarBase).get("tile_build_info");
    const int32_t n = info.getNumElems();
    int32_t index = base ? base->getNumSpacePlatforms() : 0;
    if (index >= n) index = n - 1;
    return info.getAt(index < 0 ? 0 : index);
}

int32_t readMaxLevel(int32_t type, bool respectSpaceUnlock) {
    plist::Elem attr = typeLevels(type);
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return -1;
    const int32_t n = attr.getNumElems();
    if (!QUV_CHECK(attr.getNumElems() > 0)) return -1;
    if (respectSpaceUnlock)
        for (int32_t i = 0; i < n; ++i)
            if (attr.getAt(i).get("required_space_unlock").getBool(false)) return i - 1;
    return n - 1;
}

}  // namespace

Building::LevelListScope::LevelListScope() { cfg::beginLoad(); }

Building::LevelListScope::~LevelListScope() { cfg::endLoad(); }

plist::Elem Building::getLevelInfo(const BaseContext* base, int32_t type, int32_t level) {
    if (type == btSpacePlatform) {
        if (level != 0) QUV_ASSERT(!"You should not use level for space platform");
        QUV_ASSERT_AS(base != nullptr, "gStarBase != nullptr");
        return platformInfo(base);
    }
    plist::Elem attr = typeLevels(type).getAt(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

int32_t Building::getMaxLevel(int32_t type, bool respectSpaceUnlock) {
    if (type == btSpacePlatform) return 1;
    if (respectSpaceUnlock) return readMaxLevel(type, true);
    static LevelCache<numBuildingTypes, 1> maxLevels;
    return maxLevels.get(type, 0, [type](bool& clean) {
        plist::Elem attr = typeLevels(type);
        if (!attr.isContainer() || attr.getNumElems() <= 0) clean = false;
        return readMaxLevel(type, false);
    });
}

int32_t Building::getInfo_maxLevelWithLimits(int32_t type) {
    const int32_t maxLevel = getMaxLevel(type, false);
    plist::Elem limit = cfg::get(cfg::docBuildingLevelLimits).get(getTypeName(type));
    if (limit.isNull()) return maxLevel;
    const int32_t cap = limit.getInt(maxLevel);
    return cap < maxLevel ? cap : maxLevel;
}

bool Building::getInfo_hasLockForMaxLevel(int32_t type) {
    if (type == btSpacePlatform) return false;
    plist::Elem attr = typeLevels(type);
    for (int32_t i = 0; i < attr.getNumElems(); ++i)
        if (attr.getAt(i).get("required_space_unlock").getBool(false)) return true;
    return false;
}

int32_t Building::getInfo_hqMinLevel(int32_t type, int32_t level) {
    if (type == btSpacePlatform) return 1;
    return getLevelInfo(nullptr, type, level).get("hq_level").getInt(0);
}

int32_t Building::getInfo_health(int32_t type, int32_t level) {
    if (type == btSpacePlatform) {
        QUV_ASSERT(!"You should not request health for space platform!");
        return 1;
    }
    static LevelCache<numBuildingTypes> healths;
    return healths.get(type, level, [type, level](bool& clean) {
        plist::Elem info = getLevelInfo(nullptr, type, level);
        if (info.isNull()) clean = false;
        return cleanInt(info.get("health"), 0, clean);
    });
}

int32_t Building::getInfo_healthWithBonuses(const BaseContext* base, int32_t type, int32_t level) {
    const int32_t health = getInfo_health(type, level);
    if (getGroupByBuildingType(type) != bgTower || !QUV_CHECK_AS(base, "gStarBase != nullptr")) return health;
    return static_cast<int32_t>(health * base->getBuildsDefenseCoef());
}

int32_t Building::getInfo_upgradeCost(const BaseContext* base, int32_t type, int32_t level) {
    return getLevelInfo(base, type, level).get(type == btSpacePlatform ? "resource_count" : "cost").getInt(0);
}

int32_t Building::getInfo_upgradeCostResource(const BaseContext* base, int32_t type, int32_t level) {
    const char* name =
        getLevelInfo(base, type, level).get(type == btSpacePlatform ? "resource_type" : "cost_resource").getString("");
    if (!*name) return resources::numResourceTypes;
    return resources::getResourceTypeByName(name);
}

int32_t Building::getInfo_buildTime(const BaseContext* base, int32_t type, int32_t level) {
    return cfg::getDuration(
        getLevelInfo(base, type, level).get(type == btSpacePlatform ? "build_duration" : "build_time"));
}

int32_t Building::getInfo_cardsRequired(int32_t type, int32_t level) {
    if (type == btSpacePlatform) return 0;
    return getLevelInfo(nullptr, type, level).get("cards_required").getInt(0);
}

int32_t Building::getInfo_maxCount(int32_t type, int32_t headquartersLevel) {
    if (type == btSpacePlatform) {
        if (!QUV_CHECK(headquartersLevel > 0)) return 0;
        plist::Elem limits = cfg::get(cfg::docSpaceStarBase).get("tile_build_limit");
        int32_t index = headquartersLevel - 1;
        if (index >= limits.getNumElems()) index = limits.getNumElems() - 1;
        return limits.getAt(index).getInt(0);
    }
    if (isSpaceTowerType(type)) return getInfo_spaceTowersMaxCount(headquartersLevel);
    plist::Elem attr = cfg::get(cfg::docBuildingLimits).get(getTypeName(type)).getAt(headquartersLevel);
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return attr.getInt(0);
}

int32_t Building::getInfo_spaceTowersMaxCount(int32_t headquartersLevel) {
    plist::Elem attr = cfg::get(cfg::docBuildingLimits).get("space_sb_towers").getAt(headquartersLevel);
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return attr.getInt(0);
}

bool Building::getInfo_needCrystalsForBuild(int32_t type) {
    return !cfg::get(cfg::docBuildingsCrystals).get(getTypeName(type)).getAt(0).isNull();
}

int32_t Building::getInfo_getNumCrystalsForBuildNew(int32_t type, int32_t index) {
    plist::Elem attr = cfg::get(cfg::docBuildingsCrystals).get(getTypeName(type)).getAt(index);
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return -1;
    return attr.get("crystal_cost").getInt(-1);
}

int32_t Building::getInfo_getNumCrystalsForBuildNewWithDiscount(int32_t type, int32_t index) {
    plist::Elem discount = cfg::get(cfg::docBuildingsCrystals).get(getTypeName(type)).getAt(index).get(
        "crystal_discount_cost");
    if (!discount.isNull()) return discount.getInt(-1);
    return getInfo_getNumCrystalsForBuildNew(type, index);
}

bool Building::getInfo_needAntimatterForBuild(const BaseContext* base, int32_t type, int32_t level) {
    return getInfo_upgradeCostResource(base, type, level) == resources::rtAntimatter;
}

int32_t Building::getInfo_getNumAntimatterForBuild(const BaseContext* base, int32_t type, int32_t level) {
    const bool isAm = getInfo_needAntimatterForBuild(base, type, level);
    if (!QUV_CHECK(isAm)) return -1;
    return getInfo_upgradeCost(base, type, level);
}

bool Building::getInfo_isLimitedTime(int32_t type) {
    return !cfg::get(cfg::docBuildingsLimitedTime).get(getTypeName(type)).isNull();
}

int32_t Building::getInfo_getBuildingLimitedTime(int32_t type) {
    plist::Elem attr = cfg::get(cfg::docBuildingsLimitedTime).get(getTypeName(type));
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return cfg::getDuration(attr.get("active_time"));
}

bool Building::isLimitedTimeBuilding() const {
    if (!getInfo_isLimitedTime(getBuildingType())) return false;
    QUV_ASSERT(mLimitedTimeProcess != NULL);
    return true;
}

float Building::getRemainedLimitedTime() const {
    if (!QUV_CHECK(mLimitedTimeProcess)) return -1.0f;
    const Process* process = mLimitedTimeProcess;
    return process->getRemainedTime();
}

bool Building::isHqLevelEnoughForUpgrade() const {
    const int32_t type = getBuildingType();
    if (type == btHeadquarters || type == btSpaceHeadquarters) return true;
    const int32_t needed = type == btSpacePlatform ? 1 : getInfo_hqMinLevel(type, mLevel);
    return mStarBase && mStarBase->getHeadquartersLevel() >= needed;
}

int32_t Building::getMaxLevelWithCurrentHq() const {
    const int32_t type = getBuildingType();
    const int32_t maxLevel = getMaxLevel(type, false);
    if (type == btHeadquarters || type == btSpaceHeadquarters) return maxLevel;
    const int32_t hqLevel = mStarBase ? mStarBase->getHeadquartersLevel() : 0;
    for (int32_t m = maxLevel; m > mLevel; --m) {
        const int32_t needed =
            type == btSpacePlatform ? 1 : getLevelInfo(nullptr, type, m - 1).get("hq_level").getInt(0);
        if (needed != 0 && hqLevel >= needed) return m;
    }
    return mLevel;
}

int32_t Building::getMaxLevelForUI() const {
    return mStarBase ? mStarBase->getCosts().getBuildingMaxLevel(getBuildingType())
                     : getMaxLevel(getBuildingType(), false);
}

}  // namespace gameAPI
