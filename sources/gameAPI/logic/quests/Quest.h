#pragma once
// One quest of the player: its definition from the "quests" document and its state from
// the profile. Game events re-evaluate its goal; claims pay titan, energy and crystals
// into the own base; every change the player makes goes out as a user action. A quest
// may carry a content pack, downloaded on demand and removed when the reward is claimed.
// Main thread only.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/event.h"
#include "core/live_object.h"

namespace game_logic::quests {
class Quest;
}

namespace gameAPI {

class BaseContext;
class QuestList;

// A LiveObject: scripts hold quests by checked handle, which goes dead with the star base.
class Quest : public event::Listener, public LiveObject {
public:
    // The actions with script names; the corporation ones (4 to 6) have none.
#define QUV_QUEST_SCRIPT_ACTIONS(X) \
    X(atBuildingBuild, 0)           \
    X(atBuildingUpgrade, 1)         \
    X(atUnitResearch, 2)            \
    X(atUnitProduction, 3)          \
    X(atStarPortCapacity, 7)        \
    X(atEnterLeague, 8)             \
    X(atManual, 9)                  \
    X(numActionTypes, 10)
    enum ActionType : int32_t {
        QUV_QUEST_SCRIPT_ACTIONS(QUV_ENUMERATOR) atJoinCorp = 4,
        atCorpWar = 5,
        atCorpWin = 6,
    };
    enum ResourcesState : int32_t { rsNotLoaded = 0, rsLoaded = 1, rsDownloading = 2 };

    // The "action" texts of the document, indexed by action type.
    static const char* getActionName(int32_t type);

    // `list` answers the start condition's lookups across groups.
    explicit Quest(const QuestList* list = nullptr) : mList(list) {}
    ~Quest() override;
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    // Fills the quest from its profile record and its document entry; false when the
    // quest cannot be used (no entry, an unknown action or target).
    bool load(const game_logic::quests::Quest* record, BaseContext* starBase);

    const char* getName() const { return mName.c_str(); }
    const char* getGroup() const { return mGroup.c_str(); }
    int32_t getActionType() const { return mActionType; }
    int32_t getTargetBuildingType() const { return mTargetBuildingType; }
    int32_t getTargetUnitType() const { return mTargetUnitType; }
    int32_t getTargetLevel() const { return mTargetLevel; }
    int32_t getTargetCount() const { return mTargetCount; }
    int32_t getProgress() const { return mProgress; }
    int32_t getRewardTitanCount() const { return mRewardTitan; }
    int32_t getRewardEnergyCount() const { return mRewardEnergy; }
    int32_t getRewardCrystalsCount() const { return mRewardCrystals; }
    bool getRewardIsModule() const { return mRewardIsModule; }
    int32_t getRewardModuleType() const { return mRewardModuleType; }
    int32_t getRewardModuleLevel() const { return mRewardModuleLevel; }
    int32_t getRewardModuleTier() const { return mRewardModuleTier; }
    bool isActive() const { return mIsActive; }
    void setActive(bool active) { mIsActive = active; }
    bool isActionCompleted() const { return mActionCompleted; }
    bool isActionFailed() const { return mActionFailed; }
    bool isRewardClaimed() const { return mRewardClaimed; }
    int32_t getResourcesState() const { return mResourcesState; }
    bool isDownloadable() const { return mDownloadable; }
    const char* getStartConditionQuestName() const { return mStartConditionQuestName.c_str(); }

    bool isStartConditionCompleted() const;
    // Re-evaluates the goal and completes the quest when it is reached.
    void updateProgress();
    void onActionCompleted();
    // Counts one more event of the quest's kind (a produced unit, a corporation win, a
    // join) and re-evaluates.
    void addProgress();

    void setProgressForManual(int32_t progress);
    // Any kind: scripts may report a goal the client cannot judge; the server decides.
    void setCompleteManual();
    void setFailedManual();

    bool canClaimReward() const;
    bool claimReward();

    // The pack "quest_<name>" ("_2x" appended for double-size pictures); empty when the
    // name does not fit.
    simple_string<64> getPackName() const;
    bool isResourcesLoaded();
    void startDownloadResources();
    void onEvent(uint8_t id, void* data) override;

    // Whether packs are taken in their double-size form; set by the application.
    static void setDoubleSizePacks(bool doubleSize);

    // The unit's research level on `starBase` as quests judge it: -1 when the researcher is
    // not a research building or does not list the unit.
    static int32_t unitResearchLevel(const BaseContext& starBase, int32_t unitType);

private:
    void deleteResources();
    void stopListening();
    void callScript(const char* method);

    const QuestList* mList;
    BaseContext* mStarBase = nullptr;
    bool mIsActive = false;
    simple_string<32> mName;
    simple_string<32> mGroup;
    int32_t mActionType = numActionTypes;
    int32_t mTargetBuildingType = 57;
    int32_t mTargetUnitType = 10;
    int32_t mTargetLevel = 0;
    int32_t mTargetCount = 0;
    int32_t mProgress = 0;
    int32_t mRewardTitan = 0;
    int32_t mRewardEnergy = 0;
    int32_t mRewardCrystals = 0;
    bool mRewardIsModule = false;
    int32_t mRewardModuleType = 35;
    int32_t mRewardModuleLevel = 0;
    int32_t mRewardModuleTier = 3;
    bool mActionCompleted = false;
    bool mActionFailed = false;
    bool mRewardClaimed = false;
    int32_t mResourcesState = rsNotLoaded;
    int32_t mTargetStarPortCapacity = 0;
    bool mDownloadable = false;
    simple_string<32> mStartConditionQuestName;
};

}  // namespace gameAPI
