#pragma once
// The player's quests: up to four named groups from the profile, each a sequence of quests
// with at most one active. The star base tells it what the player builds, upgrades,
// researches and produces; scripts claim, skip and fail quests through it. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/simple_string.h"
#include "sources/gameAPI/logic/quests/Quest.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;

class QuestList {
public:
    static constexpr int32_t kMaxGroups = 4;

    struct Group {
        simple_string<64> groupName;
        // Held by pointer: scripts keep quests by address for the life of the list.
        std::vector<std::unique_ptr<Quest>> quests;
        int32_t activeIndex = -1;

        bool hasActive() const { return activeIndex >= 0 && activeIndex < static_cast<int32_t>(quests.size()); }
    };

    explicit QuestList(BaseContext* starBase = nullptr) : mStarBase(starBase) {}
    void setStarBase(BaseContext* starBase) { mStarBase = starBase; }

    // Builds the groups from the profile's quest records and the "quests" document.
    bool load(const game_logic::profile_data::ProfileData& profile);

    int32_t getNumGroups() const { return static_cast<int32_t>(mQuestGroups.size()); }
    const Group& getGroup(int32_t index) const { return mQuestGroups[static_cast<size_t>(index)]; }

    Quest* getQuestByName(const char* name) const;
    bool hasActiveQuest(const char* group) const { return getActiveQuestGroup(group) >= 0; }
    Quest* getActiveQuest(const char* group) const;
    bool claimRewardForActiveQuest(const char* group);
    bool claimRewardForQuest(const char* group, const char* name);
    bool skipActiveQuest(const char* group);
    bool skipQuest(const char* group, const char* name);
    bool failedAllIncompleteQuests(const char* group);
    void onCorpWin();

    void updateActiveQuests();
    // The first group of that name (any, for "") with an active quest; -1 when none.
    int32_t getActiveQuestGroup(const char* group) const;

    // Re-evaluates every unfinished quest of that action type, active or not.
    void onAction(int32_t actionType);
    // One unit left a production queue: counted for the production quests whose research
    // level it meets.
    void onUnitProduced(int32_t unitType);
    // The own base joined a corporation.
    void onCorpJoined();

private:
    // The group of that name, for the operations that name one.
    Group* findGroup(const char* group);
    // Claims `quest` of `group`; on success the group picks its next active quest.
    bool claim(Group& group, Quest& quest);
    // Adds one to every unfinished quest of that type and re-evaluates it.
    void countFor(int32_t actionType);

    BaseContext* mStarBase;
    std::vector<Group> mQuestGroups;
};

}  // namespace gameAPI
