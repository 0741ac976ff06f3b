#include "tools/local_server/kept_base.h"

#include <algorithm>
#include <cstring>

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/resources.h"
#include "tools/local_server/daily_progress.h"
#include "user_actions.pb.h"

namespace local_server {

namespace {

using game_logic::builds::Build;
using game_logic::user_actions::StarBaseUserAction;
using gameAPI::Building;

// An integer argument by name; `fallback` when the action has none.
int32_t intArg(const StarBaseUserAction& action, const char* name, int32_t fallback = 0) {
    for (const auto& arg : action.args()) {
        if (arg.name() != name) continue;
        if (arg.has_int_value()) return arg.int_value();
        int32_t value = 0;
        if (arg.data().size() == sizeof(value)) memcpy(&value, arg.data().data(), sizeof(value));
        return value;
    }
    return fallback;
}

int32_t modelType(const Build& build) {
    return Building::getBuildingTypeByProtoType(static_cast<int32_t>(build.type()));
}

int32_t protoResource(int32_t modelResource) {
    return modelResource < gameAPI::resources::numResourceTypes ? gameAPI::resources::toProtoResourceType(modelResource)
                                                                : -1;
}

// What one building holds at most of a resource, as the client's storages reckon it.
int64_t storageCapacity(const Build& build, int32_t modelResource) {
    using gameAPI::BaseStorage;
    namespace rs = gameAPI::resources;
    const int32_t type = modelType(build);
    const auto level = static_cast<int32_t>(build.level());
    if (level <= 0) return 0;
    switch (type) {
        case Building::btHeadquarters:
            return modelResource == rs::rtAntimatter ? BaseStorage::getInfo_am_capacity(type, level)
                                                     : BaseStorage::getInfo_capacity(type, level);
        case Building::btSpaceHeadquarters:
            return BaseStorage::getInfo_capacity(type, level);
        case Building::btTitanStorage:
            return modelResource == rs::rtTitan ? BaseStorage::getInfo_capacity(type, level) : 0;
        case Building::btEnergyStorage:
            return modelResource == rs::rtEnergy ? BaseStorage::getInfo_capacity(type, level) : 0;
        case Building::btAntimatterStorage:
            return modelResource == rs::rtAntimatter ? BaseStorage::getInfo_capacity(type, level) : 0;
        default:
            return 0;
    }
}

}  // namespace

KeptBase::KeptBase(game_logic::profile_data::ProfileData base) : mBase(std::move(base)) {}

void KeptBase::restore(StoredBase stored) {
    std::lock_guard<std::mutex> lock(mMutex);
    *mBase.mutable_star_base() = std::move(*stored.base.mutable_star_base());
    *mBase.mutable_player_info() = std::move(*stored.base.mutable_player_info());
    mUpgradeStarted = std::move(stored.upgradeStarted);
    if (stored.hasCalendar) {
        mBase.set_daily_reward_day(stored.base.daily_reward_day());
        mBase.set_daily_rewards_reset_time(stored.base.daily_rewards_reset_time());
        *mBase.mutable_daily_rewards() = std::move(*stored.base.mutable_daily_rewards());
    }
    if (stored.hasMissions) *mBase.mutable_mission_levels() = std::move(*stored.base.mutable_mission_levels());
}

void KeptBase::storeIn(std::string path, std::function<void(const std::string&)> onError) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPath = std::move(path);
    mOnError = std::move(onError);
}

// Under the lock, so that the files are written in the order of the changes.
void KeptBase::store(uint32_t now) {
    if (mPath.empty()) return;
    const std::string bytes = encodeStoredBase(mBase, mUpgradeStarted, now);
    std::string problem = bytes.empty() ? "the base lacks a required part" : "";
    if ((bytes.empty() || !writeFileAtomically(mPath, bytes, problem)) && mOnError)
        mOnError("cannot keep the base: " + problem);
}

Build* KeptBase::find(uint32_t uid) {
    for (Build& build : *mBase.mutable_star_base()->mutable_builds())
        if (build.id() == uid) return &build;
    return nullptr;
}

int64_t KeptBase::held(int32_t protoType) const {
    int64_t total = 0;
    for (const Build& build : mBase.star_base().builds())
        for (const auto& r : build.resources())
            if (static_cast<int32_t>(r.type()) == protoType) total += r.count();
    return total;
}

void KeptBase::take(int32_t protoType, int64_t amount) {
    for (Build& build : *mBase.mutable_star_base()->mutable_builds()) {
        for (auto& r : *build.mutable_resources()) {
            if (amount <= 0) return;
            if (static_cast<int32_t>(r.type()) != protoType) continue;
            const int64_t taken = std::min<int64_t>(amount, r.count());
            r.set_count(static_cast<uint32_t>(r.count() - taken));
            amount -= taken;
        }
    }
}

void KeptBase::give(int32_t protoType, int64_t amount, uint32_t except) {
    if (amount <= 0) return;
    for (Build& build : *mBase.mutable_star_base()->mutable_builds()) {
        if (build.id() == except) continue;
        for (auto& r : *build.mutable_resources()) {
            if (static_cast<int32_t>(r.type()) != protoType) continue;
            r.set_count(static_cast<uint32_t>(std::min<int64_t>(r.count() + amount, UINT32_MAX)));
            return;
        }
    }
}

bool KeptBase::atMaxLevel(const Build& build) {
    const int32_t type = modelType(build);
    return type >= Building::numBuildingTypes || int64_t(build.level()) >= Building::getMaxLevel(type, false);
}

void KeptBase::levelUp(Build& build) {
    build.clear_upgrade_process();
    if (!atMaxLevel(build)) build.set_level(build.level() + 1);
    mUpgradeStarted.erase(build.id());
}

void KeptBase::finishDueUpgrades(uint32_t now) {
    for (Build& build : *mBase.mutable_star_base()->mutable_builds()) {
        if (!build.has_upgrade_process()) continue;
        const auto started = mUpgradeStarted.find(build.id());
        const uint32_t since = started == mUpgradeStarted.end() ? now : started->second;
        if (now >= since && now - since >= build.upgrade_process().data().duration()) levelUp(build);
    }
}

// A drone pod's drone bears the pod's id; a free one is on no running upgrade.
uint32_t KeptBase::freeDrone() const {
    for (const Build& pod : mBase.star_base().builds()) {
        if (pod.type() != game_logic::builds::BUILDING_DRON_POD) continue;
        const bool busy =
            std::any_of(mBase.star_base().builds().begin(), mBase.star_base().builds().end(), [&pod](const Build& b) {
                return b.has_upgrade_process() && b.upgrade_process().data().has_drone_uid() &&
                       b.upgrade_process().data().drone_uid() == pod.id();
            });
        if (!busy) return pod.id();
    }
    return 0;
}

bool KeptBase::startUpgrade(uint32_t uid, uint32_t now) {
    Build* build = find(uid);
    if (!build || build->has_upgrade_process() || atMaxLevel(*build)) return false;
    const int32_t type = modelType(*build);
    const int32_t level = static_cast<int32_t>(build->level());
    if (level == 0 && Building::getInfo_needCrystalsForBuild(type)) {
        int32_t count = 0;
        for (const Build& b : mBase.star_base().builds()) count += modelType(b) == type;
        spendCrystals(Building::getInfo_getNumCrystalsForBuildNew(type, std::max(count - 1, 0)));
    } else {
        take(protoResource(Building::getInfo_upgradeCostResource(nullptr, type, level)),
             Building::getInfo_upgradeCost(nullptr, type, level));
    }
    const int32_t duration = Building::getInfo_buildTime(nullptr, type, level);
    if (duration <= 0) {
        levelUp(*build);
        return true;
    }
    const uint32_t drone = freeDrone();
    auto* data = build->mutable_upgrade_process()->mutable_data();
    data->set_elapsed_time(0);
    data->set_duration(static_cast<uint32_t>(duration));
    data->set_value_4(0);
    if (drone) data->set_drone_uid(drone);
    mUpgradeStarted[uid] = now;
    return true;
}

bool KeptBase::cancelUpgrade(uint32_t uid) {
    Build* build = find(uid);
    if (!build || !build->has_upgrade_process()) return false;
    const int32_t type = modelType(*build);
    const int32_t level = static_cast<int32_t>(build->level());
    const int32_t refund =
        gameAPI::cfg::getCancelResourceRestorePercent() * Building::getInfo_upgradeCost(nullptr, type, level) / 100;
    give(protoResource(Building::getInfo_upgradeCostResource(nullptr, type, level)), refund);
    build->clear_upgrade_process();
    mUpgradeStarted.erase(uid);
    if (level == 0) {
        // A construction cancelled: the building goes.
        auto* builds = mBase.mutable_star_base()->mutable_builds();
        builds->erase(std::find_if(builds->begin(), builds->end(), [uid](const Build& b) { return b.id() == uid; }));
    }
    return true;
}

bool KeptBase::finishUpgrade(uint32_t uid, uint32_t now) {
    Build* build = find(uid);
    if (!build || !build->has_upgrade_process() || atMaxLevel(*build)) return false;
    // The price of the time left, as the model reckons it.
    const uint32_t duration = build->upgrade_process().data().duration();
    const auto started = mUpgradeStarted.find(uid);
    const uint32_t elapsed = started == mUpgradeStarted.end() || now < started->second ? 0 : now - started->second;
    const int32_t left = elapsed < duration ? static_cast<int32_t>(duration - elapsed) : 0;
    spendCrystals(static_cast<int32_t>(duration) <= gameAPI::cfg::getFreeTimeForUpgradeSeconds()
                      ? 0
                      : gameAPI::resources::getCrystalsForTime(left));
    levelUp(*build);
    return true;
}

bool KeptBase::upgradeInstantly(uint32_t uid, int32_t crystals) {
    Build* build = find(uid);
    if (!build || build->has_upgrade_process() || atMaxLevel(*build)) return false;
    const int32_t type = modelType(*build);
    const int32_t level = static_cast<int32_t>(build->level());
    const int32_t resource = protoResource(Building::getInfo_upgradeCostResource(nullptr, type, level));
    take(resource, std::min<int64_t>(held(resource), Building::getInfo_upgradeCost(nullptr, type, level)));
    spendCrystals(crystals);
    levelUp(*build);
    return true;
}

void KeptBase::spendCrystals(int32_t crystals) {
    auto* info = mBase.mutable_player_info();
    info->set_crystals(static_cast<uint32_t>(std::max<int64_t>(int64_t(info->crystals()) - std::max(crystals, 0), 0)));
}

bool KeptBase::addBuilding(uint32_t uid, int32_t protoType, int32_t x, int32_t y) {
    if (uid == 0 || find(uid) || Building::getBuildingTypeByProtoType(protoType) >= Building::numBuildingTypes)
        return false;
    Build* build = mBase.mutable_star_base()->add_builds();
    build->set_id(uid);
    build->mutable_position()->set_x(x);
    build->mutable_position()->set_y(y);
    build->set_type(static_cast<game_logic::builds::BuildingType>(protoType));
    build->set_value_4(0);
    build->set_level(0);
    auto* base = mBase.mutable_star_base();
    base->set_last_uid(std::max(base->last_uid(), uid));
    return true;
}

bool KeptBase::collect(uint32_t uid, int32_t protoType, int32_t value) {
    Build* build = find(uid);
    if (!build || value <= 0) return false;
    for (auto& r : *build->mutable_resources())
        if (static_cast<int32_t>(r.type()) == protoType)
            r.set_count(r.count() > uint32_t(value) ? r.count() - value : 0);
    give(protoType, value, uid);
    return true;
}

void KeptBase::addCrystals(uint32_t crystals) {
    auto* info = mBase.mutable_player_info();
    info->set_crystals(static_cast<uint32_t>(std::min<int64_t>(int64_t(info->crystals()) + crystals, UINT32_MAX)));
}

void KeptBase::fillStorages(int32_t modelResource, int64_t amount) {
    const int32_t protoType = protoResource(modelResource);
    for (Build& build : *mBase.mutable_star_base()->mutable_builds()) {
        if (amount <= 0) return;
        const int64_t capacity = storageCapacity(build, modelResource);
        if (capacity <= 0) continue;
        game_logic::resources::Resource* held = nullptr;
        for (auto& r : *build.mutable_resources())
            if (static_cast<int32_t>(r.type()) == protoType) held = &r;
        if (!held) {
            held = build.add_resources();
            held->set_type(static_cast<game_logic::resources::ResourceType>(protoType));
            held->set_count(0);
        }
        const int64_t added = std::min<int64_t>(amount, std::max<int64_t>(capacity - held->count(), 0));
        held->set_count(static_cast<uint32_t>(held->count() + added));
        amount -= added;
    }
}

// Only the current day, claimable and not yet taken; a building day is paid by the
// building's own action, so a claim of one changes nothing.
bool KeptBase::claimDailyReward(uint32_t index) {
    if (index != mBase.daily_reward_day() || index >= uint32_t(mBase.daily_rewards_size())) return false;
    game_logic::daily_rewards::DailyReward& day = *mBase.mutable_daily_rewards(int(index));
    if (!day.can_take() || day.taken() || day.build_rewards_size() > 0) return false;
    addCrystals(day.crystals());
    fillStorages(gameAPI::resources::rtAntimatter, day.antimatter());
    for (const auto& reward : day.resources_rewards()) {
        const int32_t resource = gameAPI::resources::fromProtoResourceType(reward.resource_type());
        int64_t capacity = 0;
        for (const Build& build : mBase.star_base().builds()) capacity += storageCapacity(build, resource);
        // The client's own reckoning, float and all, so that both sides agree on the amount.
        const auto share = static_cast<int32_t>(static_cast<float>(reward.percent()) / 100.0f *
                                                static_cast<float>(capacity));
        fillStorages(resource, share);
    }
    day.set_taken(true);
    day.set_can_take(false);
    return true;
}

// A complete mission pays once; its slot then waits its level's pause for the next one.
bool KeptBase::claimMission(int32_t level, uint32_t now) {
    for (auto& slot : *mBase.mutable_mission_levels()) {
        if (static_cast<int32_t>(slot.level()) != level || !slot.has_mission()) continue;
        const auto& mission = slot.mission();
        if (mission.required() > 0 && mission.counter() < mission.required()) return false;
        addCrystals(slot.reward_crystals());
        slot.clear_mission();
        slot.clear_reward_crystals();
        slot.clear_reward_hero_cards();
        slot.set_is_new(false);
        slot.set_update_time(now + static_cast<uint32_t>(std::max(gameAPI::Missions::updateTimeSeconds(level), 0)));
        return true;
    }
    return false;
}

// As the client moves on when its day's time is up: a missed or taken day gives way to the
// next, which can then be taken; a building day waits for its building.
bool KeptBase::advanceDay(uint32_t now, uint32_t early) {
    const uint32_t index = mBase.daily_reward_day();
    if (uint64_t(now) + early < mBase.daily_rewards_reset_time() || index + 1 >= uint32_t(mBase.daily_rewards_size()))
        return false;
    game_logic::daily_rewards::DailyReward& current = *mBase.mutable_daily_rewards(int(index));
    if (current.build_rewards_size() > 0) return false;
    current.set_can_take(false);
    mBase.set_daily_reward_day(index + 1);
    mBase.mutable_daily_rewards(int(index + 1))->set_can_take(true);
    mBase.set_daily_rewards_reset_time(now + kDayLength);
    return true;
}

bool KeptBase::passTime(uint32_t now) {
    bool changed = advanceDay(now, 0);
    const game_logic::missions::Missions next = dailyMissions();
    for (auto& slot : *mBase.mutable_mission_levels()) {
        if (slot.has_mission() || slot.update_time() > now) continue;
        for (const auto& fresh : next.levels())
            if (fresh.level() == slot.level()) {
                slot = fresh;
                changed = true;
            }
    }
    return changed;
}

std::vector<std::string> KeptBase::apply(const std::vector<std::pair<std::string, std::string>>& params, uint32_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    finishDueUpgrades(now);
    const bool passed = passTime(now);
    std::vector<std::string> applied;
    for (const auto& [key, value] : params) {
        StarBaseUserAction action;
        if (key != "action" || !action.ParseFromString(value)) continue;
        const std::string& name = action.name();
        const auto uid = static_cast<uint32_t>(intArg(action, "objUID"));
        bool changed = false;
        if (name == "building_upgrade_start")
            changed = startUpgrade(uid, now);
        else if (name == "building_upgrade_cancel")
            changed = cancelUpgrade(uid);
        else if (name == "building_upgrade_finish_now")
            changed = finishUpgrade(uid, now);
        else if (name == "building_upgrade_instantly")
            changed = upgradeInstantly(uid, intArg(action, "crystals"));
        else if (name == "add_building" || name == "add_building_with_discount")
            changed = addBuilding(uid, intArg(action, "type"), intArg(action, "x"), intArg(action, "y"));
        else if (name == "mine_collect_resources")
            changed = collect(uid, intArg(action, "type"), intArg(action, "value"));
        else if (name == "claim_daily_reward")
            changed = claimDailyReward(static_cast<uint32_t>(intArg(action, "day", -1)));
        else if (name == "mission_claim_reward")
            changed = claimMission(intArg(action, "mission_level"), now);
        else if (name == "update_daily_rewards")
            changed = advanceDay(now, kDayEarly);
        if (changed) applied.push_back(name);
    }
    if (passed || !applied.empty()) store(now);
    return applied;
}

game_logic::profile_data::ProfileData KeptBase::at(uint32_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    finishDueUpgrades(now);
    if (passTime(now)) store(now);
    game_logic::profile_data::ProfileData out = mBase;
    for (Build& build : *out.mutable_star_base()->mutable_builds()) {
        const auto started = mUpgradeStarted.find(build.id());
        if (!build.has_upgrade_process() || started == mUpgradeStarted.end()) continue;
        build.mutable_upgrade_process()->mutable_data()->set_elapsed_time(now - started->second);
    }
    return out;
}

game_logic::daily_rewards::DailyRewards KeptBase::calendar(uint32_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    bool changed = passTime(now);
    const int days = mBase.daily_rewards_size();
    if (days == 0 || (mBase.daily_reward_day() + 1 >= uint32_t(days) && mBase.daily_rewards(days - 1).taken())) {
        const game_logic::daily_rewards::DailyRewards fresh = dailyCalendar(now);
        mBase.set_daily_reward_day(fresh.current_day());
        mBase.set_daily_rewards_reset_time(fresh.reset_time());
        *mBase.mutable_daily_rewards() = fresh.days();
        changed = true;
    }
    if (changed) store(now);
    game_logic::daily_rewards::DailyRewards out;
    out.set_reset_time(mBase.daily_rewards_reset_time());
    out.set_current_day(mBase.daily_reward_day());
    *out.mutable_days() = mBase.daily_rewards();
    return out;
}

game_logic::missions::Missions KeptBase::missions(uint32_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (passTime(now)) store(now);
    game_logic::missions::Missions out;
    *out.mutable_levels() = mBase.mission_levels();
    return out;
}

}  // namespace local_server
