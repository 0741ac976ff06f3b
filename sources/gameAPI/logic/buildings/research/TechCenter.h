#pragma once
// The tech centers (planet and space) and the unit research buildings: the academy,
// the machine shop and the heavy vehicle factory, each in both variants. The planet
// tech center produces technologies; the space one and every unit research building
// research new ceilings of what they research.

#include <cstdint>

#include "sources/gameAPI/logic/buildings/research/ResearchBuilding.h"

namespace gameAPI {

class TechProducer;

class TechCenter : public ResearchBuilding {
public:
    TechCenter(int32_t uid, BaseContext* starBase, bool isSpace);
    ~TechCenter() override;
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceTechCenter : btTechCenter; }
    void onLevelChanged() override;

    static int32_t getInfo_capacity(int32_t level);
    static float getInfo_productionSpeedCoef(int32_t level);

    TechProducer* getTechProducer() const { return mTechProducer; }

    // The research of the next level of a technology. A type the center does not list is
    // asserted as unknown.
    int32_t getTechLevel(int32_t techType) const { return getListedLevel(techType); }
    bool isTechUpgradeAvailable(int32_t techType) const { return find(techType) && isUpgradeAvailable(techType); }
    bool canTechUpgrade(int32_t techType) const { return find(techType) && canUpgradeType(techType); }
    bool startTechUpgrade(int32_t techType) { return startResearch(techType); }
    bool cancelTechUpgrade() { return cancelResearch(); }
    bool finishTechUpgrade() { return finishResearch(true); }
    bool finishTechUpgradeByOffer() { return finishResearch(false); }
    bool canUpgradeTechInstantly(int32_t techType) const { return canResearchInstantly(techType); }
    bool upgradeTechInstantly(int32_t techType) { return researchInstantly(techType); }

protected:
    bool loadComponents(const game_logic::builds::Build& info) override;

private:
    TechProducer* mTechProducer = nullptr;
};

class BaseUnitResearch : public ResearchBuilding {
public:
    ~BaseUnitResearch() override = default;
    bool startUnitUpgrade(int32_t unitType) { return startResearch(unitType); }
    bool cancelUnitUpgrade() { return cancelResearch(); }
    bool finishUnitUpgrade() { return finishResearch(true); }
    bool upgradeUnitInstantly(int32_t unitType) { return researchInstantly(unitType); }

protected:
    BaseUnitResearch(int32_t uid, BaseContext* starBase, bool isSpace);
};

class Academy : public BaseUnitResearch {
public:
    Academy(int32_t uid, BaseContext* starBase, bool isSpace) : BaseUnitResearch(uid, starBase, isSpace) {
        setupEntries();
    }
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceAcademy : btAcademy; }
};

class MachineShop : public BaseUnitResearch {
public:
    MachineShop(int32_t uid, BaseContext* starBase, bool isSpace) : BaseUnitResearch(uid, starBase, isSpace) {
        setupEntries();
    }
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceMachineShop : btMachineShop; }
};

class HeavyVehicleFactory : public BaseUnitResearch {
public:
    HeavyVehicleFactory(int32_t uid, BaseContext* starBase, bool isSpace) : BaseUnitResearch(uid, starBase, isSpace) {
        setupEntries();
    }
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceHeavyVehicleFactory : btHeavyVehicleFactory; }
};

}  // namespace gameAPI
