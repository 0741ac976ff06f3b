#pragma once
// The buildings that research units or technologies level by level: a list of the
// types they research with their levels, one research at a time (a process that takes
// a builder drone), finishing it for crystals and researching a level at once. The tech
// centers and the unit research buildings differ only in their tables, texts and
// components, which their classes give.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

class ResearchBuilding;
class UnlockResearcher;

// The research of one level of a unit (UpgradeUnit) or a technology (UpgradeTech).
class LevelResearchProcess : public Process {
public:
    LevelResearchProcess(BaseContext* starBase, BaseObjectUID* owner, int32_t processType);
    int32_t getProcessType() const override { return mType; }
    bool update(float dt) override;
    bool canFinishNow() const override;
    float getRemainedTime() const override;
    void complete() override;

    // False (the caller deletes the process) when the owner's level is not level - 1.
    bool setup(int32_t type, int32_t level);
    int32_t getTargetType() const { return mTargetType; }
    int32_t getLevel() const { return mLevel; }

private:
    int32_t mType;
    int32_t mLevel = 0;
    int32_t mTargetType = 10;
};

class UpgradeTechProcess : public LevelResearchProcess {
public:
    UpgradeTechProcess(BaseContext* starBase, BaseObjectUID* owner)
        : LevelResearchProcess(starBase, owner, UpgradeTech) {}
};

class UpgradeUnitProcess : public LevelResearchProcess {
public:
    UpgradeUnitProcess(BaseContext* starBase, BaseObjectUID* owner)
        : LevelResearchProcess(starBase, owner, UpgradeUnit) {}
};

class ResearchBuilding : public Building {
public:
    static constexpr int32_t kNumTypes = 10;
    struct Entry {
        int32_t type;
        int32_t level;
    };

    ~ResearchBuilding() override;

    bool hasDrone() const override;
    int32_t droneUID() const override;
    bool load(const game_logic::builds::Build& info) override;
    void onLevelChanged() override;
    void onProcessComplete(Process* process) override;

    // The entry of a type; null, asserted as unknown, for a type the building does not list.
    const Entry* find(int32_t type) const;
    int32_t getLevelOf(int32_t type) const override;
    // The level of a type by its entry: -1, asserted, for a type the building does not list.
    int32_t getListedLevel(int32_t type) const;
    bool isAvailable(int32_t type) const;  // asserted as getListedLevel
    bool setLevelOf(int32_t type, int32_t level);
    bool isUpgradeAvailable(int32_t type) const;
    bool canUpgradeType(int32_t type) const;
    bool canAnyUpgrade() const;
    bool isResearching() const;
    int32_t getResearchingType() const;
    bool startResearch(int32_t type);
    bool cancelResearch();
    bool canFinishResearch() const;
    int32_t getNumCrystalsForFinishResearch() const;
    bool finishResearch(bool pay);
    bool canResearchInstantly(int32_t type) const;
    int32_t getNumCrystalsForResearchInstantly(int32_t type) const;
    bool researchInstantly(int32_t type);
    float getResearchRemainedTime() const;
    int32_t getResearchPercent() const;

    int32_t getNumEntries() const { return static_cast<int32_t>(mEntries.size()); }
    const Entry& getEntry(int32_t index) const { return mEntries[static_cast<unsigned>(index)]; }
    LevelResearchProcess* getResearch() const { return mResearch; }
    UnlockResearcher* getUnlockResearcher() const { return mUnlockResearcher; }

    // The completion of the research by its process.
    void onResearchComplete(LevelResearchProcess* process);

    // The unit or technology tables.
    bool researchesUnits() const { return mUnits; }
    int32_t maxLevelOf(int32_t type) const;
    int32_t researcherLevelOf(int32_t type, int32_t level) const;
    int32_t researchCostResourceOf(int32_t type, int32_t level) const;
    int32_t researchCostOf(int32_t type, int32_t level) const;
    int32_t researchTimeOf(int32_t type, int32_t level) const;
    int32_t cardsRequiredOf(int32_t type, int32_t level) const;
    int32_t cardTypeOf(int32_t type) const;
    // The building type named as the researcher of a type (the unlock table in space).
    int32_t researcherOf(int32_t type, int32_t level) const;

protected:
    ResearchBuilding(int32_t uid, BaseContext* starBase, bool isSpace, bool units, unsigned capacity);
    // Lists the types this building researches (the factory, right after construction).
    void setupEntries();
    // The production component's share of the load (the planet tech center).
    virtual bool loadComponents(const game_logic::builds::Build&) { return true; }

    simple_array<Entry, 16> mEntries;
    unsigned mCapacity;
    bool mUnits;
    LevelResearchProcess* mResearch = nullptr;
    UnlockResearcher* mUnlockResearcher = nullptr;

private:
    // Researching the type's next level from `level` at once.
    resources::InstantPrice instantPrice(int32_t type, int32_t level) const;
    int32_t cardCount(int32_t type) const;
    void spendCards(int32_t type, int32_t level);
    const char* typeArgName() const { return mUnits ? "type" : "technology_type"; }
};

}  // namespace gameAPI
