#pragma once
// The common base of every building of a star base: position, level, health and its
// upgrade and lifetime processes; the type table with its names, groups, footprints and
// wire numbers; the level configuration; construction and upgrades. The kinds derive
// from it; the factory that makes them (buildings/kinds) stands above them.

#include <cstddef>
#include <cstdint>

#include "core/enum_list.h"
#include "core/live_object.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/BaseObject.h"

namespace game_logic::builds {
class Build;
}

namespace gameAPI {

class BaseStorage;
class LimitedTimeProcess;
class Process;
class UnitProducer;
class UpgradeProcess;

// Held by scripts through checked handles (LiveObject): a building the base removed is
// refused, never read.
class Building : public BaseObjectUID, public LiveObject {
public:
#define QUV_BUILDING_TYPES(X)         \
    X(btHeadquarters, 0)              \
    X(btDronPod, 1)                   \
    X(btTitanMine, 2)                 \
    X(btEnergyGenerator, 3)           \
    X(btAtomicCavalry, 4)             \
    X(btTitanStorage, 5)              \
    X(btEnergyStorage, 6)             \
    X(btShellSquadron, 7)             \
    X(btCommandCenter, 8)             \
    X(btStarPort, 9)                  \
    X(btAcademy, 10)                  \
    X(btMachineShop, 11)              \
    X(btHeavyVehicleFactory, 12)      \
    X(btScienceFacility, 13)          \
    X(btExperimentalLab, 14)          \
    X(btCorporateHQ, 15)              \
    X(btGattlingTower, 16)            \
    X(btRocketLauncher, 17)           \
    X(btMultiRocket, 18)              \
    X(btAntiAircraftTower, 19)        \
    X(btTeslaTower, 20)               \
    X(btPlasmaTower, 21)              \
    X(btWall, 22)                     \
    X(btTechForceZeta, 23)            \
    X(btTitanMine_am, 24)             \
    X(btEnergyGenerator_am, 25)       \
    X(btGattlingTower_am, 26)         \
    X(btRocketLauncher_am, 27)        \
    X(btMultiRocket_am, 28)           \
    X(btAntiAircraftTower_am, 29)     \
    X(btTeslaTower_am, 30)            \
    X(btPlasmaTower_am, 31)           \
    X(btAmplifyingTower, 32)          \
    X(btHelicopterPlatform, 33)       \
    X(btTechCenter, 34)               \
    X(btHeroPad, 35)                  \
    X(btSpaceShuttle, 36)             \
    X(btSpacePlatform, 37)            \
    X(btGenerator_TT_am, 38)          \
    X(btGenerator_TE_am, 39)          \
    X(btAntimatterStorage, 40)        \
    X(btSpaceAcademy, 41)             \
    X(btSpaceAntiAircraftTower, 42)   \
    X(btSpaceCommandCenter, 43)       \
    X(btSpaceDronPod, 44)             \
    X(btSpaceGattlingTower, 45)       \
    X(btSpaceHeadquarters, 46)        \
    X(btSpaceHeavyVehicleFactory, 47) \
    X(btSpaceMachineShop, 48)         \
    X(btSpaceMultiRocket, 49)         \
    X(btSpacePlasmaTower, 50)         \
    X(btSpaceRocketLauncher, 51)      \
    X(btSpaceTechCenter, 52)          \
    X(btSpaceTeslaTower, 53)          \
    X(btSpaceWall, 54)                \
    X(btSpaceHeroPad, 55)             \
    X(btSpaceAmplifyingTower, 56)
    enum Type : int32_t {
        QUV_BUILDING_TYPES(QUV_ENUMERATOR) numBuildingTypes,  // 57, also no type
    };

#define QUV_BUILDING_GROUPS(X) \
    X(bgNone, 0)               \
    X(bgResource, 1)           \
    X(bgTower, 2)              \
    X(bgWall, 3)               \
    X(bgTotem, 4)              \
    X(bgPlatform, 5)           \
    X(bgSpacePlatform, 6)
    enum Group : int32_t { QUV_BUILDING_GROUPS(QUV_ENUMERATOR) numBuildingGroups };

    // Actions of buildNew.
    enum BuildAction : int32_t { baAddBuilding = 0, baAddBuildingWithDiscount = 1 };

    ~Building() override;

    // Buildings take their memory from the model's own free lists (main thread).
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // Slots in the order of the system's virtual table.
    int32_t getObjectType() const override { return otBuilding; }
    bool hasDrone() const override;
    int32_t droneUID() const override;
    virtual bool load(const game_logic::builds::Build& info);
    virtual int32_t getBuildingType() const = 0;
    virtual int32_t getBuildingGroup() const { return bgNone; }
    virtual bool isExcludedFromDestruction() const { return false; }
    virtual void onLevelChanged();
    virtual void applyHealthFactor(float factor);
    virtual void prepareLoot() {}
    virtual bool makeDamage(double damage);
    virtual bool onDelete();
    bool onUpgradeComplete(UpgradeProcess* process) override;
    bool onLimitedTimeExpired(LimitedTimeProcess* process) override;
    virtual bool removeSelf();
    int32_t processDuration(int32_t type, BaseContext* starBase) const override;
    bool processesInSpace() const override { return mIsSpace; }
    virtual bool setPosition(const vec2& position);
    virtual bool dev_setPosition(const vec2& position);
    virtual bool startUpgrade(bool withDiscount);
    // The storage face of storages, mines and headquarters; null for the rest.
    virtual BaseStorage* asStorage() { return nullptr; }
    // The unit production of the star port and the space shuttle; null for the rest.
    virtual UnitProducer* getUnitProducer() const { return nullptr; }
    // The researched level of a unit or technology type in the research buildings; 0 for
    // the rest.
    virtual int32_t getLevelOf(int32_t /*type*/) const { return 0; }

    bool isSpace() const { return mIsSpace; }
    const vec2& getPosition() const { return mPosition; }
    // Placement without an action (loading, layouts).
    void place(const vec2& position) { mPosition = position; }
    int32_t getLevel() const { return mLevel; }
    double getHealth() const { return mHealth; }
    double getMaxHealth() const { return mMaxHealth; }
    void setHealth(float health) { mHealth = health; }
    void setMaxHealth(int32_t maxHealth) { mMaxHealth = maxHealth; }
    bool isDestroyed() const { return mIsDestroyed; }
    void setDestroyed(bool destroyed) { mIsDestroyed = destroyed; }
    // Whether the base's list of its type holds it (BaseContext::addBuilding, removeBuilding).
    bool isListed() const { return mListed; }
    void setListed(bool listed) { mListed = listed; }
    int32_t getLastDamagePercent() const { return mLastDamagePercent; }
    bool setLevel(int32_t level);
    int32_t getHealthPercent() const;
    bool setHealthPercent(int32_t percent);
    UpgradeProcess* getUpgradeProcess() const { return mUpgradeProcess; }
    LimitedTimeProcess* getLimitedTimeProcess() const { return mLimitedTimeProcess; }
    bool isUpgrading() const;

    // Level configuration of the building's own type.
    bool isLimitedTimeBuilding() const;
    float getRemainedLimitedTime() const;
    int32_t getTotalLimitedTime() const { return getInfo_getBuildingLimitedTime(getBuildingType()); }
    bool isHqLevelEnoughForUpgrade() const;
    int32_t getMaxLevelWithCurrentHq() const;
    int32_t getMaxLevelForUI() const;

    // Construction and upgrade. A player's new building: whether one of `type` may stand
    // at `position` (each refusal asserted), then, made by the factory, its first level or
    // its placement; null when it could not stand (and it has left the base).
    static bool mayBuildNew(int32_t type, BaseContext* starBase, const vec2& position, int32_t action);
    Building* setUpNew(const vec2& position, int32_t action);
    bool isUpgradePossible(bool instantly, bool withDiscount) const;
    bool canUpgradeInstantly() const { return isUpgradePossible(true, false); }
    bool canUpgrade(bool countExpiredDrones, bool withDiscount) const;
    bool cancelUpgrade();
    bool finishUpgrade();
    bool canFinishUpgrade() const;
    int32_t getNumCrystalsForFinishUpgrade() const;
    bool forceUpgrade(uint32_t seconds);
    int32_t getNumCrystalsForUpgradeInstantly() const;
    bool upgradeInstantly(bool notifyScript);
    float getUpgradeTime() const;
    float getUpgradeRemainedTime() const;
    bool dev_setLevel(int32_t level);
    bool dev_finishUpgrade();
    // Finishes a process of this building and pays its crystal price.
    bool finishProcessForCrystals(Process* process);

    // The type table.
    static const char* getTypeName(int32_t type);
    static int32_t getTypeByName(const char* name);
    static int32_t getGroupByBuildingType(int32_t type);
    static int32_t getInfo_sizeOnMap(int32_t type);
    static int32_t getProtoBuildingTypeByBuildingType(int32_t type);
    // Wire number p to type: p - 1 below 38, p from 38 on; numBuildingTypes when unknown.
    static int32_t getBuildingTypeByProtoType(int32_t protoType);
    static int32_t getBaseBuildingType(int32_t type);
    static bool isSpaceType(int32_t type);
    static bool isSpaceTowerType(int32_t type);

    // Level configuration, its values kept while the documents stay the same. A scope
    // marks a base's load, during which they cannot change (cfg::beginLoad).
    struct LevelListScope {
        LevelListScope();
        ~LevelListScope();
    };
    // The readers taking a base give the space platform the entry of the base's next
    // platform (that base is asserted); for other types the base is not read.
    static plist::Elem getLevelInfo(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getMaxLevel(int32_t type, bool respectSpaceUnlock);
    static int32_t getInfo_maxLevelWithLimits(int32_t type);
    static bool getInfo_hasLockForMaxLevel(int32_t type);
    static int32_t getInfo_hqMinLevel(int32_t type, int32_t level);
    static int32_t getInfo_health(int32_t type, int32_t level);
    // Towers get the corporation's building defence bonus of the base (none, asserted,
    // without one).
    static int32_t getInfo_healthWithBonuses(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getInfo_upgradeCost(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getInfo_upgradeCostResource(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getInfo_buildTime(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getInfo_cardsRequired(int32_t type, int32_t level);
    static int32_t getInfo_maxCount(int32_t type, int32_t headquartersLevel);
    static int32_t getInfo_spaceTowersMaxCount(int32_t headquartersLevel);
    static bool getInfo_needCrystalsForBuild(int32_t type);
    static int32_t getInfo_getNumCrystalsForBuildNew(int32_t type, int32_t index);
    static int32_t getInfo_getNumCrystalsForBuildNewWithDiscount(int32_t type, int32_t index);
    static bool getInfo_needAntimatterForBuild(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getInfo_getNumAntimatterForBuild(const BaseContext* base, int32_t type, int32_t level);
    static int32_t getInfo_getBuildingLimitedTime(int32_t type);
    static bool getInfo_isLimitedTime(int32_t type);

protected:
    Building(int32_t uid, BaseContext* starBase, bool isSpace);

    // Health of the level entry (1 for the space platform, which has none).
    double levelHealth() const;
    void recalculatePowerAndNotify(bool towersGroup);
    // Removes and deletes this building (the caller must not touch it afterwards).
    void removeFromBase();

    bool mIsSpace;
    vec2 mPosition{-1.0f, -1.0f};
    int32_t mLevel = -1;
    double mHealth = 0.0;
    UpgradeProcess* mUpgradeProcess = nullptr;
    LimitedTimeProcess* mLimitedTimeProcess = nullptr;
    double mMaxHealth = 0.0;
    bool mIsDestroyed = false;
    int32_t mLastDamagePercent = 0;
    bool mListed = false;

private:
    void payForUpgrade(bool withDiscount);
    void refundUpgrade();
    bool needsDroneToStart() const;
    int32_t idleDronesWithDeparted() const;
};

// The tutorial's switch that lets buildings take damage outside a battle.
extern bool gBuildingIgnoreDamageRestrictions;

// The drone pods of both sides: a building that registers its permanent drone.
class DronPod : public Building {
public:
    DronPod(int32_t uid, BaseContext* starBase, bool isSpace) : Building(uid, starBase, isSpace) {}
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceDronPod : btDronPod; }
};

// The types whose classes come with later work: a building that answers its type from
// the table and nothing more of its own.
class PlainBuilding : public Building {
public:
    PlainBuilding(int32_t uid, BaseContext* starBase, int32_t type);
    int32_t getBuildingType() const override { return mType; }
    int32_t getBuildingGroup() const override { return getGroupByBuildingType(mType); }
    bool isExcludedFromDestruction() const override;

private:
    int32_t mType;
};

}  // namespace gameAPI
