#include "sources/gameAPI/logic/progress/DailyRewards.h"

#include <algorithm>
#include <climits>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/progress/ProgressRequest.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

DailyRewards::Item::Item() = default;
DailyRewards::Item::~Item() = default;
DailyRewards::Item::Item(Item&&) noexcept = default;
DailyRewards::Item& DailyRewards::Item::operator=(Item&&) noexcept = default;

bool DailyRewards::Day::hasBuilding() const {
    return std::any_of(items.begin(), items.end(), [](const Item& i) { return i.kind == drBuilding; });
}

DailyRewards::DailyRewards(BaseContext* starBase) : mStarBase(starBase) {}

DailyRewards::~DailyRewards() {
    // Forgotten before the cancel, whose answer comes at once: it is no failure to retry.
    mRequest.cancel();
}

int32_t DailyRewards::buildingTypeOfProto(int32_t value) { return Building::getBuildingTypeByProtoType(value); }

int32_t DailyRewards::updateTimeSeconds() {
    const plist::Elem attr = cfg::get(cfg::docDailyRewards).get("update_time");
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return cfg::parseDuration(attr.isNull() ? "22h" : attr.getString("22h"));
}

// ---- loading ----

void DailyRewards::clear() {
    mDays.clear();
    mResetRewardsTime = 0;
    mTimeToUpdate = 0;
    mValid = false;
}

void DailyRewards::loadDay(const game_logic::daily_rewards::DailyReward& message, Day& day) {
    auto fits = [&day] { return day.items.size() < kMaxItems; };
    int taken = 0;
    for (const auto& r : message.resources_rewards()) {
        if (!fits() || taken++ >= 3) break;
        Item item;
        item.kind = drResources;
        switch (r.resource_type()) {
            case 1:
                item.subType = 0;
                break;
            case 2:
                item.subType = 1;
                break;
            case 4:
                item.subType = 2;
                break;
            default:
                QUV_CHECK_AS(false, "Unknown proto resource type!");
                item.subType = 3;
        }
        item.percent = static_cast<int32_t>(std::min<uint32_t>(r.percent(), INT_MAX));
        day.items.push_back(std::move(item));
    }
    QUV_CHECK_AS(message.build_rewards_size() <= 1, "data->build_rewards_size() <= 1");
    if (message.build_rewards_size() > 0 && fits()) {
        Item item;
        item.kind = drBuilding;
        item.subType = buildingTypeOfProto(message.build_rewards(0).building_type());
        QUV_CHECK_AS(item.subType < Building::numBuildingTypes, "buildingType < numBuildingTypes");
        day.items.push_back(std::move(item));
    }
    for (const auto& m : message.module_rewards()) {
        if (!fits()) break;
        Item item;
        item.kind = drModule;
        auto module = std::make_unique<Module>();
        if (m.has_module() && module->load(&m.module())) item.module = std::move(module);
        item.moduleTier = static_cast<int32_t>(m.tier()) - 1;
        if (!QUV_CHECK_AS(item.moduleTier >= 0 && item.moduleTier < Module::numTiers, "moduleTier < numTiers"))
            item.moduleTier = 0;
        day.items.push_back(std::move(item));
    }
    for (const auto& u : message.units_rewards()) {
        if (!fits()) break;
        Item item;
        item.kind = drUnits;
        item.subType = static_cast<int32_t>(u.unit_type()) - 1;
        QUV_CHECK_AS(item.subType >= 0 && item.subType <= 9, "unitType < numUnitTypes");
        item.count = static_cast<int32_t>(std::min<uint32_t>(u.count(), INT_MAX));
        day.items.push_back(std::move(item));
    }
    if (message.unit_production_accelerate() != 0 && fits()) {
        Item item;
        item.kind = drUnitProductionAccelerate;
        item.count = static_cast<int32_t>(std::min<uint32_t>(message.unit_production_accelerate(), INT_MAX));
        day.items.push_back(std::move(item));
    }
    if (message.boost() != 0 && fits()) {
        Item item;
        item.kind = drBoost;
        const MiniBoosts::Key key = MiniBoosts::keyOfType(static_cast<int32_t>(message.boost()));
        item.boostType = key.paramType;
        item.boostTarget = key.subType;
        day.items.push_back(std::move(item));
    }
    day.crystals = static_cast<int32_t>(std::min<uint32_t>(message.crystals(), INT_MAX));
    day.antimatter = static_cast<int32_t>(std::min<uint32_t>(message.antimatter(), INT_MAX));
    if (message.has_advisor_reward()) {
        const auto& advisor = message.advisor_reward();
        day.advisorCrystals = static_cast<int32_t>(std::min<uint32_t>(advisor.crystals(), INT_MAX));
        for (const auto& r : advisor.resources_without_storage()) {
            // The wire counts the types from 1.
            if (r.type() < 1) continue;
            day.advisorResources.push_back(
                {static_cast<int32_t>(r.type()) - 1, static_cast<int32_t>(std::min<uint32_t>(r.count(), INT_MAX))});
        }
    }
    day.state = message.taken() ? dsTaken : message.can_take() ? dsCanTake : dsNotAvailable;
}

void DailyRewards::load(const game_logic::daily_rewards::DailyRewards& calendar) {
    load(calendar.reset_time(), calendar.current_day(), calendar.days());
}

void DailyRewards::load(uint32_t resetTime, uint32_t currentDay,
                        const google::protobuf::RepeatedPtrField<game_logic::daily_rewards::DailyReward>& days) {
    if (!QUV_CHECK_AS(mStarBase != nullptr, "false")) {
        mValid = false;
        return;
    }
    clear();
    for (int i = 0; i < days.size(); ++i) {
        if (!QUV_CHECK_AS(mDays.size() < kMaxDays, "canAdd()")) break;
        mDays.emplace_back();
        Day& day = mDays.back();
        loadDay(days.Get(i), day);
        day.isCurrent = static_cast<uint32_t>(i) == currentDay && (day.state == dsCanTake || day.state == dsTaken);
        if (day.isCurrent) mCurrentDay = i;
    }
    mResetRewardsTime = static_cast<int32_t>(std::min<uint32_t>(resetTime, INT_MAX));
    QUV_CHECK_AS(mResetRewardsTime > 0, "mResetRewardsTime > 0");
    const int64_t left = static_cast<int64_t>(mResetRewardsTime) - serverOrLocalTime();
    mTimeToUpdate = static_cast<int32_t>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
    mValid = !mDays.empty();
    if (!mValid) return;
    mStarBase->callScript("onDailyRewardsLoaded");
    if (mDayReached) {
        mDayReached = false;
        mStarBase->callScript("onDailyRewardsDayReached", {ScriptArg::i(mCurrentDay)});
    }
}

bool DailyRewards::applyAnswer(const void* data, uint32_t size) {
    // A broken answer must not wipe what the player sees.
    game_logic::daily_rewards::DailyRewards answer;
    if (!parseAnswer(answer, data, size, "mDailyRewardsRequestHandle")) return false;
    load(answer);
    return true;
}

// ---- reading ----

const DailyRewards::Day* DailyRewards::getDay(uint32_t day) const {
    if (!QUV_CHECK_AS(day < mDays.size(), "false")) return nullptr;
    return &mDays[day];
}

const DailyRewards::Item* DailyRewards::getRewardItem(uint32_t day, uint32_t item) const {
    if (!QUV_CHECK_AS(day < mDays.size() && item < mDays[day].items.size(), "false")) return nullptr;
    return &mDays[day].items[item];
}

int32_t DailyRewards::getAdvisorResourceWSCount(uint32_t day, int32_t type) const {
    const Day* d = getDay(day);
    if (!d) return 0;
    for (const AdvisorResource& r : d->advisorResources)
        if (r.type == type) return r.count;
    return 0;
}

bool DailyRewards::checkCanTakeCurrentDay() const {
    return mValid && mCurrentDay >= 0 && static_cast<size_t>(mCurrentDay) < mDays.size() &&
           mDays[static_cast<size_t>(mCurrentDay)].state == dsCanTake;
}

// ---- claiming ----

void DailyRewards::claimReward(uint32_t day) {
    if (!QUV_CHECK_AS(day < mDays.size() && mDays[day].state == dsCanTake, "false")) return;
    Day& d = mDays[day];
    d.state = dsProcessing;
    for (const Item& item : d.items) {
        if (item.kind != drBuilding) continue;
        // Paid once the player builds it (onBuildBuilding).
        if (mStarBase) mStarBase->callScript("onDailyRewardsBuildBuilding", {ScriptArg::i(item.subType)});
        return;
    }
    collectDay(day);
}

void DailyRewards::collectDay(uint32_t index) {
    if (!QUV_CHECK_AS(mStarBase && index < mDays.size() && mDays[index].state == dsProcessing, "false")) return;
    Day& day = mDays[index];
    BaseContext& base = *mStarBase;
    if (day.crystals > 0) base.addCrystals(day.crystals, "from_daily_reward");
    if (day.antimatter > 0 && !base.isDeveloper() && QUV_CHECK_AS(base.canChange(), "canChange()")) {
        const int32_t amount = std::min(day.antimatter, base.getResourceFreeSpace(resources::rtAntimatter));
        if (amount > 0) base.addResourceToStorages(resources::rtAntimatter, amount, false);
        base.callScript("onChangeResourcesCount");
    }
    if (day.advisorCrystals > 0) base.addCrystals(day.advisorCrystals, "from_advisor_reward");
    for (const AdvisorResource& r : day.advisorResources)
        base.getResourceWS().grant(r.type, static_cast<uint32_t>(std::max(r.count, 0)));
    // A building day sends no claim: the server learns of it from the building's own action.
    if (!day.hasBuilding()) {
        actions::own("claim_daily_reward", {actions::Param("day", index)});
        protocol::sendActions(true);
    }
    for (const Item& item : day.items) {
        switch (item.kind) {
            case drResources: {
                const float share = static_cast<float>(item.percent) / 100.0f *
                                    static_cast<float>(base.getResourceCapacity(item.subType));
                base.addResource(item.subType, static_cast<int32_t>(share), false);
                break;
            }
            case drModule:
                if (base.getInventory().isRequestPending())
                    ++mPendingModules;
                else
                    base.getInventory().requestCurrentModules();
                break;
            case drUnitProductionAccelerate:
                if (QUV_CHECK_AS(base.getMode() == BaseContext::modeOwn,
                                 "mStarBase && mStarBase->getMode() == StarBase::modeOwn"))
                    base.getPlayerInfoPtr()->setForceUnitCounter(base.getPlayerInfo().getForceUnitCounter() +
                                                                 item.count);
                break;
            case drBoost:
                base.getMiniBoosts().buy(base, {item.boostType, item.boostTarget}, false);
                break;
            default:
                break;
        }
    }
    day.state = dsTaken;
    mTimeToUpdate = updateTimeSeconds();
    const bool last = static_cast<size_t>(mCurrentDay) + 1 == mDays.size();
    if (last)
        mDayReached = true;
    else
        base.callScript("onDailyRewardsDayReached", {ScriptArg::i(static_cast<int32_t>(index))});
    if (last && mDays[static_cast<size_t>(mCurrentDay)].state == dsTaken) requestDailyRewards();
}

void DailyRewards::onBuildBuilding(int32_t buildingType) {
    if (mCurrentDay < 0 || static_cast<size_t>(mCurrentDay) >= mDays.size()) return;
    const auto current = static_cast<uint32_t>(mCurrentDay);
    bool match = false;
    for (const Item& item : mDays[current].items)
        if (item.kind == drBuilding && item.subType == buildingType) match = true;
    // Only a claimed (processing) day is paid; one built before the claim collects nothing.
    if (match && mDays[current].state == dsProcessing) collectDay(current);
}

// ---- the day timer ----

void DailyRewards::advance() {
    // The server learns of every day change, a missed day too.
    actions::own("update_daily_rewards");
    protocol::sendActions(true);
    Day& current = mDays[static_cast<size_t>(mCurrentDay)];
    current.isCurrent = false;
    // A day still being claimed, or never offered, stays current.
    if (current.state == dsCanTake || current.state == dsTaken) ++mCurrentDay;
    Day& next = mDays[static_cast<size_t>(mCurrentDay)];
    next.isCurrent = true;
    next.state = dsCanTake;
    mTimeToUpdate = updateTimeSeconds();
}

void DailyRewards::update(float elapsed) {
    if (!mValid) return;
    const int32_t passed = mSeconds.take(elapsed);
    if (mTimeToUpdate <= 0) return;
    mTimeToUpdate -= passed;
    if (mTimeToUpdate > 0) return;
    const int32_t count = static_cast<int32_t>(mDays.size());
    if (mCurrentDay >= 0 && mCurrentDay < count - 1) {
        // A building day stays current, paid or not, as it does on the server; a new
        // calendar moves it on.
        if (!mDays[static_cast<size_t>(mCurrentDay)].hasBuilding()) {
            if (mStarBase) mStarBase->callScript("onDailyRewardsTimeIsUp");
            advance();
        }
    } else if (mCurrentDay == count - 1 && mDays[static_cast<size_t>(mCurrentDay)].state == dsTaken) {
        requestDailyRewards();
    }
    while (mPendingModules > 0 && mStarBase && !mStarBase->getInventory().isRequestPending()) {
        --mPendingModules;
        mStarBase->getInventory().requestCurrentModules();
    }
}

// ---- the calendar request ----

void DailyRewards::requestDailyRewards() {
    requestList(
        *this, mRequest, kPath,
        "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mDailyMissionsRequestHandle.\n",
        "mDailyRewardsRequestHandle != GS_HANDLE_INVALID", "requestDailyRewards");
}

void DailyRewards::requestFailed() {
    // Retried from the day timer after a doubling wait, never sooner than a second apart
    // and never later than the calendar's own pause.
    mRetryDelay = nextRetryDelay(mRetryDelay, updateTimeSeconds());
    mTimeToUpdate = mRetryDelay;
}

void DailyRewards::retryOver() { mRetryDelay = 0; }

}  // namespace gameAPI
