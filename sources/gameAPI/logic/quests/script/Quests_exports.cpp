// Binding file of QuestsHelper and Quest: the current base's quest groups and one quest by checked handle.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support {
struct QuestsHelper {};
template <>
inline constexpr auto helperPart<QuestsHelper> =
    &basePart<lua::nonConst<>(&gameAPI::BaseContext::getQuestList)>;
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(gameAPI::Quest);

namespace {

using gameAPI::Quest;
using gameAPI::QuestList;
using lua_support::QuestsHelper;

void describeQuestsHelper(LuaMethodTable& t) {
    using lua_support::onCurrent;
    using H = QuestsHelper;
    t.add("getQuestByName", onCurrent<H, &QuestList::getQuestByName>);
    t.add("hasActiveQuest", onCurrent<H, &QuestList::hasActiveQuest>);
    t.add("getActiveQuest", onCurrent<H, &QuestList::getActiveQuest>);
    t.add("claimRewardForActiveQuest", onCurrent<H, &QuestList::claimRewardForActiveQuest>);
    t.add("claimRewardForQuest", onCurrent<H, &QuestList::claimRewardForQuest>);
    t.add("skipActiveQuest", onCurrent<H, &QuestList::skipActiveQuest>);
    t.add("skipQuest", onCurrent<H, &QuestList::skipQuest>);
    t.add("failedAllIncompleteQuests", onCurrent<H, &QuestList::failedAllIncompleteQuests>);
    t.add("onCorpWin", onCurrent<H, &QuestList::onCorpWin>);
}

void describeQuest(LuaMethodTable& t) {
    t.add("getName", lua::method<Quest, &Quest::getName>);
    t.add("getGroup", lua::method<Quest, &Quest::getGroup>);
    t.add("getActionType", lua::method<Quest, &Quest::getActionType>);
    t.add("getTargetBuildingType", lua::method<Quest, &Quest::getTargetBuildingType>);
    t.add("getTargetCount", lua::method<Quest, &Quest::getTargetCount>);
    t.add("getProgress", lua::method<Quest, &Quest::getProgress>);
    t.add("getRewardTitanCount", lua::method<Quest, &Quest::getRewardTitanCount>);
    t.add("getRewardEnergyCount", lua::method<Quest, &Quest::getRewardEnergyCount>);
    t.add("getRewardCrystalsCount", lua::method<Quest, &Quest::getRewardCrystalsCount>);
    t.add("getRewardIsModule", lua::method<Quest, &Quest::getRewardIsModule>);
    t.add("getRewardModuleType", lua::method<Quest, &Quest::getRewardModuleType>);
    t.add("getRewardModuleLevel", lua::method<Quest, &Quest::getRewardModuleLevel>);
    t.add("getRewardModuleTier", lua::method<Quest, &Quest::getRewardModuleTier>);
    t.add("isActive", lua::method<Quest, &Quest::isActive>);
    t.add("isActionCompleted", lua::method<Quest, &Quest::isActionCompleted>);
    t.add("isActionFailed", lua::method<Quest, &Quest::isActionFailed>);
    t.add("isRewardClaimed", lua::method<Quest, &Quest::isRewardClaimed>);
    t.add("canClaimReward", lua::method<Quest, &Quest::canClaimReward>);
    t.add("setProgressForManual", lua::method<Quest, &Quest::setProgressForManual>);
    t.add("setCompleteManual", lua::method<Quest, &Quest::setCompleteManual>);
    t.add("setFailedManual", lua::method<Quest, &Quest::setFailedManual>);
    t.add("isResourcesLoaded", lua::method<Quest, &Quest::isResourcesLoaded>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::QuestsHelper, "QuestsHelper", void, describeQuestsHelper)
QUV_LUA_CLASS(gameAPI::Quest, "Quest", void, describeQuest)

void lua_support::addQuestClasses() {
    lua::addClass<QuestsHelper>();
    lua::addClass<Quest>();
}
