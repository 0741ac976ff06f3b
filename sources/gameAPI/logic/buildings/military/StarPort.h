#pragma once
// The star port: its unit producer, whose store capacity is the sum of its ships'
// places, up to four ships built and upgraded one at a time, and the cooldown that
// follows the use of mercenaries.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace gameAPI {

class StarPort;

class StarPortShipUpgradeProcess : public Process {
public:
    StarPortShipUpgradeProcess(BaseContext* starBase, BaseObjectUID* owner)
        : Process(starBase, owner, StarPortShipUpgrade) {}
    int32_t getProcessType() const override { return StarPortShipUpgrade; }
    bool update(float dt) override { return runTimer(dt); }
    bool canFinishNow() const override { return true; }
    float getTotalTime() const override { return static_cast<float>(mDuration); }
    void complete() override;
};

// The mercenaries cooldown: mTime counts the remaining seconds down.
class MercenariesTimeProcess : public Process {
public:
    MercenariesTimeProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return MercTime; }
    bool update(float dt) override;
    bool canFinishNow() const override { return true; }
    float getRemainedTime() const override;
    bool cancel() override { return false; }
    void complete() override;
    static int32_t getCooldownTime();
};

class StarPort : public Building {
public:
    static constexpr unsigned kMaxShips = 4;
    struct Ship {
        int32_t level;
        StarPortShipUpgradeProcess* upgradeProcess;
    };

    StarPort(int32_t uid, BaseContext* starBase);
    ~StarPort() override;

    bool hasDrone() const override;
    int32_t droneUID() const override;
    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingType() const override { return btStarPort; }
    bool onUpgradeComplete(UpgradeProcess* process) override;

    static int32_t getInfo_shipsMaxCount(int32_t portLevel);
    static int32_t getInfo_shipMaxLevel();
    static int32_t getInfo_shipMaxLevelForUI();
    static int32_t getInfo_shipUpgradeMinStarPortLevel(int32_t shipLevel);
    static int32_t getInfo_shipUpgradeResourceType(int32_t shipLevel);
    static int32_t getInfo_shipCost(int32_t shipLevel);
    static int32_t getInfo_shipCapacity(int32_t shipLevel);

    int32_t getNumShips() const { return static_cast<int32_t>(mShips.size()); }
    int32_t getShipLevel(int32_t index) const;
    bool setShipLevel(int32_t index, int32_t level);
    bool isShipUpgrading(int32_t index) const;
    bool isAnyShipUpgrading() const;
    int32_t getUpgradingShipIndex() const;
    float getShipUpgradeTime(int32_t index) const;
    float getShipUpgradeRemainedTime(int32_t index) const;
    float getAnyShipUpgradeRemainedTime() const;
    int32_t getAnyShipUpgradePercent() const;
    bool canFinishShipUpgrade(int32_t index) const;
    int32_t getNumCrystalsForFinishShipUpgrade(int32_t index) const;
    bool canShipBuild() const;
    bool buildShip();
    // A ship of level 1, unpaid and without an action: false when the port holds four.
    bool addShip();
    bool canShipUpgrade(int32_t index) const;
    bool startShipUpgrade(int32_t index);
    bool cancelShipUpgrade(int32_t index);
    bool finishShipUpgrade(int32_t index);
    // Finishes the ship's upgrade for its crystal price without telling the server.
    bool finishShipUpgradeNow(int32_t index);
    void updateUnitsCapacity();
    bool dev_setUnits(int32_t unitType, int32_t count);

    MercenariesTimeProcess* getMercenariesProcess() const { return mMercenariesProcess; }
    float getTotalMercenariesProcessTime() const;
    float getRemainedMercenariesProcessTime() const;
    // The cooldown's end: by its process, or at once (true when it was running).
    void onMercenariesCooldownOver(MercenariesTimeProcess* process);
    bool finishMercenariesCooldown();

    UnitProducer* getUnitProducer() const override { return mUnitProducer; }
    void onShipUpgradeComplete(StarPortShipUpgradeProcess* process);

private:
    simple_array<Ship, kMaxShips> mShips;
    MercenariesTimeProcess* mMercenariesProcess = nullptr;
    UnitProducer* mUnitProducer;
};

}  // namespace gameAPI
