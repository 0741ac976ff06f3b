#include "sources/gameAPI/logic/quests/QuestList.h"

#include <cstring>

#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"

namespace gameAPI {

namespace {

// Quests the client never shows, whatever the document says of them.
constexpr const char* kExcluded[] = {"energy_miner", "titan_miner", "extend_starport", "win_wood_league",
                                     "base_protector"};

bool isExcluded(const std::string& name) {
    for (const char* excluded : kExcluded)
        if (name == excluded) return true;
    return false;
}

}  // namespace

bool QuestList::load(const game_logic::profile_data::ProfileData& profile) {
    mQuestGroups.clear();
    if (!QUV_CHECK_AS(mStarBase, "profileData && mStarBase")) return false;
    // Room for every record up front: quests must not move once scripts hold them.
    mQuestGroups.reserve(kMaxGroups);
    for (const game_logic::quests::Quest& record : profile.quests()) {
        if (isExcluded(record.name())) continue;
        auto quest = std::make_unique<Quest>(this);
        if (!quest->load(&record, mStarBase)) continue;
        const char* groupName = quest->getGroup();
        if (!QUV_CHECK_AS(*groupName, "groupName && *groupName")) continue;
        Group* group = nullptr;
        for (Group& g : mQuestGroups)
            if (strcmp(g.groupName.c_str(), groupName) == 0) group = &g;
        if (!group) {
            if (!QUV_CHECK_AS(getNumGroups() < kMaxGroups, "mQuestGroups.canAdd()")) continue;
            group = &mQuestGroups.emplace_back();
            group->groupName = groupName;
            group->quests.reserve(static_cast<size_t>(profile.quests_size()));
        }
        group->quests.push_back(std::move(quest));
    }
    updateActiveQuests();
    return true;
}

Quest* QuestList::getQuestByName(const char* name) const {
    if (!name) return nullptr;
    for (const Group& g : mQuestGroups)
        for (const auto& q : g.quests)
            if (strcmp(q->getName(), name) == 0) return q.get();
    return nullptr;
}

int32_t QuestList::getActiveQuestGroup(const char* group) const {
    if (!group) return -1;
    for (int32_t i = 0; i < getNumGroups(); ++i) {
        const Group& g = mQuestGroups[static_cast<size_t>(i)];
        if ((!*group || strcmp(g.groupName.c_str(), group) == 0) && g.hasActive()) return i;
    }
    return -1;
}

Quest* QuestList::getActiveQuest(const char* group) const {
    const int32_t index = getActiveQuestGroup(group);
    if (!QUV_CHECK_AS(index >= 0, "has")) return nullptr;
    const Group& g = mQuestGroups[static_cast<size_t>(index)];
    return g.quests[static_cast<size_t>(g.activeIndex)].get();
}

void QuestList::updateActiveQuests() {
    for (Group& g : mQuestGroups) {
        if (g.hasActive()) continue;
        for (size_t i = 0; i < g.quests.size(); ++i) {
            Quest& q = *g.quests[i];
            if (q.isRewardClaimed() || q.isActionFailed()) continue;
            if (q.isStartConditionCompleted()) {
                q.setActive(true);
                g.activeIndex = static_cast<int32_t>(i);
            }
            break;
        }
    }
}

QuestList::Group* QuestList::findGroup(const char* group) {
    QUV_ASSERT_AS(group && *group, "groupName && *groupName");
    Group* found = nullptr;
    if (group)
        for (Group& g : mQuestGroups)
            if (!found && strcmp(g.groupName.c_str(), group) == 0) found = &g;
    if (!QUV_CHECK_AS(found && mStarBase, "has && mStarBase")) return nullptr;
    return found;
}

bool QuestList::claim(Group& group, Quest& quest) {
    if (!QUV_CHECK_AS(quest.canClaimReward(), "canClaimReward")) return false;
    if (!quest.claimReward()) return false;
    group.activeIndex = -1;
    updateActiveQuests();
    return true;
}

bool QuestList::claimRewardForActiveQuest(const char* group) {
    const int32_t index = getActiveQuestGroup(group);
    if (!QUV_CHECK_AS(index >= 0 && mStarBase, "has && mStarBase")) return false;
    Group& g = mQuestGroups[static_cast<size_t>(index)];
    return claim(g, *g.quests[static_cast<size_t>(g.activeIndex)]);
}

bool QuestList::claimRewardForQuest(const char* group, const char* name) {
    Group* g = findGroup(group);
    if (!g || !name) return false;
    for (const auto& q : g->quests)
        if (strcmp(q->getName(), name) == 0) return claim(*g, *q);
    return false;
}

bool QuestList::skipActiveQuest(const char* group) {
    const int32_t index = getActiveQuestGroup(group);
    if (!QUV_CHECK_AS(index >= 0 && mStarBase, "has && mStarBase")) return false;
    Group& g = mQuestGroups[static_cast<size_t>(index)];
    g.quests[static_cast<size_t>(g.activeIndex)]->setActive(false);
    g.activeIndex = -1;
    updateActiveQuests();
    return true;
}

bool QuestList::skipQuest(const char* group, const char* name) {
    Group* g = findGroup(group);
    if (!g || !name) return false;
    for (const auto& q : g->quests) {
        if (strcmp(q->getName(), name) != 0) continue;
        q->setActive(false);
        g->activeIndex = -1;
        updateActiveQuests();
        return true;
    }
    return false;
}

bool QuestList::failedAllIncompleteQuests(const char* group) {
    Group* g = findGroup(group);
    if (!g) return false;
    for (const auto& q : g->quests) {
        if (q->isActionCompleted()) continue;
        q->setActive(false);
        q->setFailedManual();
    }
    return true;
}

void QuestList::countFor(int32_t actionType) {
    for (Group& g : mQuestGroups)
        for (const auto& q : g.quests)
            if (q->getActionType() == actionType && !q->isActionCompleted()) q->addProgress();
}

void QuestList::onCorpWin() {
    if (mStarBase) countFor(Quest::atCorpWin);
}

void QuestList::onCorpJoined() { countFor(Quest::atJoinCorp); }

void QuestList::onAction(int32_t actionType) {
    for (Group& g : mQuestGroups)
        for (const auto& q : g.quests)
            if (q->getActionType() == actionType && !q->isActionCompleted()) q->updateProgress();
}

void QuestList::onUnitProduced(int32_t unitType) {
    if (!mStarBase) return;
    for (Group& g : mQuestGroups)
        for (const auto& q : g.quests) {
            if (q->getActionType() != Quest::atUnitProduction || q->isActionCompleted() ||
                q->getTargetUnitType() != unitType)
                continue;
            if (Quest::unitResearchLevel(*mStarBase, unitType) >= q->getTargetLevel()) q->addProgress();
        }
}

}  // namespace gameAPI
