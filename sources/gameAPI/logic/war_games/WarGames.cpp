#include "sources/gameAPI/logic/war_games/WarGames.h"

#include <algorithm>
#include <cstring>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "pvp_duel_tournament.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

namespace tour = game_logic::pvp_duel_tournament;
namespace rw = game_logic::rewards;

// The tournament's document in the configuration table.
constexpr auto kDocTournament = static_cast<cfg::Document>(42);
constexpr int32_t kDefaultSkipCoefficient = 10;
constexpr int32_t kDefaultMinHQLevel = 15;
constexpr const char* kSkipReason = "skip war games countdown";

// Resource-without-storage kinds that have an entry name of their own.
constexpr int32_t kBlueCredits = 40;
constexpr int32_t kDuelTicket = 52;

uint32_t gLastPercent = 0;
uint32_t gLastDuration = 0;
bool gNeedShowInHUD = false;

const char* rewardEntryName(const PlayerRewardItem& item) {
    switch (item.getType()) {
        case rw::TITAN:
            return "titan";
        case rw::ENERGY:
            return "energy";
        case rw::MEDALS:
            return "medals";
        case rw::RESOURCE_WITHOUT_STORAGE:
            if (item.getResourceWSType() == kBlueCredits) return "blue_credits";
            if (item.getResourceWSType() == kDuelTicket) return "duel_ticket";
            return "error";
        case rw::MODULE:
            return item.getModule() ? "module" : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

// ---- records ----

void WarGames::AttackInfo::load(const tour::TournamentPlayerAttackInfo* info) {
    mDestroyPercent = info ? info->destroy_percent() : 0;
    mDestroyDuration = info ? info->destroy_duration() : 0;
    mMatchId = info ? info->match_id().c_str() : "";
}

// ---- life ----

WarGames::WarGames(BaseContext* starBase) : mStarBase(starBase) {}

WarGames::~WarGames() { mStarBase = nullptr; }

// ---- requests ----

bool WarGames::requestCurrentState() {
    if (mStateRequest.isPending()) return false;
    const bool started = mStateRequest.start(
        kStatePath, gs_protocol::KeyValues(), [this](const GSResponseInfo& info) { onStateAnswered(info); },
        GSProtocol::getDefaultQueue());
    if (!QUV_CHECK_LOG(started, "mStateHandle != GS_HANDLE_INVALID", elInfo,
                       "requestCurrentState():error in request \"/proto_gs_api/pvp_duel_tournament/state\".\n"))
        return false;
    return true;
}

bool WarGames::requestSkipCountdown() {
    const int32_t price = getCrystalsNumForFinishCountdown();
    if (mStatus != wgsCountdown || !mStarBase || mStarBase->getCrystals() < price) {
        // Sending it anyway would ask the server for a skip the player cannot have.
        QUV_LOG_ERROR("skip countdown refused: status %d, crystals %d, price %d\n", mStatus,
                      mStarBase ? mStarBase->getCrystals() : 0, price);
        return false;
    }
    if (mSkipRequest.isPending()) return false;
    const bool started = mSkipRequest.start(
        kSkipPath, gs_protocol::KeyValues(),
        [this](const GSResponseInfo& info) { onSkipAnswered(info.status == sCompleted); },
        GSProtocol::getDefaultQueue());
    if (!QUV_CHECK_LOG(
            started, "mHandle != GS_HANDLE_INVALID", elInfo,
            "requestCurrentState():error in request \"/proto_gs_api/pvp_duel_tournament/skip_countdown\".\n"))
        return false;
    mSkipPrice = price;
    return true;
}

bool WarGames::requestClaimReward() {
    if (mReward.getId() < 0) {
        // Nothing was granted; a claim would name no reward.
        QUV_LOG_ERROR("war games: no reward to claim\n");
        return false;
    }
    const bool claimed = mReward.isClaimed();
    mReward.apply(mStarBase);
    return !claimed && mReward.isClaimed();
}

// ---- answers ----

void WarGames::onStateAnswered(const GSResponseInfo& info) {
    if (info.status == sCompleted) applyStateAnswer(info.data, info.dataSize);
    notifyScripts();
}

void WarGames::onSkipAnswered(bool completed) {
    const int32_t price = mSkipPrice;
    mSkipPrice = 0;
    if (!completed) {
        QUV_LOG_INFO("skip countdown not taken by the server; nothing paid\n");
        return;
    }
    if (mStarBase && price > 0) mStarBase->addCrystals(-price, kSkipReason);
}

void WarGames::notifyScripts() {
    if (!gameSession().isStarted()) return;
    // Every answer, failed ones too; what changed is read from the model.
    if (mStarBase) mStarBase->callScript("onWarGamesLoaded");
}

bool WarGames::applyStateAnswer(const void* data, uint32_t size) {
    // A completed answer retires the old reward record, a broken one too: only a state that
    // names the reward again lets it be claimed.
    mReward.clear();
    tour::TournamentPlayerStateInfo state;
    // An empty body is a state with every field at its default.
    if (size > static_cast<uint32_t>(INT32_MAX) || (size > 0 && !data) ||
        !state.ParseFromArray(size > 0 ? data : "", static_cast<int>(size))) {
        // Everything but the reward record stays as the last good answer left it.
        QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):error in ParseFromArray(), response is mStateHandle.\n");
        return false;
    }
    applyState(state);
    return true;
}

void WarGames::applyState(const tour::TournamentPlayerStateInfo& state) {
    mFinishTimestamp = state.finish_timestamp();
    mCountdownTimestamp = state.countdown_timestamp();
    mPlayerName = state.player_name().c_str();
    mPlayerId = state.player_id().c_str();
    mPlayerCorporationName = state.corporation_name().c_str();
    mIsEvent = state.is_event();
    mCrystalsReward = static_cast<int32_t>(state.crystals_reward());
    mFinishCountdownCrystals = static_cast<int32_t>(state.finish_countdown_crystals());
    mMaxPlayers = static_cast<int32_t>(state.max_players_num());

    mRewards.clear();
    if (state.has_reward()) {
        mReward.load(state.reward(), mStarBase);
        for (const PlayerRewardItem& item : mReward.getItems()) {
            const char* name = rewardEntryName(item);
            if (!name) continue;
            if (!QUV_CHECK_AS(mRewards.canAdd(), "canAdd()")) break;
            RewardEntry& entry = mRewards.add();
            entry.name = name;
            const bool module = item.getType() == game_logic::rewards::MODULE;
            entry.count = module ? 1 : item.getCount();
            entry.tier = module ? item.getModule()->getTier() : 0;
        }
    }

    gLastPercent = state.has_last_attack() ? state.last_attack().destroy_percent() : 0;
    gLastDuration = state.has_last_attack() ? state.last_attack().destroy_duration() : 0;

    mScoreboard.clear();
    mStatus = static_cast<int32_t>(state.status()) - 1;
    if (mStatus == wgsStarted) {
        ScoreboardEntry& own = mScoreboard.emplace_back();
        own.id = mPlayerId;
        own.name = mPlayerName;
        own.corporationName = mPlayerCorporationName;
        own.goldNick = state.gold_nick();
    } else if (mStatus >= wgsActive) {
        mScoreboard.reserve(static_cast<size_t>(state.scoreboard_size()));
        for (const tour::TournamentPlayerScoreboardInfo& source : state.scoreboard()) {
            ScoreboardEntry& row = mScoreboard.emplace_back();
            row.id = source.player_id().c_str();
            row.name = source.player_name().c_str();
            row.corporationName = source.corporation_name().c_str();
            row.rewardType = static_cast<int32_t>(source.reward_type());
            row.bestAttack.load(source.has_best_attack() ? &source.best_attack() : nullptr);
            row.lastAttack.load(source.has_last_attack() ? &source.last_attack() : nullptr);
            row.isAttacking = source.is_attacking();
            row.goldNick = source.gold_nick();
        }
    }
    mReportedPlace = 0;
    if (mStatus == wgsFinished) {
        int32_t place = kNoPlace;
        for (size_t i = 0; i < mScoreboard.size(); ++i) {
            if (std::strcmp(mScoreboard[i].id.c_str(), mPlayerId.c_str()) == 0) {
                place = static_cast<int32_t>(i) + 1;
                break;
            }
        }
        mReportedPlace = place;
        if (mStarBase) mStarBase->getMissions().onMissionEvent(kPlaceMissionEvent, place);
    }
}

// ---- readers ----

const WarGames::ScoreboardEntry* WarGames::getRow(int32_t index) const {
    if (index < 0 || index >= getScoreboardSize()) {
        QUV_LOG_ERROR("war games: scoreboard row %d outside 0..%d\n", index, getScoreboardSize() - 1);
        return nullptr;
    }
    return &mScoreboard[static_cast<size_t>(index)];
}

const WarGames::RewardEntry* WarGames::getRewardEntry(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getRewardsCount(), "index < mNumElems")) return nullptr;
    return &mRewards[static_cast<unsigned>(index)];
}

int32_t WarGames::getCrystalsNumForFinishCountdown() const {
    if (mIsEvent && mCrystalsReward > 0) return mFinishCountdownCrystals;
    int32_t coefficient = cfg::get(kDocTournament).get("countdown_skip_coefficient").getInt(kDefaultSkipCoefficient);
    if (coefficient <= 0) {
        QUV_LOG_ERROR("countdown_skip_coefficient %d is not positive; %d used\n", coefficient, kDefaultSkipCoefficient);
        coefficient = kDefaultSkipCoefficient;
    }
    Clock& c = clock();
    const int64_t now = c.getServerTime() != 0 ? c.getServerTimeCurrent() : c.getSecondsSince1970();
    // A countdown already over costs the least, never a negative time.
    const int64_t remaining = std::clamp<int64_t>(static_cast<int64_t>(mCountdownTimestamp) - now, 0, INT32_MAX);
    const int32_t price = resources::getCrystalsForTime(static_cast<int32_t>(remaining)) / coefficient;
    return price <= 1 ? 1 : price;
}

uint32_t WarGames::getLastPercent() { return gLastPercent; }
uint32_t WarGames::getLastDuration() { return gLastDuration; }
void WarGames::setNeedShowInHUD(bool show) { gNeedShowInHUD = show; }
bool WarGames::isNeedShowInHUD() { return gNeedShowInHUD; }

int32_t WarGames::getInfo_minHQLevel() {
    plist::Elem elem = cfg::get(kDocTournament).get("hq_required");
    CFG_CHECK_VALID(elem, "elem.isValid()");
    return elem.getInt(kDefaultMinHQLevel);
}

}  // namespace gameAPI
