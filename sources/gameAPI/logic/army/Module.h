#pragma once
// One equipment module of a base: its type (the tower, unit, technology or hero slot it
// serves), tier, level, parts and running upgrade, with the attributes the "modules"
// document gives its group and tier. Also the fixed catalogue of module types, tiers and
// attributes and its mappings to the types of towers, units, technologies and heroes.
// Modules are owned by their inventory; a script handle to one is checked (LiveObject),
// because every reload of the inventory replaces them all.

#include <cstdint>

#include "core/live_object.h"

namespace game_logic::modules {
class Module;
class ModuleReward;
}  // namespace game_logic::modules

namespace gameAPI {

class Module : public LiveObject {
public:
    enum Type : int32_t {
        tTowerGatling = 0,
        tTowerRocketLauncher,
        tTowerMultiRocket,
        tTowerAntiAir,
        tTowerTesla,
        tTowerPlasma,
        tUnitMarine,
        tUnitGrenadier,
        tUnitRaider,
        tUnitLightRobot,
        tUnitRoboMine,
        tUnitHelicopter,
        tUnitBuggy,
        tUnitEmitter,
        tUnitBattlecruiser,
        tUnitHeavyRobot,
        tTechAirStrike,
        tTechKineticArmor,
        tTechEarthQuake,
        tTechFury,
        tTechEMPBlock,
        tTechNanoHeal,
        tTechTeleport,
        tTechEnergyShield,
        tTechDurtyBomb,
        tTechHacking,
        tHeroTank_attack,
        tHeroTank_health,
        tHeroTank_shield,
        tHeroKiller_attack,
        tHeroKiller_health,
        tHeroKiller_shield,
        tHeroHealer_attack,
        tHeroHealer_health,
        tHeroHealer_shield,
        numTypes  // no type
    };
    enum Tier : int32_t { tSimple = 0, tRare = 1, tLegendary = 2, numTiers = 3 };
    enum SubType : int32_t { tsAttack = 0, tsHealth = 1, tsShield = 2, tsNumSubTypes = 3 };
    enum PersonalBonusType : int32_t {
        pbtUnit = 0,
        pbtBuilding = 1,
        pbtAttackGroup = 2,
        pbtDefenceGroup = 3,
        numPersonalBonusTypes = 4
    };
    enum Attribute : int32_t {
        aDamage = 0,
        aHealth,
        aRange,
        aShield,
        aDuration,
        aShieldCapacity,
        aBonus,
        aCapacity,
        aPerfomance,
        aDamageDOT,
        aShieldDuration,
        aHealthBuildings,
        aDamageFury,
        numAttributes
    };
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
