#pragma once
// Titan mines and energy generators: a storage of the one resource it mines, filled by
// its mining process every whole second in the own mode; collected into the base's
// storages, filled at once, and boosted for crystals for a while.

#include <cstdint>

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace gameAPI {

class MiningProcess;

class BaseMine : public BaseStorage {
public:
    ~BaseMine() override;

    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingGroup() const override { return bgResource; }
    void onLevelChanged() override;
    bool canStoreResource(int32_t resourceType) const override {
        return resourceType == getResourceType() && !mIsDestroyed;
    }
    bool isMine() const override { return true; }
    bool isStorage() const override { return false; }
    Process* newOwnProcess(int32_t type, BaseContext* starBase) override;
    virtual int32_t getResourceType() const = 0;

    bool collectResources();
    bool fillResources();
    bool canBoost() const;
    bool boost();
    int32_t getBoostTimeRemained() const;
    int32_t getCollected() const { return static_cast<int32_t>(getResource(getResourceType())); }
    int32_t getRPH() const { return mRPH; }
    bool isBoosting() const { return mIsBoosting; }
    float getBoostMiningCoef() const { return mBoostMiningCoef; }
    MiningProcess* getMiningProcess() const { return mMiningProcess; }

    static int32_t getInfo_rph(int32_t buildingType, int32_t level);
    static plist::Elem getMineBoostInfo(int32_t buildingType, int32_t level);
    static bool isBoostAvailable(int32_t buildingType, int32_t level);
    static float getMiningCoef(BaseContext* starBase, int32_t resourceType);

protected:
    BaseMine(int32_t uid, BaseContext* starBase) : BaseStorage(uid, starBase, false) {}

private:
    friend class MiningProcess;
    void endBoost();

    MiningProcess* mMiningProcess = nullptr;
    int32_t mRPH = 0;
    bool mIsBoosting = false;
    float mBoostMiningCoef = 1.0f;
};

class MiningProcess : public Process {
public:
    MiningProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return Mining; }
    bool update(float dt) override;
    bool canFinishNow() const override { return false; }
    bool finishNow() override { return false; }
    float getRemainedTime() const override { return 0.0f; }
    bool cancel() override;
    void complete() override {}

    int32_t getBoostTimeRemained() const { return mBoostTimeRemained; }
    void setBoostTimeRemained(int32_t seconds) { mBoostTimeRemained = seconds; }

private:
    int32_t mBoostTimeRemained = 0;
};

class TitanMine : public BaseMine {
public:
    TitanMine(int32_t uid, BaseContext* starBase) : BaseMine(uid, starBase) {}
    int32_t getBuildingType() const override { return btTitanMine; }
    int32_t getResourceType() const override { return resources::rtTitan; }
};

class TitanMine_am : public TitanMine {
public:
    TitanMine_am(int32_t uid, BaseContext* starBase) : TitanMine(uid, starBase) {}
    int32_t getBuildingType() const override { return btTitanMine_am; }
};

class EnergyGenerator : public BaseMine {
public:
    EnergyGenerator(int32_t uid, BaseContext* starBase) : BaseMine(uid, starBase) {}
    int32_t getBuildingType() const override { return btEnergyGenerator; }
    int32_t getResourceType() const override { return resources::rtEnergy; }
};

class EnergyGenerator_am : public EnergyGenerator {
public:
    EnergyGenerator_am(int32_t uid, BaseContext* starBase) : EnergyGenerator(uid, starBase) {}
    int32_t getBuildingType() const override { return btEnergyGenerator_am; }
};

}  // namespace gameAPI
