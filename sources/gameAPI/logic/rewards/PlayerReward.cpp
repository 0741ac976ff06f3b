#include "sources/gameAPI/logic/rewards/PlayerReward.h"

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

PlayerReward::PlayerReward(const PlayerReward& other) = default;
PlayerReward& PlayerReward::operator=(const PlayerReward& other) = default;
PlayerReward::~PlayerReward() = default;

namespace {

// The blue credits of a massacre reward split into the base part and the bonus of the
// place: g > 1 leaves f / g as the base. A later blue-credits item overwrites an earlier.
void splitMassacreReward(const game_logic::rewards::PlayerReward& info, BaseContext* starBase, float coefficient,
                         int32_t& base, int32_t& bonus) {
    for (const auto& item : info.items()) {
        if (item.type() != game_logic::rewards::RESOURCE_WITHOUT_STORAGE || !item.has_resource_ws_type() ||
            ResourceWS::fromWire(static_cast<int32_t>(item.resource_ws_type())) != ResourceWS::BLUE_CREDITS)
            continue;
        int32_t f = static_cast<int32_t>(item.count());
        if (starBase) starBase->getVip().applyBonus(f, Vip::vbReceivingBlueCredits);
        if (coefficient > 1.0f) {
            base = static_cast<int32_t>(f / static_cast<double>(coefficient));
            bonus = f - base;
        } else {
            base = f;
            bonus = 0;
        }
    }
}

// Module tiers travel as 1..3.
int32_t chipTier(int32_t protoTier) {
    const int32_t tier = protoTier - 1;
    return QUV_CHECK_AS(tier >= 0 && tier < PlayerReward::kNumChipTiers, "moduleTier < numTiers") ? tier : -1;
}

}  // namespace

void PlayerReward::clear() { *this = PlayerReward(); }

bool PlayerReward::load(const game_logic::rewards::PlayerReward& info, BaseContext* starBase) {
    // A reload shows exactly the new message: nothing of the previous one stays.
    clear();
    mId = static_cast<int32_t>(info.id());
    mEventType = static_cast<int32_t>(info.event_type());
    mClaimed = info.is_claimed();
    mAddTimestamp = static_cast<int32_t>(info.add_timestamp());

    if (info.has_compensation_info()) {
        mCompensationTitle = info.compensation_info().title();
        mCompensationDescription = info.compensation_info().description();
    }
    const bool chips = info.has_chips_remove_info();
    if (chips) {
        for (const auto& chip : info.chips_remove_info().chips()) {
            const int32_t tier = chipTier(static_cast<int32_t>(chip.tier()));
            if (tier >= 0) mChipsCount[tier] += static_cast<int32_t>(chip.count());
        }
    }
    for (const auto& item : info.items()) {
        if (chips && item.has_module()) {
            const int32_t tier = chipTier(static_cast<int32_t>(item.module().tier()));
            if (tier >= 0) ++mChipsModulesCount[tier];
        }
        if (mItems.size() < kMaxItems) mItems.emplace_back().load(item, starBase);
    }
    if (info.has_season_info()) {
        const auto& season = info.season_info();
        mSeasonMedals = static_cast<int32_t>(season.medals());
        mSeasonRank = static_cast<int32_t>(season.rank()) / 10 - 1;
        mSeasonYear = static_cast<int32_t>(season.year());
        mSeasonMonth = static_cast<int32_t>(season.month());
    }
    if (info.has_league_info()) {
        const auto& league = info.league_info();
        mLeagueRewardGroup = league.reward_group();
        mLeaguePlace = static_cast<int32_t>(league.place());
        mLeagueLeague = static_cast<int32_t>(league.league());
        mLeagueGroupId = league.group_id();
    }
    if (info.has_tournament_info()) {
        const auto& tournament = info.tournament_info();
        mTournamentRewardGroup = tournament.reward_group();
        mTournamentPlace = static_cast<int32_t>(tournament.place());
        mTournamentWinCriteria = static_cast<int32_t>(tournament.win_criteria());
        mTournamentCriteriaValue = tournament.criteria_value();
        mTournamentForTopPlayer = tournament.for_top_player();
        mTournamentGroupId = tournament.group_id();
        mTournamentId = tournament.tournament_id();
    }
    if (info.has_corporation_war_info()) {
        mWarPlayerPlace = static_cast<int32_t>(info.corporation_war_info().player_place());
        mWarCorporationPlace = static_cast<int32_t>(info.corporation_war_info().corporation_place());
    }
    if (info.has_war_info()) {
        const auto& war = info.war_info();
        mOldWarRewardGroup = war.reward_group();
        mOldWarPlace = static_cast<int32_t>(war.place());
        mOldWarWarId = static_cast<int32_t>(war.war_id());
        mOldWarCorporationId = war.corporation_id();
    }
    if (info.has_rate_game_info()) {
        mCompensationTitle = info.rate_game_info().title();
        mCompensationDescription = info.rate_game_info().description();
    }
    if (info.has_corporation_massacre_info()) {
        const auto& massacre = info.corporation_massacre_info();
        mCorpMassacrePlace = static_cast<int32_t>(massacre.place());
        mCorpMassacrePlayerDamage = static_cast<int32_t>(massacre.player_damage());
        mCorpMassacreCorporations.reserve(static_cast<size_t>(massacre.corporations_size()));
        for (const auto& corporation : massacre.corporations()) {
            MassacreCorporation& record = mCorpMassacreCorporations.emplace_back();
            if (corporation.has_corporation_id()) record.id = corporation.corporation_id().c_str();
            record.name = corporation.name().c_str();
            record.logo.fill(corporation.logo());
            record.damage = static_cast<int32_t>(corporation.damage());
        }
        splitMassacreReward(info, starBase, cfg::massacreRewardCoefficient(cfg::docCorpMassacre, mCorpMassacrePlace),
                            mCorpMassacreRewardBase, mCorpMassacreRewardBonus);
    }
    if (info.has_massacre_info()) {
        const auto& massacre = info.massacre_info();
        mPlayerMassacrePlace = static_cast<int32_t>(massacre.place());
        mPlayerMassacreDamage = static_cast<int32_t>(massacre.damage());
        mPlayerMassacreMembers.reserve(static_cast<size_t>(massacre.members_size()));
        for (const auto& member : massacre.members()) {
            MassacreMember& record = mPlayerMassacreMembers.emplace_back();
            record.name = member.name().c_str();
            record.rank = static_cast<int32_t>(member.rating().current_rank()) / 10 - 1;
            record.damage = static_cast<int32_t>(member.damage());
        }
        splitMassacreReward(info, starBase, cfg::massacreRewardCoefficient(cfg::docMassacre, mPlayerMassacrePlace),
                            mPlayerMassacreRewardBase, mPlayerMassacreRewardBonus);
    }
    if (info.has_strongest_top_info()) {
        for (const auto& checkpoint : info.strongest_top_info().checkpoints())
            mStrongestTopInfos.push_back({checkpoint.date(), static_cast<int32_t>(checkpoint.position())});
    }
    if (info.has_corporation_league_info())
        mCorporationLeaguePlace = static_cast<int32_t>(info.corporation_league_info().place());
    return true;
}

void PlayerReward::apply(BaseContext* starBase) {
    if (mClaimed) {
        QUV_LOG_INFO("applyReward(index = %d) ERROR already claimed.\n", mId);
        return;
    }
    if (!QUV_CHECK(starBase)) return;
    QUV_LOG_INFO("applyReward(index = %d) claimed.\n", mId);
    if (protocol::getMode() == BaseContext::modeOwn) {
        protocol::addAction("claim_reward", {protocol::Param("reward_id", mId)});
        // Out with the next frame's batch rather than after the idle interval.
        protocol::makeBatchDue();
    }
    for (const PlayerRewardItem& item : mItems) item.grant(*starBase);
    mClaimed = true;

    // A league reward of group 1 moves the player one league up at once.
    BaseContext* current = currentBase();
    if (mLeagueRewardGroup == 1 && current) current->raiseLeagueByReward(mLeagueLeague);
}

const PlayerRewardItem* PlayerReward::getItem(int32_t index) const {
    return index >= 0 && index < getItemsCount() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

int32_t PlayerReward::getChipsCount(int32_t tier) const {
    return tier >= 0 && tier < kNumChipTiers ? mChipsCount[tier] : 0;
}

int32_t PlayerReward::getChipsModulesCount(int32_t tier) const {
    return tier >= 0 && tier < kNumChipTiers ? mChipsModulesCount[tier] : 0;
}

const char* PlayerReward::getStrongestTopDate(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && static_cast<size_t>(index) < mStrongestTopInfos.size(),
                      "index < mStrongestTopInfos.size()"))
        return "";
    return mStrongestTopInfos[static_cast<size_t>(index)].date.c_str();
}

int32_t PlayerReward::getStrongestTopPosition(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && static_cast<size_t>(index) < mStrongestTopInfos.size(),
                      "index < mStrongestTopInfos.size()"))
        return 0;
    return mStrongestTopInfos[static_cast<size_t>(index)].position;
}

const PlayerReward::MassacreMember* PlayerReward::getPlayerMassacreMember(int32_t index) const {
    return index >= 0 && index < getPlayerMassacrePlayersCount() ? &mPlayerMassacreMembers[static_cast<size_t>(index)]
                                                                 : nullptr;
}

const char* PlayerReward::getPlayerMassacrePlayerName(int32_t index) const {
    const MassacreMember* m = getPlayerMassacreMember(index);
    return m ? m->name.c_str() : "";
}

int32_t PlayerReward::getPlayerMassacrePlayerRank(int32_t index) const {
    const MassacreMember* m = getPlayerMassacreMember(index);
    return m ? m->rank : 0;
}

int32_t PlayerReward::getPlayerMassacrePlayerDamage(int32_t index) const {
    const MassacreMember* m = getPlayerMassacreMember(index);
    return m ? m->damage : 0;
}

const PlayerReward::MassacreCorporation* PlayerReward::getCorpMassacreCorporation(int32_t index) const {
    return index >= 0 && index < getCorpMassacreCorporationsCount()
               ? &mCorpMassacreCorporations[static_cast<size_t>(index)]
               : nullptr;
}

const char* PlayerReward::getCorpMassacreCorporationId(int32_t index) const {
    const MassacreCorporation* c = getCorpMassacreCorporation(index);
    return c ? c->id.c_str() : "";
}

const char* PlayerReward::getCorpMassacreCorporationName(int32_t index) const {
    const MassacreCorporation* c = getCorpMassacreCorporation(index);
    return c ? c->name.c_str() : "";
}

int32_t PlayerReward::getCorpMassacreCorporationDamage(int32_t index) const {
    const MassacreCorporation* c = getCorpMassacreCorporation(index);
    return c ? c->damage : 0;
}

}  // namespace gameAPI
