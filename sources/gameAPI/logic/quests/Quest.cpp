#include "sources/gameAPI/logic/quests/Quest.h"

#include <algorithm>
#include <cstring>

#include "core/file/file.h"
#include "core/prerequisites.h"
#include "quests.pb.h"
#include "sources/gameAPI/logic/ContentPacks.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

constexpr const char* kActionNames[Quest::numActionTypes] = {
    "build",        "upgrade",      "research", "train",
    "join_corp",    "corp_war",     "corp_win", "extend_star_port_capacity",
    "enter_league", "client_manual"};

bool gDoubleSizePacks = false;

// The entry of `name` in the group's array of the "quests" document; null when absent.
plist::Elem findEntry(const char* group, const char* name) {
    if (!QUV_CHECK_AS(name && *name, "name && *name")) return {};
    if (!QUV_CHECK_AS(group && *group, "group && *group")) return {};
    const plist::Elem all = cfg::get(cfg::docQuests);
    const plist::Elem quests = all.getType() == plist::tDict ? all.get(group) : plist::Elem();
    if (!QUV_CHECK_AS(quests, "allQuests.isValid()")) return {};
    if (quests.getType() != plist::tArray) return {};
    for (int i = 0; i < quests.getNumElems(); ++i) {
        const plist::Elem entry = quests.getAt(i);
        if (entry.getType() != plist::tDict) continue;
        const plist::Elem entryName = entry.get("name");
        if (entryName.getType() == plist::tString && strcmp(entryName.getString(""), name) == 0) return entry;
    }
    return {};
}

// An optional integer of the entry: 0 when absent or of another kind.
int32_t readInt(const plist::Elem& entry, const char* key) {
    const plist::Elem value = entry.get(key);
    return value.getType() == plist::tInt ? value.getInt(0) : 0;
}

const char* readText(const plist::Elem& entry, const char* key) {
    const plist::Elem value = entry.get(key);
    return value.getType() == plist::tString ? value.getString("") : "";
}

bool readBool(const plist::Elem& entry, const char* key, bool def) {
    const plist::Elem value = entry.get(key);
    return value.getType() == plist::tBool ? value.getBool(def) : def;
}

}  // namespace

const char* Quest::getActionName(int32_t type) { return type >= 0 && type < numActionTypes ? kActionNames[type] : ""; }

void Quest::setDoubleSizePacks(bool doubleSize) { gDoubleSizePacks = doubleSize; }

Quest::~Quest() {
    if (_numRegs == 0) return;
    stopListening();
    EventManager::instance()->unregisterListener(EVENT_CONTENT_REQUEST_COMPLETE, this);
}

bool Quest::load(const game_logic::quests::Quest* record, BaseContext* starBase) {
    if (!QUV_CHECK_AS(record && starBase, "info && starBase")) return false;
    mStarBase = starBase;
    mName = record->name().c_str();
    mGroup = record->group().c_str();
    mProgress = record->progress();
    mActionCompleted = record->action_completed();
    mActionFailed = record->action_failed();
    mRewardClaimed = record->reward_claimed();
    mTargetStarPortCapacity = 0;
    if (mActionFailed) mActionCompleted = true;

    const plist::Elem entry = findEntry(mGroup.c_str(), mName.c_str());
    if (!entry) return false;

    const char* action = readText(entry, "action");
    mActionType = numActionTypes;
    for (int32_t i = 0; i < numActionTypes; ++i)
        if (strcmp(action, kActionNames[i]) == 0) mActionType = i;
    QUV_ASSERT_AS(mActionType != numActionTypes, "!\"Unknown action type!\"");

    switch (mActionType) {
        case atBuildingBuild:
        case atBuildingUpgrade:
            mTargetBuildingType = Building::getTypeByName(readText(entry, "target"));
            if (mTargetBuildingType < 0 || mTargetBuildingType >= Building::numBuildingTypes) return false;
            break;
        case atUnitResearch:
        case atUnitProduction: {
            const int32_t unit = units::getTypeByName(readText(entry, "target"));
            if (!QUV_CHECK_AS(unit >= 0 && unit < units::numUnitTypes, "!\"Unknown unit type name!\"")) return false;
            mTargetUnitType = unit;
            break;
        }
        case atStarPortCapacity:
            mTargetStarPortCapacity = readInt(entry, "star_port_capacity");
            QUV_ASSERT_AS(mTargetStarPortCapacity > 0, "mTargetStarPortCapacity > 0");
            break;
        case numActionTypes:
            QUV_ASSERT_AS(false, "!\"Unknown quest action type!\"");
            return false;
        default:
            break;
    }

    mTargetLevel = readInt(entry, "level");
    mTargetCount = readInt(entry, "amount");
    mRewardTitan = readInt(entry, "reward_titan");
    mRewardEnergy = readInt(entry, "reward_energy");
    mRewardCrystals = readInt(entry, "reward_crystals");

    const plist::Elem modules = entry.get("reward_modules");
    if (modules.getType() == plist::tArray && modules.getNumElems() > 0) {
        mRewardIsModule = true;
        const plist::Elem module = modules.getAt(0);
        const char* typeName = readText(module, "module_type");
        mRewardModuleType = QUV_CHECK_AS(*typeName, "typeName && *typeName") ? Module::getTypeByName(typeName) : 35;
        mRewardModuleLevel = readInt(module, "module_level");
        const char* tierName = readText(module, "module_tier");
        mRewardModuleTier = QUV_CHECK_AS(*tierName, "tierName && *tierName") ? Module::getTierByName(tierName) : 3;
    }

    mDownloadable = readBool(entry, "downloadable", false);
    if (entry.get("downloadable_new")) mDownloadable = readBool(entry, "downloadable_new", false);

    const plist::Elem condition = entry.get("start_condition");
    if (condition.getType() == plist::tDict) mStartConditionQuestName = readText(condition, "quest_name");
    return true;
}

bool Quest::isStartConditionCompleted() const {
    if (mStartConditionQuestName.empty()) return true;
    if (!QUV_CHECK_AS(mStarBase && mList, "mStarBase")) return false;
    const Quest* condition = mList->getQuestByName(mStartConditionQuestName.c_str());
    return condition ? condition->isRewardClaimed() : true;
}

int32_t Quest::unitResearchLevel(const BaseContext& starBase, int32_t unitType) {
    int32_t researcher = units::getResearcherType(unitType, 0);
    if (!QUV_CHECK_AS(researcher == Building::btAcademy || researcher == Building::btMachineShop ||
                          researcher == Building::btHeavyVehicleFactory,
                      "researcherIsValid"))
        researcher = -1;
    if (researcher < 0 || starBase.getBuildingsCount(researcher) == 0) return unitType == 0 ? 1 : 0;
    const Building* building = starBase.getBuildingOfType(researcher, 0);
    return building ? building->getLevelOf(unitType) : -1;
}

void Quest::updateProgress() {
    if (!QUV_CHECK_AS(!mActionCompleted && mStarBase, "!mActionCompleted && mStarBase")) return;
    switch (mActionType) {
        case atBuildingBuild:
        case atBuildingUpgrade: {
            const int32_t minLevel = mActionType == atBuildingBuild ? 1 : mTargetLevel;
            int32_t count = 0;
            if (QUV_CHECK_AS(mTargetBuildingType >= 0 && mTargetBuildingType < Building::numBuildingTypes,
                             "buildingType < Building::numBuildingTypes"))
                for (const Building* b : mStarBase->getBuildings(mTargetBuildingType))
                    if (b->getLevel() >= minLevel) ++count;
            mProgress = count;
            if (mProgress >= mTargetCount) onActionCompleted();
            break;
        }
        case atUnitResearch:
            if (unitResearchLevel(*mStarBase, mTargetUnitType) >= mTargetLevel) {
                mProgress = 1;
                onActionCompleted();
            }
            break;
        case atUnitProduction:
        case atCorpWar:
        case atCorpWin:
        case atManual:
            if (mProgress >= mTargetCount) onActionCompleted();
            break;
        case atJoinCorp:
            if (*mStarBase->getCorporationInfo()->getId()) onActionCompleted();
            break;
        case atStarPortCapacity: {
            mProgress = mStarBase->countStarPortsWithCapacity(mTargetStarPortCapacity);
            if (mProgress >= mTargetCount) onActionCompleted();
            break;
        }
        default:
            break;
    }
}

void Quest::addProgress() {
    ++mProgress;
    updateProgress();
}

void Quest::callScript(const char* method) {
    if (mStarBase) mStarBase->callScript(method, {ScriptArg::t(mName.c_str())});
}

void Quest::onActionCompleted() {
    if (!QUV_CHECK_AS(!mActionCompleted, "!mActionCompleted")) return;
    mActionCompleted = true;
    mActionFailed = false;
    callScript("onQuestCompleted");
}

void Quest::setProgressForManual(int32_t progress) {
    if (!QUV_CHECK_AS(mActionType == atManual, "mActionType == atManual")) return;
    if (!QUV_CHECK_AS(!mActionCompleted, "!mActionCompleted")) return;
    if (progress == mProgress) return;
    mProgress = std::clamp(progress, 0, std::max(mTargetCount, 0));
    actions::own("quest_set_progress",
                 {actions::Param("quest_name", mName.c_str()), actions::Param("progress", mProgress)});
    updateProgress();
}

void Quest::setCompleteManual() {
    if (!QUV_CHECK_AS(!mActionCompleted, "!mActionCompleted")) return;
    actions::own("quest_set_progress",
                 {actions::Param("quest_name", mName.c_str()), actions::Param("progress", mTargetCount)});
    onActionCompleted();
}

void Quest::setFailedManual() {
    if (!QUV_CHECK_AS(!mActionCompleted, "!mActionCompleted")) return;
    actions::own("quest_set_is_fail", {actions::Param("quest_name", mName.c_str())});
    mActionCompleted = true;
    mActionFailed = true;
    callScript("onQuestCompleted");
}

bool Quest::canClaimReward() const {
    return mActionCompleted && !mActionFailed && !mRewardClaimed && mStarBase &&
           mStarBase->getMode() == BaseContext::modeOwn;
}

bool Quest::claimReward() {
    if (!QUV_CHECK_AS(canClaimReward(), "can")) return false;
    if (mRewardTitan > 0) {
        mStarBase->addResourceToStorages(resources::rtTitan, mRewardTitan, false);
        mStarBase->callScript("onChangeResourcesCount");
    }
    if (mRewardEnergy > 0) {
        mStarBase->addResourceToStorages(resources::rtEnergy, mRewardEnergy, false);
        mStarBase->callScript("onChangeResourcesCount");
    }
    if (mRewardCrystals > 0) mStarBase->addCrystals(mRewardCrystals, "quest");
    actions::own("quest_claim_reward", {actions::Param("quest_id", mName.c_str())});
    mRewardClaimed = true;
    mIsActive = false;
    deleteResources();
    callScript("onQuestRewardClaimed");
    return true;
}

simple_string<64> Quest::getPackName() const {
    simple_string<64> name;
    if (mName.empty()) return name;
    name.format("quest_%s%s", mName.c_str(), gDoubleSizePacks ? "_2x" : "");
    return name;
}

bool Quest::isResourcesLoaded() {
    if (mDownloadable) {
        const simple_string<64> pack = getPackName();
        if (pack.empty() || !contentPacks().isDownloaded(pack.c_str())) {
            QUV_LOG_INFO("isResourcesLoaded() not loaded.\n");
            startDownloadResources();
            return false;
        }
    }
    if (mResourcesState == rsLoaded) return true;
    if (mDownloadable && !contentPacks().open(getPackName().c_str()))
        QUV_LOG_INFO("isResourcesLoaded() can't open content.\n");
    mResourcesState = rsLoaded;
    return true;
}

void Quest::startDownloadResources() {
    if (mResourcesState == rsDownloading) {
        QUV_LOG_INFO("startDownloadResources() already downloading.\n");
        return;
    }
    if (mResourcesState == rsLoaded) {
        QUV_LOG_INFO("startDownloadResources() already loaded.\n");
        return;
    }
    const simple_string<128> pack(getPackName().c_str());
    if (pack.empty()) return;
    if (contentPacks().isDownloaded(pack.c_str())) {
        QUV_LOG_INFO("startDownloadResources() already loaded.\n");
        return;
    }
    if (contentPacks().isDownloading()) {
        QUV_LOG_INFO("startDownloadResources() some content is already downloading.\n");
        return;
    }
    EventManager::instance()->registerListener(EVENT_CONTENT_REQUEST_COMPLETE, this);
    mResourcesState = rsDownloading;
    contentPacks().requestUpdate(pack.c_str());
}

void Quest::stopListening() {
    EventManager::instance()->unregisterListener(EVENT_CONTENT_DOWNLOAD_COMPLETE, this);
    EventManager::instance()->unregisterListener(EVENT_CONTENT_PACKAGE_FAILED, this);
}

// A failed request or download leaves the pack not loaded, so the next request retries it;
// the quest stops listening, so another pack's end is never taken for its own.
void Quest::onEvent(uint8_t id, void* data) {
    EventManager* events = EventManager::instance();
    const simple_string<64> pack = getPackName();
    if (id == EVENT_CONTENT_REQUEST_COMPLETE) {
        events->unregisterListener(EVENT_CONTENT_REQUEST_COMPLETE, this);
        if (data && *static_cast<const int32_t*>(data) == 0) {
            events->registerListener(EVENT_CONTENT_DOWNLOAD_COMPLETE, this);
            events->registerListener(EVENT_CONTENT_PACKAGE_FAILED, this);
            contentPacks().startDownload();
        } else {
            QUV_LOG_INFO("onEvent() EVENT_CONTENT_REQUEST_COMPLETE error.\n");
            mResourcesState = rsNotLoaded;
        }
    } else if (id == EVENT_CONTENT_DOWNLOAD_COMPLETE) {
        stopListening();
        // The batch may have held other packs: only this pack's archive on disk counts.
        if (!data || !contentPacks().isDownloaded(pack.c_str())) {
            QUV_LOG_INFO("onEvent() EVENT_CONTENT_DOWNLOADING_COMPLETE error.\n");
            mResourcesState = rsNotLoaded;
            return;
        }
        if (mStarBase) mStarBase->callScript("onQuestContentDownloadingComplete");
        if (mResourcesState != rsLoaded) {
            if (!contentPacks().open(pack.c_str())) QUV_LOG_INFO("onEvent() can't open content.\n");
            mResourcesState = rsLoaded;
        }
    } else if (id == EVENT_CONTENT_PACKAGE_FAILED) {
        const char* failed = static_cast<const char*>(data);
        if (!failed || strcmp(failed, pack.c_str()) != 0) return;
        stopListening();
        QUV_LOG_INFO("onEvent() EVENT_CONTENT_DOWNLOADING_ERROR.\n");
        mResourcesState = rsNotLoaded;
    }
}

void Quest::deleteResources() {
    const simple_string<64> pack = getPackName();
    if (!pack.empty() && contentPacks().isDownloaded(pack.c_str())) {
        if (mResourcesState == rsLoaded) contentPacks().close(pack.c_str());
        simple_string<256> path;
        path.format("downloadable_content/%s.zip", pack.c_str());
        file::remove(file::stPersistentStorage, path.c_str());
        contentPacks().removeContentInfo(pack.c_str());
    }
    mResourcesState = rsNotLoaded;
}

}  // namespace gameAPI
