#include "sources/gameAPI/logic/attack/CorporateWars.h"

#include <cstring>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "corporation_war.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/attack/Massacres.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"

namespace gameAPI {

namespace {

constexpr uint32_t kCorporationWarDocument = 46;
constexpr int32_t kWarUnlock = 12;
constexpr int32_t kAttackMode = 3;

}  // namespace

bool CorporateWars::sQualificationFailed = false;
CorporateWars::Corporation CorporateWars::sFailedQualification;
bool CorporateWars::sShowInHUD = false;
bool CorporateWars::sTutorialDone = false;

CorporateWars::CorporateWars(BaseContext* starBase) : mStarBase(starBase) {}

CorporateWars::~CorporateWars() { mStarBase = nullptr; }

void CorporateWars::resetProcessState() {
    sQualificationFailed = false;
    sFailedQualification = Corporation{};
    sShowInHUD = false;
    sTutorialDone = false;
}

void CorporateWars::loadAttackModeData(const game_logic::profile_data::ProfileData& profile) {
    if (static_cast<int32_t>(profile.mode()) == kAttackMode) {
        const auto& bases = profile.attack_mode_data().war_bases();
        int n = bases.size();
        if (!QUV_CHECK_AS(n <= 0 || n == BASE_COUNT, "baseCount == BASE_COUNT")) {
            if (n > BASE_COUNT) n = BASE_COUNT;
        }
        for (int i = 0; i < n; ++i) {
            mBases[i].destroyPercent = bases.Get(i).destroy_percent();
            mBases[i].selected = bases.Get(i).selected();
            if (mBases[i].selected) mSelectedBase = i;
        }
    }
    mPlayerCorporationId = profile.corporation_id().c_str();
    mPlayerRole = profile.corporation_info().player_position().c_str();

    const Unlocks& unlocks = Unlocks::getCurrentUnlocks(mStarBase);
    const plist::Elem version = cfg::get(static_cast<cfg::Document>(kCorporationWarDocument)).get("war_version");
    mWar2Disabled = unlocks.isStateLocked(kWarUnlock) || version.getType() != plist::tInt || version.getInt(0) != 2;
    sTutorialDone = unlocks.isLoaded() && unlocks.getState(kWarUnlock) == Unlocks::sOpened;
}

void CorporateWars::requestStartWar() {
    if (mStartWarRequest.isPending()) return;
    startWarRequest(mStartWarRequest, kStartWarUrl, {}, "mStartWarHandle != GS_HANDLE_INVALID", "requestStartWar",
                    nullptr);
}

void CorporateWars::requestWarStatus() {
    if (mStateRequest.isPending() || mPlayerCorporationId.empty()) return;
    startWarRequest(mStateRequest, kWarStateUrl, {}, "mStatusHandle != GS_HANDLE_INVALID", "requestWarStatus",
                    [this](const GSResponseInfo& info) {
                        if (info.status != sCompleted) return;
                        // An unreadable body keeps the previous state and is still announced.
                        applyStateAnswer(info.data, info.dataSize);
                        if (mStarBase && gameSession().isStarted()) mStarBase->callScript("onCorpWarsLoaded");
                    });
}

void CorporateWars::requestWarRating(const char* corporationId) {
    if (mRatingRequest.isPending()) return;
    const char* id = corporationId ? corporationId : "";
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "corporation_id", 14, id, static_cast<unsigned>(std::strlen(id)));
    startWarRequest(mRatingRequest, kWarRatingUrl, params, "mRatingHandle != GS_HANDLE_INVALID", "requestWarRating",
                    [this](const GSResponseInfo& info) {
                        if (info.status == sCompleted && mStarBase)
                            mStarBase->callScript("onWarRatingLoaded", {ScriptArg::tree(info.info)});
                    });
}

bool CorporateWars::applyStateAnswer(const void* data, uint32_t size) {
    game_logic::corporation_war::CorporationWarState state;
    if (!data || !state.ParseFromArray(data, static_cast<int>(size))) {
        QUV_LOG_ERROR("corporate war state: the answer does not parse (%u bytes); the state is kept\n", size);
        return false;
    }
    applyState(state);
    return true;
}

void CorporateWars::applyState(const game_logic::corporation_war::CorporationWarState& state) {
    mStatus = static_cast<int32_t>(state.status());

    // A slot keeps nothing of its previous occupant: an id or count the answer leaves
    // out would otherwise name another corporation.
    mCorporations.clear();
    for (const auto& corp : state.corporations()) {
        if (!QUV_CHECK(mCorporations.canAdd())) break;
        Corporation& entry = mCorporations.add();
        entry.name = corp.name().c_str();
        entry.logo.fill(corp.logo());
        entry.totalDamage = corp.total_damage();
        if (corp.has_corporation_id()) entry.id = corp.corporation_id().c_str();
        if (corp.has_members_count()) entry.membersCount = corp.members_count();
    }

    mChests.clear();
    for (const auto& reward : state.rewards()) {
        if (!QUV_CHECK(mChests.canAdd())) break;
        mChests.add({static_cast<int32_t>(reward.chest_type()), reward.chest_count()});
    }

    if (mStatus == NO_ACTIVE) {
        mLastResults.clear();
        for (uint32_t result : state.last_results()) {
            if (!mLastResults.canAdd()) break;
            mLastResults.add(static_cast<int32_t>(result));
        }
    }

    mFinishTime = state.finish_time();
    if (state.has_waiting_time()) mWaitingTime = state.waiting_time();
    if (state.has_can_join()) mCanJoin = state.can_join();
    if (state.has_cant_join_time()) mCantJoinTime = state.cant_join_time();
}

int32_t CorporateWars::getLastWarResult(int32_t index) const {
    if (index < 0 || index >= getLastWarResultsCount()) return 0;
    return mLastResults[static_cast<unsigned>(index)];
}

uint32_t CorporateWars::getDestroyPercent(int32_t index) const {
    if (!QUV_CHECK_LOG(index < BASE_COUNT && index >= 0, "index < BASE_COUNT && index >= 0", elInfo,
                       "getDestroyPercent():index > base count.\n"))
        return 0;
    return mBases[index].destroyPercent;
}

void CorporateWars::selectBaseForAttack(int32_t index) {
    if (index >= 0 && index < BASE_COUNT) mSelectedBase = index;
}

const CorporateWars::Corporation* CorporateWars::getCorporation(int32_t index) const {
    if (index == -1) return &sFailedQualification;
    if (index < -1) QUV_LOG_ERROR("CorporateWars: corporation %d does not exist\n", index);
    if (index < 0 || index >= corporationsCount()) return nullptr;
    return &mCorporations[static_cast<unsigned>(index)];
}

const char* CorporateWars::getPlayerRole() const {
    if (!mPlayerRole.empty() || !mStarBase) return mPlayerRole.c_str();
    return mStarBase->getCorporationInfo()->getPlayerPosition();
}

uint32_t CorporateWars::getMembersCount() const {
    const unsigned length = mPlayerCorporationId.size();
    for (const Corporation& corp : mCorporations)
        if (corp.id.size() == length && std::memcmp(corp.id.c_str(), mPlayerCorporationId.c_str(), length) == 0)
            return corp.membersCount;
    return 0;
}

// Chests are checked against the chests held, not against the capacity: past the
// count lies nothing the server sent.
int32_t CorporateWars::chestType(int32_t index) const {
    if (index < 0 || index >= rewardsCount()) {
        QUV_LOG_ERROR("chestType(): chest %d outside the %d chests\n", index, rewardsCount());
        return 0;
    }
    return mChests[static_cast<unsigned>(index)].chestType;
}

int32_t CorporateWars::chestCount(int32_t index) const {
    if (index < 0 || index >= rewardsCount()) {
        QUV_LOG_ERROR("chestCount(): chest %d outside the %d chests\n", index, rewardsCount());
        return 0;
    }
    return mChests[static_cast<unsigned>(index)].chestCount;
}

int32_t CorporateWars::getCantJoinTimer() const {
    if (mCanJoin) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(mCantJoinTime) - clock().getServerTimeCurrent());
}

bool CorporateWars::needShowInHUD() {
    const bool show = sShowInHUD;
    sShowInHUD = false;
    return show;
}

void CorporateWars::qualificationFail(plist::Elem data) {
    sQualificationFailed = true;
    Corporation& corp = sFailedQualification;
    corp.name = data.get("corp_name").getString("");
    corp.totalDamage = static_cast<uint32_t>(data.get("result").getInt(0));
    corp.logo.bg = data.get("bg").getInt(0);
    corp.logo.fg = data.get("fg").getInt(0);
    corp.logo.shape = data.get("shape").getInt(0);
    corp.logo.bgColor = data.get("bg_color").getString("");
    corp.logo.fgColor = data.get("fg_color").getString("");
    corp.logo.shapeColor = data.get("shape_color").getString("");
}

}  // namespace gameAPI
