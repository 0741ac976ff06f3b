#pragma once
// The centre of a base: it gates every building's level, stores all three resources
// (antimatter beyond its capacity as an excess that is never lost) and owns the
// level-ups and repairs of the base's heroes. The space headquarters stores antimatter
// only.

#include <cstdint>
#include <vector>

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"

namespace gameAPI {

class HeroLevelUpProcess;
class HeroRepairProcess;
class UnlockResearcher;

class Headquarters : public BaseStorage {
public:
    Headquarters(int32_t uid, BaseContext* starBase, bool isSpace = false);
    ~Headquarters() override;

    bool hasDrone() const override;
    int32_t droneUID() const override;

    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingType() const override { return btHeadquarters; }
    int32_t getBuildingGroup() const override { return bgResource; }
    void onLevelChanged() override;
    void onProcessComplete(Process* process) override;
    Process* newOwnProcess(int32_t type, BaseContext* starBase) override;
    bool canStoreResource(int32_t resourceType) const override;
    double getResource(int32_t resourceType) const override;
    bool addResource(int32_t resourceType, double delta) override;
    int32_t getCapacity(int32_t resourceType) const override;

    bool canDecreaseLevel() const;
    int32_t getMinLevelWithCurrentStarbase() const;
    double getAntimatterExcess() const { return mAntimatterExcess; }
    // Researches the building unlocks.
    UnlockResearcher* getUnlockResearcher() const { return mUnlockResearcher; }

    // Called by the hero processes only; a level-up started by a hero joins the list.
    void onHeroLevelUpStarted(HeroLevelUpProcess* process) override { mLevelUpProcesses.push_back(process); }
    void onHeroLevelUpFinished(HeroLevelUpProcess* process, bool cancelled) override;
    void onHeroRepairFinished(HeroRepairProcess* process) override;
    const std::vector<HeroLevelUpProcess*>& getLevelUpProcesses() const { return mLevelUpProcesses; }
    const std::vector<HeroRepairProcess*>& getRepairProcesses() const { return mRepairProcesses; }

protected:
    std::vector<HeroLevelUpProcess*> mLevelUpProcesses;
    std::vector<HeroRepairProcess*> mRepairProcesses;
    int32_t mAntimatterCapacity = 0;
    double mAntimatterExcess = 0.0;
    UnlockResearcher* mUnlockResearcher = nullptr;

private:
    bool allowsHeadquartersLevel(int32_t level) const;
};

class SpaceHeadquarters : public Headquarters {
public:
    SpaceHeadquarters(int32_t uid, BaseContext* starBase) : Headquarters(uid, starBase, true) {}
    int32_t getBuildingType() const override { return btSpaceHeadquarters; }
    void onLevelChanged() override;
    bool canStoreResource(int32_t resourceType) const override;
    double getResource(int32_t resourceType) const override;
    bool addResource(int32_t resourceType, double delta) override;
};

}  // namespace gameAPI
