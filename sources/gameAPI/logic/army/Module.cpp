#include "sources/gameAPI/logic/army/Module.h"

#include <cstdio>
#include <cstring>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "modules.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

constexpr const char* kModuleTypeNames[Module::numTypes] = {
    "gatling",       "rocket",         "multirocket",   "aa",            "tesla",        "plasma",
    "marine",        "grenadier",      "raider",        "light_robot",   "robotic_mines", "helicopter",
    "buggy",         "protoplasm_emitter", "battlecruiser", "heavy_robot", "rocket_strike", "kinetic_armor",
    "earthquake",    "fury",           "emp_strike",    "nano_heal",     "teleport",     "energy_shield",
    "durty_bomb",    "hacking",        "tank_attack",   "tank_health",   "tank_shield",  "killer_attack",
    "killer_health", "killer_shield",  "healer_attack", "healer_health", "healer_shield",
};
constexpr const char* kTierNames[Module::numTiers] = {"simple", "rare", "legendary"};
constexpr const char* kAttributeNames[Module::numAttributes] = {
    "attack",   "health",      "range",      "unit_shield",     "duration",         "shield_capacity", "personal_bonus",
    "capacity", "performance", "attack_dot", "shield_duration", "health_buildings", "attack_fury",
};

template <size_t N>
int32_t findName(const char* const (&names)[N], const char* name, const char* emptyText, const char* missingText) {
    if (!QUV_CHECK_AS(name && *name, emptyText)) return static_cast<int32_t>(N);
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int32_t>(i);
    QUV_ASSERT_AT(__FILE__, __LINE__, missingText);
    return static_cast<int32_t>(N);
}

plist::Elem upgradeEntry(uint32_t level, int32_t tier) {
    return cfg::get(cfg::docModules)
        .get("upgrade")
        .get("module_upgrade")
        .getAt(static_cast<int>(level))
        .get(Module::getTierName(tier));
}

int32_t levelToCount(uint32_t level) {
    return cfg::get(cfg::docModules)
        .get("upgrade")
        .get("module_level_to_count")
        .getAt(static_cast<int>(level))
        .getInt(0);
}

int64_t moduleUpgradeNow() { return serverOrLocalTime(); }

}  // namespace

void Module::reset(int32_t wireType, int32_t wireTier) {
    mType = wireType - 1;
    if (!QUV_CHECK_AS(mType >= 0 && mType < numTypes, "moduleType < numTypes")) {
        mType = numTypes;
    }
    mTier = wireTier - 1;
    if (!QUV_CHECK_AS(mTier >= 0 && mTier < numTiers, "moduleTier < numTiers")) {
        mTier = numTiers;
    }
    for (bool& flag : mAttributes) flag = false;
    loadAttributes();
}

bool Module::load(const game_logic::modules::Module* info) {
    if (!QUV_CHECK(info)) return false;
    reset(static_cast<int32_t>(info->type()), static_cast<int32_t>(info->tier()));
    mLevel = info->level();
    mActive = info->active();
    mPartsCount = static_cast<int32_t>(info->parts_count());
    mUpgradeEndTime = static_cast<int32_t>(info->upgrade_end_time());
    mUnseenCount = static_cast<int32_t>(info->not_seen_count());
    mUpgradeNotification = !info->upgrade_notification_shown();
    return true;
}

bool Module::loadFromReward(const game_logic::modules::ModuleReward* info) {
    if (!QUV_CHECK(info)) return false;
    reset(static_cast<int32_t>(info->type()), static_cast<int32_t>(info->tier()));
    mLevel = info->level();
    mActive = true;
    mUnseenCount = 0;
    mUpgradeNotification = false;
    return true;
}

// The attribute names of (type, tier) as bits; `clean` is cleared when a read asserted
// (or could have), so that only a quiet read is kept.
int32_t Module::readAttributes(int32_t type, int32_t tier, bool& clean) {
    if (plist::gCheckForConsistancy) clean = false;
    const char* group = nullptr;
    const char* branch = "attributes_by_group";
    if (getHeroTypeOfType(type) < kNoHeroType) {
        static constexpr const char* kHeroGroups[tsNumSubTypes] = {"heroes_attack", "heroes_health", "heroes_shield"};
        group = kHeroGroups[(type - tHeroTank_attack) % tsNumSubTypes];
    } else if (getUnitTypeOfType(type) < kNoUnitType) {
        group = "units";
    } else if (getBuildingTypeOfType(type) < kNoBuildingType) {
        group = "towers";
    } else {
        branch = "attributes_by_module";
        group = kModuleTypeNames[type];
    }
    plist::Elem list =
        cfg::get(cfg::docModules).get("module_attributes").get(branch).get(group).get(kTierNames[tier]);
    if (list.getType() != plist::tArray) return 0;
    int32_t bits = 0;
    for (int i = 0; i < list.getNumElems(); ++i) {
        plist::Elem item = list.getAt(i);
        const char* name = item.getType() == plist::tString ? item.getString("") : "";
        const int32_t attribute = getAttributeByName(name);
        if (attribute < numAttributes) bits |= 1 << attribute;
        else clean = false;
    }
    return bits;
}

void Module::loadAttributes() {
    if (mTier < 0 || mTier >= numTiers || mType < 0 || mType >= numTypes) return;
    // An inventory loads hundreds of modules of a few dozen kinds.
    static LevelCache<numTypes, numTiers> attributes;
    const int32_t type = mType, tier = mTier;
    const int32_t bits =
        attributes.get(type, tier, [type, tier](bool& clean) { return readAttributes(type, tier, clean); });
    for (int32_t a = 0; a < numAttributes; ++a)
        if (bits & (1 << a)) mAttributes[a] = true;
}

bool Module::markSeen() {
    if (mUnseenCount <= 0 && !mUpgradeNotification) return false;
    mUnseenCount = 0;
    mUpgradeNotification = false;
    return true;
}

int32_t Module::getAttributeValue(int32_t attribute, bool forHero) const {
    if (!QUV_CHECK_AS(attribute >= 0 && attribute < numAttributes, "attribute < numAttributes")) return 0;
    if (!mAttributes[attribute]) return 0;
    return getStatValue(forHero ? "module_stat_for_hero" : "module_stat", attribute, mTier,
                        static_cast<int32_t>(mLevel));
}

uint32_t Module::getMaxLevel() {
    const int n = cfg::get(cfg::docModules).get("upgrade").get("module_level_to_count").getNumElems();
    return n > 0 ? static_cast<uint32_t>(n - 1) : 0;
}

bool Module::startUpgrade() {
    // A level without a next entry has no upgrade: "needed parts" would read as negative.
    if (mLevel >= getMaxLevel() || isUpgrading()) return false;
    const int32_t need = levelToCount(mLevel + 1) - levelToCount(mLevel);
    if (need < 0 || mPartsCount < need) return false;
    const int32_t seconds = cfg::getDuration(upgradeEntry(mLevel, mTier).get("duration"));
    mUpgradeEndTime = static_cast<int32_t>(moduleUpgradeNow() + seconds);
    mPartsCount -= need;
    return true;
}

bool Module::finishUpgrade() {
    if (!isUpgrading()) return false;
    if (mLevel >= getMaxLevel()) {
        // An upgrade the server left running at the top level ends without a level.
        QUV_LOG_ERROR("module '%s' upgrade ends at its top level %u\n", getTypeName(mType), mLevel);
        mUpgradeEndTime = 0;
        return false;
    }
    mLevel += 1;
    mUpgradeEndTime = 0;
    if (mListener) mListener->onModuleUpgradeFinished(mType, mTier);
    return true;
}

int32_t Module::getUpgradeTime() const {
    if (!isUpgrading()) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(mUpgradeEndTime) - clock().getServerTimeCurrent());
}

int32_t Module::getSellResourceType() const {
    if (!QUV_CHECK_AS(mTier >= 0 && mTier < numTiers, "tier < numTiers")) return resources::numResourceTypes;
    plist::Elem value = cfg::get(cfg::docModules).get("module_sale_resource");
    CFG_CHECK_VALID(value, "valueElem.isValid()");
    const int32_t type = resources::getResourceTypeByName(value.getString(""));
    QUV_ASSERT_AS(type < resources::numResourceTypes, "resType < resources::ResourceType::numResourceTypes");
    return type;
}

int32_t Module::getPersonalBonusType() const {
    return mAttributes[aBonus] ? mPersonalBonusType : numPersonalBonusTypes;
}

int32_t Module::getPersonalBonusUnitType() const {
    return mAttributes[aBonus] ? mPersonalBonusUnitType : kNoUnitType;
}

int32_t Module::getPersonalBonusBuildingType() const {
    return mAttributes[aBonus] ? mPersonalBonusBuildingType : kNoBuildingType;
}

bool Module::isPersonalBonusForGroup(int32_t group) const {
    if (!QUV_CHECK_AS(group >= 0 && group < kNumObjectsGroups,
                      "(group >= 0) && (group < techs::ObjectsGroup::numObjectsGroups)"))
        return false;
    return mAttributes[aBonus] && mPersonalBonusGroups[group];
}

int32_t Module::getStatValue(const char* table, int32_t attribute, int32_t tier, int32_t level) {
    if (!QUV_CHECK_AS(attribute >= 0 && attribute < numAttributes, "attribute < Module::numAttributes")) return 0;
    if (!QUV_CHECK_AS(tier >= 0 && tier < numTiers, "tier < Module::numTiers")) return 0;
    if (!table || level < 0) return 0;
    plist::Elem stat = cfg::get(cfg::docModules).get(table).getAt(level);
    if (!CFG_CHECK_VALID(stat, "statElem.isValid()")) return 0;
    char key[64];
    std::snprintf(key, sizeof(key), "tier%d_%s", tier + 1, kAttributeNames[attribute]);
    plist::Elem value = stat.get(key);
    if (!CFG_CHECK_VALID(value, "valueElem.isValid()")) return 0;
    return value.getInt(0);
}

int32_t Module::getSalePrice(int32_t tier) {
    if (!QUV_CHECK_AS(tier >= 0 && tier < numTiers, "tier < numTiers")) return 0;
    plist::Elem value = upgradeEntry(0, tier).get("sell_cost_resource_amount");
    if (!CFG_CHECK_VALID(value, "valueElem.isValid()")) return 0;
    return value.getInt(0);
}

int32_t Module::getHQLevelForUpgrade(int32_t tier, int32_t, int32_t level) {
    if (!QUV_CHECK_AS(tier >= 0 && tier < numTiers, "tier < numTiers")) return 0;
    if (level <= 0) return 0;
    plist::Elem entry = upgradeEntry(static_cast<uint32_t>(level - 1), tier);
    return entry ? entry.get("hq_required").getInt(0) : 0;
}

const char* Module::getTypeName(int32_t type) {
    if (!QUV_CHECK_AS(type >= 0 && type < numTypes, "type < numTypes")) return "";
    return kModuleTypeNames[type];
}

int32_t Module::getTypeByName(const char* name) {
    return findName(kModuleTypeNames, name, "typeName && *typeName", "!\"Couldn't find type by name!\"");
}

const char* Module::getTierName(int32_t tier) {
    if (!QUV_CHECK_AS(tier >= 0 && tier < numTiers, "tier < numTiers")) return "";
    return kTierNames[tier];
}

int32_t Module::getTierByName(const char* name) {
    return findName(kTierNames, name, "tierName && *tierName", "!\"Couldn't find tier by name!\"");
}

const char* Module::getAttributeName(int32_t attribute) {
    return attribute >= 0 && attribute < numAttributes ? kAttributeNames[attribute] : "";
}

int32_t Module::getAttributeByName(const char* name) {
    return findName(kAttributeNames, name, "attributeName && *attributeName", "!\"Couldn't find atribute by name!\"");
}

int32_t Module::getTypeForUnit(int32_t unitType) {
    if (unitType >= 0 && unitType < kNoUnitType) return tUnitMarine + unitType;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown unit type!!\"");
    return numTypes;
}

int32_t Module::getTypeForBuilding(int32_t buildingType) {
    switch (buildingType) {
        case Building::btGattlingTower:
        case Building::btGattlingTower_am:
        case Building::btSpaceGattlingTower: return tTowerGatling;
        case Building::btRocketLauncher:
        case Building::btRocketLauncher_am:
        case Building::btSpaceRocketLauncher: return tTowerRocketLauncher;
        case Building::btMultiRocket:
        case Building::btMultiRocket_am:
        case Building::btSpaceMultiRocket: return tTowerMultiRocket;
        case Building::btAntiAircraftTower:
        case Building::btAntiAircraftTower_am:
        case Building::btSpaceAntiAircraftTower: return tTowerAntiAir;
        case Building::btTeslaTower:
        case Building::btTeslaTower_am:
        case Building::btSpaceTeslaTower: return tTowerTesla;
        case Building::btPlasmaTower:
        case Building::btPlasmaTower_am:
        case Building::btSpacePlasmaTower: return tTowerPlasma;
        default: QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown building type!!\""); return numTypes;
    }
}

int32_t Module::getTypeForTech(int32_t techType) {
    if (techType >= 0 && techType < kNoTechType) return tTechAirStrike + techType;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown tech type!!\"");
    return numTypes;
}

int32_t Module::getTypeForHero(int32_t heroType, int32_t subType) {
    if (!QUV_CHECK_AS(subType >= 0 && subType < tsNumSubTypes, "subType < SubType::tsNumSubTypes")) return numTypes;
    switch (heroType) {
        case 0: return tHeroTank_attack + subType;
        case 1: return tHeroKiller_attack + subType;
        case 2: return tHeroHealer_attack + subType;
        default: QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown hero type!!\""); return numTypes;
    }
}

int32_t Module::getUnitTypeOfType(int32_t type) {
    return type >= tUnitMarine && type <= tUnitHeavyRobot ? type - tUnitMarine : kNoUnitType;
}

int32_t Module::getBuildingTypeOfType(int32_t type) {
    return type >= tTowerGatling && type <= tTowerPlasma ? Building::btGattlingTower + type : kNoBuildingType;
}

int32_t Module::getTechTypeOfType(int32_t type) {
    return type >= tTechAirStrike && type <= tTechHacking ? type - tTechAirStrike : kNoTechType;
}

int32_t Module::getHeroTypeOfType(int32_t type) {
    if (type < tHeroTank_attack || type > tHeroHealer_shield) return kNoHeroType;
    return (type - tHeroTank_attack) / tsNumSubTypes;
}

}  // namespace gameAPI
