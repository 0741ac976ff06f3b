#pragma once
// Buildings that hold resources: the storages, and as their bases the headquarters, the
// mines and the generators. A storage keeps what it holds up to one capacity; during an
// attack it fixes its lootable share at the preview and gives it up as it loses health.

#include <cstdint>

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

class BaseStorage : public Building {
public:
    bool load(const game_logic::builds::Build& info) override;
    void onLevelChanged() override;
    void applyHealthFactor(float factor) override;
    void prepareLoot() override;
    bool makeDamage(double damage) override;
    BaseStorage* asStorage() override { return this; }

    virtual bool canStoreResource(int32_t resourceType) const = 0;
    virtual bool isMine() const { return false; }
    virtual bool isStorage() const { return true; }
    virtual double getResource(int32_t resourceType) const;
    virtual bool addResource(int32_t resourceType, double delta);
    virtual int32_t getCapacity(int32_t resourceType) const;

    // The capacity of the building's level (titan and energy for the headquarters).
    int32_t getLevelCapacity() const { return mCapacity; }
    int32_t getFreeSpace(int32_t resourceType) const;
    int32_t getResourceAvailableForLoot(int32_t resourceType) const;
    int32_t getLootableResource(int32_t resourceType) const;

    static int32_t getInfo_capacity(int32_t buildingType, int32_t level);
    static int32_t getInfo_am_capacity(int32_t buildingType, int32_t level);

protected:
    BaseStorage(int32_t uid, BaseContext* starBase, bool isSpace) : Building(uid, starBase, isSpace) {}
    static bool validType(int32_t resourceType) {
        return resourceType >= 0 && resourceType < resources::numResourceTypes;
    }

    double mStoredResources[resources::numResourceTypes] = {};
    int32_t mCapacity = 0;
    int32_t mAttackStartResources[resources::numResourceTypes] = {};
    int32_t mLootableResources[resources::numResourceTypes] = {};
    float mLootHealth = 0.0f;
};

class TitanStorage : public BaseStorage {
public:
    TitanStorage(int32_t uid, BaseContext* starBase) : BaseStorage(uid, starBase, false) {}
    int32_t getBuildingType() const override { return btTitanStorage; }
    int32_t getBuildingGroup() const override { return bgResource; }
    bool canStoreResource(int32_t t) const override { return t == resources::rtTitan && !mIsDestroyed; }
};

class EnergyStorage : public BaseStorage {
public:
    EnergyStorage(int32_t uid, BaseContext* starBase) : BaseStorage(uid, starBase, false) {}
    int32_t getBuildingType() const override { return btEnergyStorage; }
    int32_t getBuildingGroup() const override { return bgResource; }
    bool canStoreResource(int32_t t) const override { return t == resources::rtEnergy && !mIsDestroyed; }
};

class AntimatterStorage : public BaseStorage {
public:
    AntimatterStorage(int32_t uid, BaseContext* starBase) : BaseStorage(uid, starBase, true) {}
    int32_t getBuildingType() const override { return btAntimatterStorage; }
    int32_t getBuildingGroup() const override { return bgResource; }
    bool canStoreResource(int32_t t) const override { return t == resources::rtAntimatter && !mIsDestroyed; }
};

}  // namespace gameAPI
