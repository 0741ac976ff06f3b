#include "sources/gameAPI/logic/match_logs/MatchLog.h"

#include <string>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

constexpr int32_t kProtoCrystals = 1;  // reward item type of crystals

// Resource index of a wire type; the spare index numResourceTypes (asserted) otherwise.
int32_t resourceIndex(int32_t protoType) {
    switch (protoType) {
        case 1: return resources::rtTitan;
        case 2: return resources::rtEnergy;
        case 4: return resources::rtAntimatter;
        default: QUV_ASSERT_MSG(false, "Unknown proto resource type!"); return resources::numResourceTypes;
    }
}

uint32_t withVipBonus(const BaseContext* base, uint32_t credits) {
    if (!base || base->getVip().getLevel() == 0) return credits;
    const float p = Vip::getInfo_bonus(base->getVip().getLevel(), Vip::vbReceivingBlueCredits);
    if (p <= 0) return credits;
    const double value = static_cast<double>(credits) + static_cast<double>(credits) * p / 100.0;
    return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The base is in an attack whose session has finished.
bool attackIsOver(BaseContext* base) {
    return base && base->getMode() == BaseContext::modeAttack && base->getAttackStatus() == AttackStatus::sFinished;
}

template <class List>
bool inRange(const List& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < static_cast<size_t>(list.size());
}

// One field of a group or hero entry; a bad index is asserted with `check` and gives `fallback`.
template <class List, class Entry>
int32_t readField(const List& list, int32_t index, int32_t Entry::*field, int32_t fallback, const char* check) {
    return QUV_CHECK_AS(inRange(list, index), check) ? list[static_cast<size_t>(index)].*field : fallback;
}

}  // namespace

MatchLog::MatchLog() : mAttackerInfo(nullptr), mDefenserInfo(nullptr) {}

MatchLog::~MatchLog() {
    for (Module* module : mRewardModules) delete module;
    mRewardModules.clear();
}

bool MatchLog::addGroups(const GroupInfo& info, simple_array<GroupInfo, kMaxGroups>& list, bool techs) {
    const bool ok = info.type >= 0 && info.type < (techs ? kNumTechTypes : kNumUnitTypes) && info.count > 0 &&
                    info.level > 0;
    if (!QUV_CHECK_AS(ok, techs ? "techInfo.type < techs::numTechTypes && techInfo.count > 0 && techInfo.level > 0"
                                : "unitInfo.type < units::numUnitTypes && unitInfo.count > 0 && unitInfo.level > 0"))
        return false;
    if (QUV_CHECK_AS(list.canAdd(), "canAdd()")) list.add(info);
    return true;
}

bool MatchLog::load(const game_logic::pvp_match::PVPMatch& match, BaseContext* starBase) {
    mStarBase = starBase;
    mMatchId = match.match_id().c_str();
    mTime = match.time();
    mStartTime = match.start_time();
    mCanRecreateUnits = match.can_recreate_units();

    if (!mAttackerInfo.load(match.attacker_info())) return false;
    if (!mDefenserInfo.load(match.defenser_info())) return false;

    mNumStars = match.num_stars();
    mNumTrophies = match.num_trophies();
    mDestroyedPercent = match.destroyed_percent();
    mAttackerWin = match.attacker_win();
    mSpaceBaseDetected = match.space_base_detected();
    mSpaceAttack = match.space_attack();
    mStarBasePower = match.star_base_power();

    mCorpMassacreCredits = withVipBonus(starBase, match.corp_massacre_data().credits());
    mPlayerMassacreCredits = withVipBonus(starBase, match.player_massacre_data().credits());
    mIsNew = match.is_new();

    // Wire types count from 1. A value the enumeration does not know is parsed as an
    // absent field; it is read as 0, a type the check refuses, instead of the default.
    auto group = [](bool has, int32_t wireType, uint32_t count, uint32_t level) {
        return GroupInfo{(has ? wireType : 0) - 1, static_cast<int32_t>(count), static_cast<int32_t>(level)};
    };
    for (const auto& u : match.spawned_units())
        if (!addGroups(group(u.has_unit_type(), u.unit_type(), u.count(), u.level()), mSpawnedUnits, false))
            return false;
    for (const auto& u : match.saved_units())
        if (!addGroups(group(u.has_unit_type(), u.unit_type(), u.count(), u.level()), mSavedUnits, false))
            return false;
    for (const auto& t : match.used_techs())
        if (!addGroups(group(t.has_tech_type(), t.tech_type(), t.count(), t.level()), mUsedTechs, true)) return false;

    for (const auto& h : match.used_heroes()) {
        HeroInfo hero{kNumHeroTypes, static_cast<int32_t>(h.level()), static_cast<int32_t>(h.use_time())};
        if (!h.has_hero_type() || h.hero_type() > kNumHeroTypes) QUV_ASSERT_MSG(false, "Unknown hero type from proto!");
        else hero.type = static_cast<int32_t>(h.hero_type()) - 1;
        if (!QUV_CHECK_AS(hero.type >= 0 && hero.type < kNumHeroTypes && hero.level > 0,
                          "heroInfo.type < Hero::numTypes && heroInfo.level > 0"))
            return false;
        mUsedHeroes.push_back(hero);
    }

    for (const auto& r : match.grab_resources()) {
        const int32_t index = resourceIndex(r.has_type() ? r.type() : 0);
        if (!QUV_CHECK_AS(index < resources::numResourceTypes, "resourceType < resources::numResourceTypes"))
            return false;
        // Hostile sums wrap instead of overflowing.
        mGrabResources[index] = static_cast<int32_t>(static_cast<uint32_t>(mGrabResources[index]) + r.count());
    }

    mAttackerPlayerID = match.attacker_player_id().c_str();
    mDefenserPlayerID = match.defenser_player_id().c_str();
    mIsRevenge = match.is_revenge();
    mAttackerCorpID = match.attacker_corp_id().c_str();
    mAttackerCorpName = match.attacker_corp_name().c_str();
    if (match.has_attacker_corp_crystals())
        mAttackerCorpCrystals = static_cast<int32_t>(match.attacker_corp_crystals());
    mDefenserCorpID = match.defenser_corp_id().c_str();
    mDefenserCorpName = match.defenser_corp_name().c_str();

    mIsDeleted = match.is_deleted();
    mSharingCountdown = match.sharing_countdown();

    if (match.has_units_recreation_cost()) {
        const auto& cost = match.units_recreation_cost();
        mUnitsRecreationCostResourceType = resourceIndex(cost.has_type() ? cost.type() : 0);
        mUnitsRecreationCostResourceCount = static_cast<int32_t>(match.units_recreation_cost().count());
    }
    if (match.has_units_recreation_cost_crystals())
        mUnitsRecreationCostCrystals = static_cast<int32_t>(match.units_recreation_cost_crystals());
    if (match.has_units_recreation_cost_crystals_without_discount())
        mUnitsRecreationCostCrystalsWithoutDiscount =
            static_cast<int32_t>(match.units_recreation_cost_crystals_without_discount());
    if (match.has_units_recreation_time()) mUnitsRecreationTime = static_cast<int32_t>(match.units_recreation_time());

    for (const auto& r : match.techs_recreation_cost())
        mTechsRecreationCostByResource[resourceIndex(r.has_type() ? r.type() : 0)] = static_cast<int32_t>(r.count());

    if (match.has_need_show_ads()) mNeedShowAds = match.need_show_ads();
    mIsBuyer = match.buyer() != 0;

    mIsValid = true;

    QUV_ASSERT(mRewardModules.empty());
    for (const auto& record : match.reward_modules().modules()) {
        if (!QUV_CHECK_AS(mRewardModules.canAdd(), "mRewardModules.canAdd()")) break;
        auto* module = new Module();
        if (!QUV_CHECK_AS(module->load(&record), "loadRes")) {
            delete module;
            continue;
        }
        mRewardModules.add(module);
    }

    for (const auto& video : match.video().videos()) {
        if (video.type() != 1) continue;
        const auto& forced = video.forced_ads_video();
        mForceVideoId = forced.video_id().c_str();
        for (const auto& item : forced.reward().items())
            if (item.type() == kProtoCrystals) mForceVideoCrystals += item.count();
        break;
    }
    return true;
}

int32_t MatchLog::getSpawnedUnitType(int32_t group) const {
    return readField(mSpawnedUnits, group, &GroupInfo::type, kNumUnitTypes,
                     "group >= 0 && group < mSpawnedUnits.size()");
}
int32_t MatchLog::getSpawnedUnitCount(int32_t group) const {
    return readField(mSpawnedUnits, group, &GroupInfo::count, 0, "group >= 0 && group < mSpawnedUnits.size()");
}
int32_t MatchLog::getSpawnedUnitLevel(int32_t group) const {
    return readField(mSpawnedUnits, group, &GroupInfo::level, 0, "group >= 0 && group < mSpawnedUnits.size()");
}
int32_t MatchLog::getSavedUnitType(int32_t group) const {
    return readField(mSavedUnits, group, &GroupInfo::type, kNumUnitTypes, "group >= 0 && group < mSavedUnits.size()");
}
int32_t MatchLog::getSavedUnitCount(int32_t group) const {
    return readField(mSavedUnits, group, &GroupInfo::count, 0, "group >= 0 && group < mSavedUnits.size()");
}
int32_t MatchLog::getSavedUnitLevel(int32_t group) const {
    return readField(mSavedUnits, group, &GroupInfo::level, 0, "group >= 0 && group < mSavedUnits.size()");
}
int32_t MatchLog::getUsedTechType(int32_t group) const {
    return readField(mUsedTechs, group, &GroupInfo::type, kNumTechTypes, "group >= 0 && group < mUsedTechs.size()");
}
int32_t MatchLog::getUsedTechCount(int32_t group) const {
    return readField(mUsedTechs, group, &GroupInfo::count, 0, "group >= 0 && group < mUsedTechs.size()");
}
int32_t MatchLog::getUsedTechLevel(int32_t group) const {
    return readField(mUsedTechs, group, &GroupInfo::level, 0, "group >= 0 && group < mUsedTechs.size()");
}
int32_t MatchLog::getUsedHeroType(int32_t index) const {
    return readField(mUsedHeroes, index, &HeroInfo::type, kNumHeroTypes, "index >= 0 && index < mUsedHeroes.size()");
}
int32_t MatchLog::getUsedHeroLevel(int32_t index) const {
    return readField(mUsedHeroes, index, &HeroInfo::level, 0, "index >= 0 && index < mUsedHeroes.size()");
}
int32_t MatchLog::getUsedHeroTimestamp(int32_t index) const {
    return readField(mUsedHeroes, index, &HeroInfo::timestamp, 0, "index >= 0 && index < mUsedHeroes.size()");
}

int32_t MatchLog::getGrabResources(int32_t resourceType) const {
    // The type is unsigned on this side: a negative one is refused as well.
    if (!QUV_CHECK_AS(static_cast<uint32_t>(resourceType) < resources::numResourceTypes,
                      "resourceType < resources::numResourceTypes"))
        return 0;
    return mGrabResources[resourceType];
}

Module* MatchLog::getRewardModule(int32_t index) const {
    return QUV_CHECK_AS(inRange(mRewardModules, index), "index >= 0 && index < mRewardModules.size()")
               ? mRewardModules[static_cast<unsigned>(index)]
               : nullptr;
}

int32_t MatchLog::getTechsRecreationCostByResource(int32_t resourceType) const {
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < resources::numResourceTypes,
                      "resourcesType >= 0 && resourcesType < resources::numResourceTypes"))
        return 0;
    return mTechsRecreationCostByResource[resourceType];
}

int32_t MatchLog::getInfo_unitsRecreationCrystalsDiscountPercent() {
    const plist::Elem info = cfg::get(cfg::docAttack).get("after_pvp_units_cost_discount");
    if (!QUV_CHECK_AS(!info.isNull(), "info.isValid()")) return 0;
    const int32_t discountPercent = info.getInt(0);
    if (!QUV_CHECK(discountPercent >= 0)) return 0;
    return discountPercent;
}

bool MatchLog::canRecreateUnitsForResource() const {
    if (!attackIsOver(mStarBase)) return false;
    for (int32_t i = 0; i < resources::numResourceTypes; ++i) {
        int64_t price = mTechsRecreationCostByResource[i];
        if (mUnitsRecreationCostResourceCount > 0 && mUnitsRecreationCostResourceType == i)
            price += mUnitsRecreationCostResourceCount;
        const int64_t has = static_cast<int64_t>(mAttackerInfo.getResource(i)) + mGrabResources[i];
        if (price > has) return false;
    }
    return true;
}

bool MatchLog::canRecreateBase(int line) const {
    if (mRecreation.isPending()) {
        _quv_log_assert(__FILE__, static_cast<unsigned>(line), "mRecreationUnitsRequest == GS_HANDLE_INVALID", "%s",
                        "");
        return false;
    }
    return attackIsOver(mStarBase);
}

bool MatchLog::canRecreateUnits() const {
    return canRecreateBase(__LINE__) && mUnitsRecreationCostCrystals >= 0;
}

bool MatchLog::canRecreateUnitsForCrystals() const {
    if (!canRecreateUnits()) return false;
    return mStarBase->getAttackerInfo().getForceUnitCounter() > 0 ||
           mAttackerInfo.getCrystals() >= mUnitsRecreationCostCrystals;
}

bool MatchLog::canRecreateUnitsForCorporationCrystals() const {
    return canRecreateBase(__LINE__) && mUnitsRecreationCostCrystals >= 0 &&
           mAttackerCorpCrystals >= mUnitsRecreationCostCrystals;
}

bool MatchLog::recreateUnitsForResource() {
    if (!QUV_CHECK_AS(canRecreateUnitsForResource(), "can")) return false;
    return requestUnitsRecreation("recreate_spawn_units", false);
}

bool MatchLog::recreateUnitsForCrystals() {
    if (!QUV_CHECK_AS(canRecreateUnitsForCrystals(), "can")) return false;
    return requestUnitsRecreation("recreate_spawn_units_instantly", true);
}

bool MatchLog::recreateUnitsForCorporationCrystals() {
    if (!QUV_CHECK_AS(canRecreateUnitsForCorporationCrystals(), "can")) return false;
    return requestUnitsRecreation("recreate_units_for_corp_crystals", true);
}

bool MatchLog::requestUnitsRecreation(const char* action, bool trackResult) {
    if (!QUV_CHECK(action)) return false;
    simple_string<512> path;
    path = protocol::starBaseRequestPath(action).c_str();
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "match_id", mMatchId.c_str());
    protocol::sendActions(true);
    if (!trackResult) {
        // Nobody waits for the answer.
        GSRequest* handle = GSProtocol::makeRequestImpl(path.c_str(), params, protocol::getGameAPIQueue());
        return QUV_CHECK_AS(handle != nullptr, "handle != GS_HANDLE_INVALID");
    }
    // A second tracked request takes the place of the first, whose answer is then ignored.
    const bool replaces = mRecreation.isPending();
    mRecreation.forget();
    const bool started = mRecreation.start(path.c_str(), params, [this](const GSResponseInfo& info) {
        if (mStarBase && mStarBase->hasScriptObject())
            mStarBase->callScript("onUnitsRecreationFinish", {ScriptArg::b(info.status == sCompleted)});
    });
    if (!QUV_CHECK_AS(started, "handle != GS_HANDLE_INVALID")) return false;
    if (replaces) QUV_ASSERT_MSG(false, "mRecreationUnitsRequest invalid!");
    return true;
}

}  // namespace gameAPI
