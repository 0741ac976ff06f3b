#include "sources/gameAPI/logic/duels/DuelState.h"

#include <cstring>

#include "core/prerequisites.h"
#include "pvp_duel.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Module.h"

namespace gameAPI {

namespace {

int32_t statusFromWire(int32_t wire) {
    switch (wire) {
        case 1:
            return DuelState::dsNo;
        case 4:
            return DuelState::dsStarted;
        case 5:
            return DuelState::dsFinished;
        default:
            QUV_ASSERT(!"Unknown proto duel status!");
            return DuelState::dsNo;
    }
}

const char* ownPlayerId(const BaseContext* base) {
    if (!QUV_CHECK_AS(base != nullptr, "gStarBase != nullptr")) return "";
    return base->getPlayerId();
}

}  // namespace

bool DuelState::load(const game_logic::pvp_duel::DuelStateInfo* info, BaseContext* base) {
    if (!QUV_CHECK_AS(info != nullptr, "info")) return false;
    mStatus = statusFromWire(static_cast<int32_t>(info->status()));
    mRank = static_cast<int32_t>(info->rank());
    mFinishTimestamp = static_cast<int32_t>(info->finish_timestamp());
    mPlayersChanged = static_cast<int>(mPlayers.size()) != info->players_size();
    mFake = false;

    simple_string<64> ownId;
    ownId.append(ownPlayerId(base));
    mPlayers.clear();
    for (const auto& wire : info->players()) {
        Player p;
        p.id = wire.player_id().c_str();
        p.name = wire.player_name().c_str();
        p.corporationId = wire.corporation_id().c_str();
        p.corporationName = wire.corporation_name().c_str();
        p.country = wire.country().c_str();
        p.opponentWins = static_cast<int32_t>(wire.opponent_wins());
        p.wins = static_cast<int32_t>(wire.wins());
        p.losses = static_cast<int32_t>(wire.losses());
        p.streak = static_cast<int32_t>(wire.streak());
        p.matchId = static_cast<int32_t>(wire.match_id());
        p.finishTimestamp = static_cast<int32_t>(wire.finish_timestamp());
        p.destroyPercent = static_cast<int32_t>(wire.destroy_percent());
        p.winner = wire.is_winner();
        p.loser = !wire.is_winner();
        p.goldNick = wire.gold_nick();
        if (!ownId.empty() && std::strcmp(p.id.c_str(), ownId.c_str()) == 0)
            mFinishTimestamp = static_cast<int32_t>(wire.duel_finish_timestamp());
        if (mPlayers.canAdd()) mPlayers.add(p);
    }

    const auto& config = info->config();
    mWinToNextLevel = static_cast<int32_t>(config.win_to_next_level());
    mUpdatePeriodState = static_cast<int32_t>(config.update_period_state());
    mWaitTimestamp = info->wait_timestamp();

    mConfigReward = Reward();
    mRealReward = Reward();
    mConfigReward.redCredits = static_cast<int32_t>(config.rewards().red_credits());
    mConfigReward.crystals = static_cast<int32_t>(config.rewards().crystals());
    mConfigReward.antimatter = static_cast<int32_t>(config.rewards().antimatter());
    mConfigReward.medals = static_cast<int32_t>(config.rewards().medals());

    mReward.clear();
    if (info->has_reward()) {
        mReward.load(info->reward(), base);
        fillRealReward();
    }

    mRequiredUnits.clear();
    for (const auto& unit : config.required_units()) {
        if (!mRequiredUnits.canAdd()) break;
        mRequiredUnits.add({static_cast<int32_t>(unit.unit_type()) - 1, static_cast<int32_t>(unit.level())});
    }

    if (mStatus == dsFinished && !mResultCounted) {
        mResultCounted = true;
        countResult(ownId.c_str());
    }
    if (mStatus != dsFinished) mResultCounted = false;
    mValid = true;
    return true;
}

void DuelState::fillRealReward() {
    constexpr int32_t kRedCredits = 39;
    constexpr int32_t kDuelTicket = 52;
    for (const PlayerRewardItem& item : mReward.getItems()) {
        if (item.getType() != PlayerRewardItem::RESOURCE_WITHOUT_STORAGE) continue;
        if (item.getResourceWSType() == kRedCredits)
            mRealReward.redCredits = item.getCount();
        else if (item.getResourceWSType() == kDuelTicket)
            mRealReward.duelTickets = item.getCount();
    }
    for (const PlayerRewardItem& item : mReward.getItems()) {
        switch (item.getType()) {
            case PlayerRewardItem::CRYSTALS:
                mRealReward.crystals = item.getCount();
                break;
            case PlayerRewardItem::ANTIMATTER:
                mRealReward.antimatter = item.getCount();
                break;
            case PlayerRewardItem::REINFORCEMENT:
                mRealReward.speedup = item.getCount();
                break;
            case PlayerRewardItem::MEDALS:
                mRealReward.medals = item.getCount();
                break;
            case PlayerRewardItem::TITAN:
            case PlayerRewardItem::ENERGY:
                mRealReward.resourceType = item.getType() == PlayerRewardItem::TITAN ? 0 : 1;
                mRealReward.resourceCount = item.getCount();
                break;
            case PlayerRewardItem::MODULE:
                if (const Module* module = item.getModule()) {
                    mRealReward.isModule = true;
                    mRealReward.moduleType = module->getType();
                    mRealReward.moduleTier = module->getTier();
                    mRealReward.moduleLevel = static_cast<int32_t>(module->getLevel());
                }
                break;
            case PlayerRewardItem::MINI_BOOST:
                mRealReward.miniBoostType = item.getMiniBoostType();
                mRealReward.miniBoostTarget = item.getMiniBoostTarget();
                break;
            default:
                break;
        }
    }
}

void DuelState::countResult(const char* ownId) {
    Player* own = nullptr;
    Player* opponent = nullptr;
    for (unsigned i = 0; i < mPlayers.size(); ++i) {
        Player& p = mPlayers[i];
        const bool isOwn = ownId[0] && std::strcmp(p.id.c_str(), ownId) == 0;
        if (isOwn && !own)
            own = &p;
        else if (!isOwn && !opponent)
            opponent = &p;
    }
    if (!own || !opponent) return;
    if (!own->winner && !opponent->winner) {
        own->loser = opponent->loser = false;
        own->streak = opponent->streak = 0;
        return;
    }
    for (Player* p : {own, opponent}) {
        if (p->winner) {
            ++p->wins;
            ++p->streak;
        } else {
            ++p->losses;
            p->streak = 0;
        }
    }
}

const DuelState::Player* DuelState::player(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mPlayers.size()),
                      "index >= 0 && index < mPlayers.size()"))
        return nullptr;
    return &mPlayers[static_cast<unsigned>(index)];
}

const DuelState::Player* DuelState::findOwnPlayer(const BaseContext* base) const {
    const char* ownId = ownPlayerId(base);
    if (!ownId[0]) return nullptr;
    for (unsigned i = 0; i < mPlayers.size(); ++i)
        if (std::strcmp(mPlayers[i].id.c_str(), ownId) == 0) return &mPlayers[i];
    return nullptr;
}

#define DUEL_PLAYER_TEXT(getter, field)                  \
    const char* DuelState::getter(int32_t index) const { \
        const Player* p = player(index);                 \
        return p ? p->field.c_str() : "";                \
    }
#define DUEL_PLAYER_VALUE(type, getter, field, fallback) \
    type DuelState::getter(int32_t index) const {        \
        const Player* p = player(index);                 \
        return p ? p->field : fallback;                  \
    }

DUEL_PLAYER_TEXT(getPlayerId, id)
DUEL_PLAYER_TEXT(getPlayerName, name)
DUEL_PLAYER_TEXT(getPlayerCorporationId, corporationId)
DUEL_PLAYER_TEXT(getPlayerCorporationName, corporationName)
DUEL_PLAYER_TEXT(getPlayerCountry, country)
DUEL_PLAYER_VALUE(int32_t, getPlayerOpponentWins, opponentWins, 0)
DUEL_PLAYER_VALUE(int32_t, getPlayerWins, wins, 0)
DUEL_PLAYER_VALUE(int32_t, getPlayerLosses, losses, 0)
DUEL_PLAYER_VALUE(int32_t, getPlayerStreak, streak, 0)
DUEL_PLAYER_VALUE(int32_t, getPlayerMatchId, matchId, 0)
DUEL_PLAYER_VALUE(int32_t, getPlayerFinishTimestamp, finishTimestamp, 0)
DUEL_PLAYER_VALUE(int32_t, getPlayerDestroyPercent, destroyPercent, 0)
DUEL_PLAYER_VALUE(bool, getPlayerIsWinner, winner, false)
DUEL_PLAYER_VALUE(bool, getPlayerIsLooser, loser, false)
DUEL_PLAYER_VALUE(bool, getPlayerGoldNick, goldNick, false)

#undef DUEL_PLAYER_TEXT
#undef DUEL_PLAYER_VALUE

int32_t DuelState::getRequiredUnitType(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mRequiredUnits.size()),
                      "index >= 0 && index < mRequiredUnits.size()"))
        return kNoUnitType;
    return mRequiredUnits[static_cast<unsigned>(index)].type;
}

int32_t DuelState::getRequiredUnitLevel(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mRequiredUnits.size()),
                      "index >= 0 && index < mRequiredUnits.size()"))
        return 0;
    return mRequiredUnits[static_cast<unsigned>(index)].level;
}

}  // namespace gameAPI
