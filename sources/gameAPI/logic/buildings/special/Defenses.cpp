#include "sources/gameAPI/logic/buildings/special/Defenses.h"

#include <bit>
#include <cstring>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/BuildingDocuments.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/OwnedProcess.h"
#include "space_tile.pb.h"

namespace gameAPI {

// ---- Space platform ----

bool SpacePlatform::load(const game_logic::builds::Build&) {
    QUV_ASSERT(!"You should not call this method!");
    return false;
}

void SpacePlatform::onLevelChanged() {
    mMaxHealth = 1.0;
    mHealth = 1.0;
}

SpacePlatform* SpacePlatform::createFromTile(const game_logic::space_tile::SpaceTile* tile, BaseContext* starBase) {
    if (!QUV_CHECK_AS(starBase && tile, "starBase && info")) return nullptr;
    SpacePlatform* platform = new SpacePlatform(static_cast<int32_t>(tile->uid()), starBase);
    starBase->addBuilding(platform);
    platform->place({static_cast<float>(tile->position().x()) + 2.0f, static_cast<float>(tile->position().y()) + 2.0f});
    platform->mLevel = 1;
    platform->onLevelChanged();
    if (tile->has_build_process()) {
        platform->mLevel = 0;
        UpgradeProcess* process = makeProcess<UpgradeProcess>(starBase, platform, ProcessStart::load);
        if (!process) {
            starBase->removeBuilding(platform);
            return nullptr;
        }
        process->loadData(tile->build_process().process());
        platform->mUpgradeProcess = process;
    }
    return platform;
}

// ---- Towers ----

namespace {

// "tier%d_%s" of the module level's entry; absent when the module lacks the statistic.
plist::Elem moduleStat(const char* table, const char* attribute, int32_t tier, int32_t level) {
    char key[64];
    snprintf(key, sizeof(key), "tier%d_%s", tier + 1, attribute);
    return cfg::get(cfg::docModules).get(table).getAt(level).get(key);
}

plist::Elem towerLevel(int32_t type, int32_t level) {
    plist::Elem attr = cfg::get(cfg::docTowers).get(Building::getTypeName(type)).getAt(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

}  // namespace

int32_t BaseTower::moduleTypeFor(int32_t type) {
    switch (Building::getBaseBuildingType(type)) {
        case Building::btGattlingTower:
        case Building::btSpaceGattlingTower: return 0;
        case Building::btRocketLauncher:
        case Building::btSpaceRocketLauncher: return 1;
        case Building::btMultiRocket:
        case Building::btSpaceMultiRocket: return 2;
        case Building::btAntiAircraftTower:
        case Building::btSpaceAntiAircraftTower: return 3;
        case Building::btTeslaTower:
        case Building::btSpaceTeslaTower: return 4;
        case Building::btPlasmaTower:
        case Building::btSpacePlasmaTower: return 5;
        default: return 35;
    }
}

int32_t BaseTower::modulePercent(const BaseContext& starBase, int32_t towerType, const char* attribute) {
    const int32_t moduleType = moduleTypeFor(towerType);
    if (moduleType >= 35) return 0;
    const Module* module = const_cast<BaseContext&>(starBase).getInventory().getActiveModuleByType(moduleType);
    if (!module || !module->hasAttribute(Module::getAttributeByName(attribute))) return 0;
    return moduleStat("module_stat", attribute, module->getTier(), static_cast<int32_t>(module->getLevel())).getInt(0);
}

void BaseTower::onLevelChanged() {
    Building::onLevelChanged();
    if (!mStarBase) return;
    const int32_t status = mStarBase->getAttackInfoPtr()->getStatus();
    if (status < AttackInfo::sInited || status > 6) return;
    double health = mMaxHealth * mStarBase->getCorporationInfo()->getBuildsDefenseCoef();
    health *= 1.0 + modulePercent(*mStarBase, getBuildingType(), "health") / 100.0;
    if (health - mMaxHealth >= 0.001 || mMaxHealth - health >= 0.001) {
        mMaxHealth = health;
        mHealth = static_cast<float>(health);
    }
}

int32_t BaseTower::getInfo_targetType(int32_t type, int32_t level) {
    return nameIndex(towerLevel(type, level).get("target").getString(""), {"ground", "air", "all"},
                     "!\"Unknown target type name!\"");
}

int32_t BaseTower::getInfo_damageType(int32_t type, int32_t level) {
    return nameIndex(towerLevel(type, level).get("damage").getString(""), {"unit", "splash"},
                     "!\"Unknown damage type name!\"");
}

int32_t BaseTower::getInfo_priorityTarget(int32_t type, int32_t level) {
    return nameIndex(towerLevel(type, level).get("priority").getString(""), {"closest", "favorite"},
                     "!\"Unknown priority target type name!\"");
}

int32_t BaseTower::getInfo_favoriteUnit(int32_t type, int32_t level) {
    const char* name = towerLevel(type, level).get("favorite_unit").getString("");
    if (strcmp(name, "none") == 0) return units::numUnitTypes;
    for (int32_t unit = 0; unit < units::numUnitTypes; ++unit)
        if (strcmp(units::getName(unit), name) == 0) return unit;
    QUV_ASSERT(!"Unknown unit type name!");
    return units::numUnitTypes;
}

float BaseTower::getInfo_splashSize(int32_t type, int32_t level) {
    return towerLevel(type, level).get("splash_size").getFloat(0.0f);
}
float BaseTower::getInfo_maxDist(int32_t type, int32_t level) {
    return towerLevel(type, level).get("max_dist").getFloat(0.0f);
}
float BaseTower::getInfo_minDist(int32_t type, int32_t level) {
    return towerLevel(type, level).get("min_dist").getFloat(0.0f);
}
float BaseTower::getInfo_shotSpeed(int32_t type, int32_t level) {
    return towerLevel(type, level).get("speed").getFloat(0.0f);
}
int32_t BaseTower::getInfo_DPS(int32_t type, int32_t level) {
    static LevelCache<numBuildingTypes> rates;
    return rates.get(type, level, [type, level](bool& clean) {
        plist::Elem attr = towerLevel(type, level);
        if (attr.isNull()) clean = false;
        return cleanInt(attr.get("dps"), 0, clean);
    });
}

// ---- Totems ----

plist::Elem BaseTotem::getLevelInfo(int32_t type, int32_t level) {
    const char* name = "";
    if (type >= numBuildingTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "type < numBuildingTypes");
    else name = getTypeName(type);
    plist::Elem levels = cfg::get(cfg::docDailyRewards).get("buildings").get(name);
    const int32_t n = levels.getNumElems();
    plist::Elem attr = levels.getAt(level < n ? level : n - 1);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

int32_t BaseTotem::getInfo_targetType(int32_t type, int32_t level) {
    return nameIndex(getLevelInfo(type, level).get("building_group").getString(""),
                     {"none", "resource", "tower", "wall", "totem", "platform", "tile"},
                     "!\"Unknown building group name!\"");
}

int32_t BaseTotem::getInfo_targetProperty(int32_t type, int32_t level) {
    if (strcmp(getLevelInfo(type, level).get("property").getString(""), "dps") == 0) return tpDPS;
    QUV_ASSERT(!"Unknown building type name!");
    return tpNumProperties;
}

float BaseTotem::getInfo_actionRadius(int32_t type, int32_t level) {
    // Kept as the float's bits: every power pass reads it for every amplifier.
    static LevelCache<numBuildingTypes> radii;
    return std::bit_cast<float>(radii.get(type, level, [type, level](bool& clean) {
        plist::Elem attr = getLevelInfo(type, level);
        plist::Elem radius = attr.get("radius");
        const int kind = radius.getType();
        // Absent, it reads as 0 without a word, unless every missing key asserts.
        if (radius.isNull() ? attr.isNull() || plist::gCheckForConsistancy
                            : kind != plist::tInt && kind != plist::tFloat)
            clean = false;
        return std::bit_cast<int32_t>(radius.getFloat(0.0f));
    }));
}

int32_t BaseTotem::getInfo_actionValue(int32_t type, int32_t level) {
    return static_cast<int32_t>(getLevelInfo(type, level).get("value").getFloat(0.0f));
}

}  // namespace gameAPI
