#pragma once
// Research of new ceilings (the highest level of a building type, unit or technology,
// the highest grade of a hero) for its owner building, one research at a time. The
// owner says through its filter which targets it accepts.

#include <cstdint>
#include <functional>

#include "sources/gameAPI/logic/processes/Process.h"

namespace game_logic::builds {
class Build;
}

namespace gameAPI {

class Building;

class ResearchUnlockProcess : public Process {
public:
    ResearchUnlockProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return UnlockResearch; }
    bool update(float dt) override;
    bool canFinishNow() const override;
    void complete() override;

    bool setup(int32_t kind, int32_t target, int32_t level);
    int32_t getLevel() const { return mLevel; }
    int32_t getTargetType() const { return mTargetType; }
    int32_t getUnlockType() const { return mUnlockType; }

private:
    int32_t mLevel = 0;
    int32_t mTargetType = -1;
    int32_t mUnlockType = 0;
};

class UnlockResearcher {
public:
    using Filter = std::function<bool(int32_t kind, int32_t target)>;

    UnlockResearcher(Building* owner, Filter filter);
    virtual ~UnlockResearcher();

    bool isResearchAvailable(int32_t kind, int32_t target) const;
    bool canResearch(int32_t kind, int32_t target) const;
    bool startResearch(int32_t kind, int32_t target);
    bool cancelResearch();
    bool canFinishResearch() const;
    bool finishResearch();
    bool canResearchInstantly(int32_t kind, int32_t target) const;
    int32_t getNumCrystalsForResearchInstantly(int32_t kind, int32_t target) const;
    bool researchInstantly(int32_t kind, int32_t target);
    int32_t getResearchPercent() const;
    bool isResearching() const;
    // The running research when it holds a drone, else null: the owner's drone is that
    // one before its upgrade's.
    const Process* droneResearch() const;
    int32_t getResearchingUnlockType() const;
    int32_t getResearchingTargetType() const;
    int32_t getNumCrystalsForFinishResearch() const;
    float getResearchRemainedTime() const;
    bool load(const game_logic::builds::Build& info);
    void onProcessComplete(Process* process);

    ResearchUnlockProcess* getProcess() const { return mProcess; }

    // The ceiling now in force and the absolute limit of a target.
    static int32_t getCurrentMaxLevel(const BaseContext* starBase, int32_t kind, int32_t target);
    static int32_t getAbsoluteLimit(int32_t kind, int32_t target);
    static int32_t getProtoTargetId(int32_t kind, int32_t target);
    static int32_t getResearchResourceType(int32_t kind, int32_t target, int32_t level);
    // The finish test shared with the producers: the one process of a component.
    static bool canFinishComponentProcess(const Building* owner, const Process* process);

private:
    Building* mOwner;
    ResearchUnlockProcess* mProcess = nullptr;
    Filter mFilter;
};

}  // namespace gameAPI
