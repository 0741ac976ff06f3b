#pragma once
// One equipment module of a base: its type (the tower, unit, technology or hero slot it
// serves), tier, level, parts and running upgrade, with the attributes the "modules"
// document gives its group and tier. Also the fixed catalogue of module types, tiers and
// attributes and its mappings to the types of towers, units, technologies and heroes.
// Modules are owned by their inventory; a script handle to one is checked (LiveObject),
// because every reload of the inventory replaces them all.

#include <cstdint>

#include "core/enum_list.h"
#include "core/live_object.h"

namespace game_logic::modules {
class Module;
class ModuleReward;
}  // namespace game_logic::modules

namespace gameAPI {

class Module : public LiveObject {
public:
#define QUV_MODULE_TYPES(X)    \
    X(tTowerGatling, 0)        \
    X(tTowerRocketLauncher, 1) \
    X(tTowerMultiRocket, 2)    \
    X(tTowerAntiAir, 3)        \
    X(tTowerTesla, 4)          \
    X(tTowerPlasma, 5)         \
    X(tUnitMarine, 6)          \
    X(tUnitGrenadier, 7)       \
    X(tUnitRaider, 8)          \
    X(tUnitLightRobot, 9)      \
    X(tUnitRoboMine, 10)       \
    X(tUnitHelicopter, 11)     \
    X(tUnitBuggy, 12)          \
    X(tUnitEmitter, 13)        \
    X(tUnitBattlecruiser, 14)  \
    X(tUnitHeavyRobot, 15)     \
    X(tTechAirStrike, 16)      \
    X(tTechKineticArmor, 17)   \
    X(tTechEarthQuake, 18)     \
    X(tTechFury, 19)           \
    X(tTechEMPBlock, 20)       \
    X(tTechNanoHeal, 21)       \
    X(tTechTeleport, 22)       \
    X(tTechEnergyShield, 23)   \
    X(tTechDurtyBomb, 24)      \
    X(tTechHacking, 25)        \
    X(tHeroTank_attack, 26)    \
    X(tHeroTank_health, 27)    \
    X(tHeroTank_shield, 28)    \
    X(tHeroKiller_attack, 29)  \
    X(tHeroKiller_health, 30)  \
    X(tHeroKiller_shield, 31)  \
    X(tHeroHealer_attack, 32)  \
    X(tHeroHealer_health, 33)  \
    X(tHeroHealer_shield, 34)
    enum Type : int32_t {
        QUV_MODULE_TYPES(QUV_ENUMERATOR) numTypes,  // no type
    };
#define QUV_MODULE_TIERS(X) X(tSimple, 0) X(tRare, 1) X(tLegendary, 2)
    enum Tier : int32_t { QUV_MODULE_TIERS(QUV_ENUMERATOR) numTiers = 3 };
#define QUV_MODULE_SUB_TYPES(X) X(tsAttack, 0) X(tsHealth, 1) X(tsShield, 2)
    enum SubType : int32_t { QUV_MODULE_SUB_TYPES(QUV_ENUMERATOR) tsNumSubTypes = 3 };
#define QUV_PERSONAL_BONUS_TYPES(X) X(pbtUnit, 0) X(pbtBuilding, 1) X(pbtAttackGroup, 2) X(pbtDefenceGroup, 3)
    enum PersonalBonusType : int32_t { QUV_PERSONAL_BONUS_TYPES(QUV_ENUMERATOR) numPersonalBonusTypes = 4 };
#define QUV_MODULE_ATTRIBUTES(X) \
    X(aDamage, 0)                \
    X(aHealth, 1)                \
    X(aRange, 2)                 \
    X(aShield, 3)                \
    X(aDuration, 4)              \
    X(aShieldCapacity, 5)        \
    X(aBonus, 6)                 \
    X(aCapacity, 7)              \
    X(aPerfomance, 8)            \
    X(aDamageDOT, 9)             \
    X(aShieldDuration, 10)       \
    X(aHealthBuildings, 11)      \
    X(aDamageFury, 12)
    enum Attribute : int32_t { QUV_MODULE_ATTRIBUTES(QUV_ENUMERATOR) numAttributes };
    static constexpr int32_t kNumObjectsGroups = 10;  // techs::ObjectsGroup
    static constexpr int32_t kNoUnitType = 10;
    static constexpr int32_t kNoBuildingType = 57;
    static constexpr int32_t kNoTechType = 10;
    static constexpr int32_t kNoHeroType = 3;

    // Told when an upgrade of the module completes.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onModuleUpgradeFinished(int32_t type, int32_t tier) = 0;
    };

    // Server records: type and tier travel one higher than here.
    bool load(const game_logic::modules::Module* info);
    bool loadFromReward(const game_logic::modules::ModuleReward* info);
    void loadAttributes();

    int32_t getType() const { return mType; }
    int32_t getTier() const { return mTier; }
    uint32_t getLevel() const { return mLevel; }
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }
    int32_t getUnseenCount() const { return mUnseenCount; }
    int32_t countPlayerNotSeen() const { return mUnseenCount > 0 ? mUnseenCount : 0; }
    int32_t getPartsCount() const { return mPartsCount; }
    void setPartsCount(int32_t count) { mPartsCount = count; }
    int32_t getUpgradeTimestamp() const { return mUpgradeEndTime; }
    bool isUpgrading() const { return mUpgradeEndTime > 0; }
    bool isNeedUpgradeNotification() const { return mUpgradeNotification; }
    // Clears the unseen count and the upgrade notice; false when there was neither.
    bool markSeen();
    Listener* getListener() const { return mListener; }
    void setListener(Listener* listener) { mListener = listener; }
    bool hasAttribute(int32_t attribute) const {
        return attribute >= 0 && attribute < numAttributes && mAttributes[attribute];
    }

    int32_t getAttributeValue(int32_t attribute, bool forHero) const;
    // Takes the parts of the next level and sets the end time; false (nothing changed)
    // at the top level or without enough parts.
    bool startUpgrade();
    // The upgrade's end: level + 1, no end time, the listener told. False when none runs;
    // one at the top level ends without a level.
    bool finishUpgrade();
    bool canFinishUpgrade() const { return isUpgrading() && mLevel < getMaxLevel(); }
    // Seconds to the upgrade's end by the server clock; 0 when none runs.
    int32_t getUpgradeTime() const;
    int32_t getSellResourceType() const;
    int32_t getSellPrice() const { return getSalePrice(mTier); }
    int32_t getHeroTypeMatching() const { return getHeroTypeOfType(mType); }
    int32_t getPersonalBonusType() const;
    int32_t getPersonalBonusUnitType() const;
    int32_t getPersonalBonusBuildingType() const;
    bool isPersonalBonusForGroup(int32_t group) const;

    // Highest level the "modules" document gives parts for (its level-to-count table).
    static uint32_t getMaxLevel();
    static int32_t getStatValue(const char* table, int32_t attribute, int32_t tier, int32_t level);
    static int32_t getSalePrice(int32_t tier);
    static int32_t getHQLevelForUpgrade(int32_t tier, int32_t type, int32_t level);
    static const char* getTypeName(int32_t type);
    static int32_t getTypeByName(const char* name);
    static const char* getTierName(int32_t tier);
    static int32_t getTierByName(const char* name);
    static const char* getAttributeName(int32_t attribute);
    static int32_t getAttributeByName(const char* name);
    static int32_t getTypeForUnit(int32_t unitType);
    static int32_t getTypeForBuilding(int32_t buildingType);
    static int32_t getTypeForTech(int32_t techType);
    static int32_t getTypeForHero(int32_t heroType, int32_t subType);
    static int32_t getUnitTypeOfType(int32_t type);
    static int32_t getBuildingTypeOfType(int32_t type);
    static int32_t getTechTypeOfType(int32_t type);
    static int32_t getHeroTypeOfType(int32_t type);
    static bool isForUnit(int32_t type) { return getUnitTypeOfType(type) < kNoUnitType; }
    static bool isForBuilding(int32_t type) { return getBuildingTypeOfType(type) < kNoBuildingType; }
    static bool isForTech(int32_t type) { return getTechTypeOfType(type) < kNoTechType; }
    static bool isForHero(int32_t type) { return getHeroTypeOfType(type) < kNoHeroType; }

private:
    void reset(int32_t wireType, int32_t wireTier);
    static int32_t readAttributes(int32_t type, int32_t tier, bool& clean);

    int32_t mType = numTypes;
    bool mAttributes[numAttributes] = {};
    int32_t mTier = numTiers;
    uint32_t mLevel = 0;
    bool mActive = false;
    int32_t mUnseenCount = 0;
    int32_t mPartsCount = 0;
    int32_t mUpgradeEndTime = 0;
    bool mUpgradeNotification = false;
    Listener* mListener = nullptr;
    int32_t mPersonalBonusType = numPersonalBonusTypes;
    int32_t mPersonalBonusUnitType = kNoUnitType;
    int32_t mPersonalBonusBuildingType = kNoBuildingType;
    bool mPersonalBonusGroups[kNumObjectsGroups] = {};
};

}  // namespace gameAPI
