#pragma once
// The space antimatter generators: the player pays titan or energy, and for the length
// of a concentration the generator fills its own store with antimatter at its hourly
// rate, which the VIP bonus raises.

#include <cstdint>

#include "core/event.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

class MineAntimatterProcess : public Process {
public:
    MineAntimatterProcess(BaseContext* starBase, BaseObjectUID* owner) : Process(starBase, owner, MineAntimatter) {}
    int32_t getProcessType() const override { return MineAntimatter; }
    bool update(float dt) override;
    bool canFinishNow() const override { return true; }
    float getRemainedTime() const override;
    float getTotalTime() const override { return static_cast<float>(mTotalSeconds); }
    void complete() override;

    void setup(int32_t elapsedSeconds, int32_t totalSeconds);
    int32_t getElapsedSeconds() const { return mElapsedSeconds; }

private:
    void produce(int32_t seconds);

    int32_t mElapsedSeconds = 0;
    float mFraction = 0.0f;
    int32_t mTotalSeconds = 0;
};

class SpaceConcentrateMine : public BaseMine, public event::Listener {
public:
    ~SpaceConcentrateMine() override;

    bool load(const game_logic::builds::Build& info) override;
    void onLevelChanged() override;
    void onProcessComplete(Process* process) override;
    int32_t getResourceType() const override { return resources::rtAntimatter; }
    virtual int32_t getSourceResourceType() const { return resources::numResourceTypes; }
    void onEvent(uint8_t id, void* data) override;

    static plist::Elem getGeneratingInfo(int32_t buildingType, int32_t level);
    static int32_t getInfo_concentrateCost(int32_t buildingType, int32_t level);
    static int32_t getInfo_concentrateResource(int32_t buildingType, int32_t level);

    bool canStartConcentratingProcess() const;
    bool startConcentratingProcess();
    bool isConcentrating() const;
    bool canFinishConcentrating() const;
    float getConcentrationRemainedTime() const;
    int32_t getNumCrystalsForFinishConcentrating() const;
    bool finishConcentratingProcess();
    bool canConcentrateInstantly() const;
    int32_t getNumCrystalsForConcentrateInstantly() const;
    bool concentrateInstantly();

    // The hourly rate with the VIP bonus.
    int32_t getConcentrationRPH() const { return mConcentrationRPH; }
    MineAntimatterProcess* getConcentration() const { return mMineAntimatterProcess; }
    void updateRate();

protected:
    SpaceConcentrateMine(int32_t uid, BaseContext* starBase);

private:
    // Concentrating at the current level at once.
    resources::InstantPrice instantPrice() const;
    bool upgradeRunning() const { return mUpgradeProcess && !mUpgradeProcess->isFinished(); }

    MineAntimatterProcess* mMineAntimatterProcess = nullptr;
    int32_t mConcentrationRPH = 0;
};

class SpaceAntimatterTitanGenerator : public SpaceConcentrateMine {
public:
    SpaceAntimatterTitanGenerator(int32_t uid, BaseContext* starBase) : SpaceConcentrateMine(uid, starBase) {}
    int32_t getBuildingType() const override { return btGenerator_TT_am; }
    int32_t getSourceResourceType() const override { return resources::rtTitan; }
};

class SpaceAntimatterEnergyGenerator : public SpaceConcentrateMine {
public:
    SpaceAntimatterEnergyGenerator(int32_t uid, BaseContext* starBase) : SpaceConcentrateMine(uid, starBase) {}
    int32_t getBuildingType() const override { return btGenerator_TE_am; }
    int32_t getSourceResourceType() const override { return resources::rtEnergy; }
};

}  // namespace gameAPI
