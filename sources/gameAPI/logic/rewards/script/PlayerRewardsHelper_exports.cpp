// Binding file of PlayerRewardsHelper: the scripts' view of the current base's NEW and EVENTS
// reward lists, a helper called on its class table. Scripts name a reward by list kind and id;
// the module and logo handles it hands out are refused once their reward is gone.

#include <cstdint>

#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"
#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/modules_bindings.h"

namespace lua_support {
struct PlayerRewardsHelper {};
// The event kind argument, read with the enumeration reader: any number passes.
enum RewardEventKind : int32_t {};
}  // namespace lua_support
QUV_LUA_ENUM(lua_support::RewardEventKind);

namespace {

using gameAPI::PlayerReward;
using gameAPI::PlayerRewardItem;
using gameAPI::PlayerRewards;
using lua_support::RewardEventKind;
using Corporation = PlayerReward::MassacreCorporation;
using Member = PlayerReward::MassacreMember;

constexpr char kNoText[] = "";

constexpr auto currentRewards = &lua_support::basePart<lua::nonConst<>(&gameAPI::BaseContext::getPlayerRewards)>;

const PlayerReward* findReward(int32_t listType, int32_t id) {
    const PlayerRewards* rewards = currentRewards();
    return rewards ? rewards->find(listType, id) : nullptr;
}

template <auto Get, auto Fallback>
lua::detail::RetOf<Get> rewardField(int32_t listType, int32_t id) {
    const PlayerReward* reward = findReward(listType, id);
    return reward ? (reward->*Get)() : static_cast<lua::detail::RetOf<Get>>(Fallback);
}

// An item or massacre entry of a reward, by the reward's own lookup (null for an index
// outside its list); null without the reward.
template <auto Get>
lua::detail::RetOf<Get> rewardEntry(int32_t listType, int32_t id, int32_t index) {
    const PlayerReward* reward = findReward(listType, id);
    return reward ? (reward->*Get)(index) : nullptr;
}
constexpr auto findItem = &rewardEntry<&PlayerReward::getItem>;
constexpr auto corporation = &rewardEntry<&PlayerReward::getCorpMassacreCorporation>;
constexpr auto member = &rewardEntry<&PlayerReward::getPlayerMassacreMember>;

template <auto Get, auto Fallback>
lua::detail::RetOf<Get> itemField(int32_t listType, int32_t id, int32_t index) {
    const PlayerRewardItem* item = findItem(listType, id, index);
    return item ? (item->*Get)() : static_cast<lua::detail::RetOf<Get>>(Fallback);
}

// A chips count of a tier 0..2; the tier is checked before the reward is looked up.
template <int32_t (PlayerReward::*Get)(int32_t) const>
int32_t chipsField(int32_t listType, int32_t id, int32_t tier) {
    if (tier < 0 || tier >= PlayerReward::kNumChipTiers) return 0;
    const PlayerReward* reward = findReward(listType, id);
    return reward ? (reward->*Get)(tier) : 0;
}

template <auto Lookup, auto Fallback>
constexpr auto onRewards = lua::onFound<currentRewards, Lookup, Fallback>;

bool loadEventsRewardsList(RewardEventKind kind) {
    PlayerRewards* rewards = currentRewards();
    return rewards && rewards->loadEventsRewardsList(static_cast<int32_t>(kind));
}

void applyReward(int32_t listType, int32_t id) {
    if (PlayerRewards* rewards = currentRewards()) rewards->applyReward(listType, id);
}

gameAPI::Module* getItemModule(int32_t listType, int32_t id, int32_t index) {
    const PlayerRewardItem* item = findItem(listType, id, index);
    return item ? item->getModule() : nullptr;
}

// The logo of a massacre corporation, held with its record: a handle kept past the reward
// reads as an empty logo, with a logged error.
lua_support::PlayerRewardLogo getCorpMassacreCorporationLogo(int32_t listType, int32_t id, int32_t index) {
    const Corporation* entry = corporation(listType, id, index);
    return lua_support::logoOf<lua_support::lkPlayerReward>(entry, entry);
}

void describePlayerRewardsHelper(LuaMethodTable& t) {
    using H = lua_support::PlayerRewardsHelper;
    using R = PlayerReward;
    using I = PlayerRewardItem;
    using P = PlayerRewards;
    t.add("loadEventsRewardsList", lua::method<H, &loadEventsRewardsList>);
    t.add("isPlayerSee", lua::method<H, onRewards<&P::isPlayerSee, false>>);
    t.add("getCount", lua::method<H, onRewards<&P::getCount, 0>>);
    t.add("applyReward", lua::method<H, &applyReward>);
    t.add("getRewardType", lua::method<H, &rewardField<&R::getRewardType, R::RewardEventType_END>>);
    // A reward that is not found counts as claimed: there is nothing to claim.
    t.add("getRewardClaimed", lua::method<H, &rewardField<&R::isClaimed, true>>);
    t.add("getAddTimestamp", lua::method<H, &rewardField<&R::getAddTimestamp, 0>>);
    t.add("getItemsCount", lua::method<H, &rewardField<&R::getItemsCount, 0>>);
    t.add("getItemRewardVisualizationType", lua::method<H, &itemField<&I::getVisualizationType, I::NO_CHEST>>);
    t.add("getItemType", lua::method<H, &itemField<&I::getType, I::RewardItemType_END>>);
    t.add("getItemPrizeCount", lua::method<H, &itemField<&I::getCount, 0>>);
    t.add("getItemModule", lua::method<H, &getItemModule>);
    t.add("getItemArtifact", lua::method<H, &itemField<&I::getArtifactType, I::kNoArtifactType>>);
    t.add("getItemArtifactLevel", lua::method<H, &itemField<&I::getArtifactLevel, 0>>);
    t.add("getItemDronesDuration", lua::method<H, &itemField<&I::getDronesDuration, 0>>);
    t.add("getItemMiniBoostType", lua::method<H, onRewards<&P::getItemMiniBoostType, I::kNoMiniBoost.paramType>>);
    t.add("getItemMiniBoostTarget", lua::method<H, onRewards<&P::getItemMiniBoostTarget, 0>>);
    t.add("getItemHeroCardType", lua::method<H, &itemField<&I::getHeroCardType, I::kNoHeroType>>);
    t.add("getItemHeroCloneType", lua::method<H, &itemField<&I::getHeroCloneType, I::kNoHeroType>>);
    t.add("getItemResourceWSType", lua::method<H, &itemField<&I::getResourceWSType, I::kNoResourceWSType>>);
    t.add("getCompensationTitle", lua::method<H, &rewardField<&R::getCompensationTitle, kNoText>>);
    t.add("getCompensationDescription", lua::method<H, &rewardField<&R::getCompensationDescription, kNoText>>);
    t.add("getChipsCount", lua::method<H, &chipsField<&R::getChipsCount>>);
    t.add("getChipsModulesCount", lua::method<H, &chipsField<&R::getChipsModulesCount>>);
    t.add("getSeasonMedals", lua::method<H, &rewardField<&R::getSeasonMedals, 0>>);
    t.add("getSeasonRank", lua::method<H, &rewardField<&R::getSeasonRank, 0>>);
    t.add("getSeasonYear", lua::method<H, &rewardField<&R::getSeasonYear, 0>>);
    t.add("getSeasonMonth", lua::method<H, &rewardField<&R::getSeasonMonth, 0>>);
    t.add("getLeagueRewardGroup", lua::method<H, &rewardField<&R::getLeagueRewardGroup, 0>>);
    t.add("getLeaguePlace", lua::method<H, &rewardField<&R::getLeaguePlace, 0>>);
    t.add("getLeagueLeague", lua::method<H, &rewardField<&R::getLeagueLeague, 0>>);
    t.add("getLeagueGroupId", lua::method<H, &rewardField<&R::getLeagueGroupId, kNoText>>);
    t.add("getTournamentRewardGroup", lua::method<H, &rewardField<&R::getTournamentRewardGroup, 0>>);
    t.add("getTournamentPlace", lua::method<H, &rewardField<&R::getTournamentPlace, 0>>);
    t.add("getTournamentWinCriteria", lua::method<H, &rewardField<&R::getTournamentWinCriteria, 0>>);
    t.add("getTournamentCriteriaValue", lua::method<H, &rewardField<&R::getTournamentCriteriaValue, 0>>);
    t.add("getTournamentForTopPlayer", lua::method<H, &rewardField<&R::getTournamentForTopPlayer, false>>);
    t.add("getTournamentGroupId", lua::method<H, &rewardField<&R::getTournamentGroupId, kNoText>>);
    t.add("getTournamentId", lua::method<H, &rewardField<&R::getTournamentId, 0>>);
    t.add("getWarPlayerPlace", lua::method<H, &rewardField<&R::getWarPlayerPlace, 0>>);
    t.add("getWarCorporationPlace", lua::method<H, &rewardField<&R::getWarCorporationPlace, 0>>);
    t.add("getOldWarRewardGroup", lua::method<H, &rewardField<&R::getOldWarRewardGroup, 0>>);
    t.add("getOldWarPlace", lua::method<H, &rewardField<&R::getOldWarPlace, 0>>);
    t.add("getOldWarWarId", lua::method<H, &rewardField<&R::getOldWarWarId, 0>>);
    t.add("getOldWarCorporationId", lua::method<H, &rewardField<&R::getOldWarCorporationId, kNoText>>);
    t.add("getCorpMassacreRewardCount", lua::method<H, onRewards<&P::getCorpMassacreRewardCount, 0>>);
    t.add("getCorpMassacreCorporationsCount", lua::method<H, &rewardField<&R::getCorpMassacreCorporationsCount, 0>>);
    t.add("getCorpMassacreCorporationId", lua::method<H, lua::foundField<corporation, &Corporation::id, kNoText>>);
    t.add("getCorpMassacreCorporationName", lua::method<H, lua::foundField<corporation, &Corporation::name, kNoText>>);
    t.add("getCorpMassacreCorporationDamage", lua::method<H, lua::foundField<corporation, &Corporation::damage, 0>>);
    t.add("getCorpMassacreCorporationLogo", lua::method<H, &getCorpMassacreCorporationLogo>);
    t.add("getCorpMassacrePlace", lua::method<H, &rewardField<&R::getCorpMassacrePlace, 0>>);
    t.add("getCorpMassacrePlayerDamage", lua::method<H, &rewardField<&R::getCorpMassacrePlayerDamage, 0>>);
    t.add("getPlayerMassacreRewardCount", lua::method<H, onRewards<&P::getPlayerMassacreRewardCount, 0>>);
    t.add("getPlayerMassacrePlayersCount", lua::method<H, &rewardField<&R::getPlayerMassacrePlayersCount, 0>>);
    t.add("getPlayerMassacrePlayerName", lua::method<H, lua::foundField<member, &Member::name, kNoText>>);
    t.add("getPlayerMassacrePlayerDamage", lua::method<H, lua::foundField<member, &Member::damage, 0>>);
    t.add("getPlayerMassacrePlayerRank", lua::method<H, lua::foundField<member, &Member::rank, 20>>);
    t.add("getPlayerMassacrePlace", lua::method<H, &rewardField<&R::getPlayerMassacrePlace, 0>>);
    t.add("getPlayerMassacreDamage", lua::method<H, &rewardField<&R::getPlayerMassacreDamage, 0>>);
    t.add("getCorporationLeaguePlace", lua::method<H, &rewardField<&R::getCorporationLeaguePlace, 0>>);
    t.add("getRewardId", lua::method<H, onRewards<&P::getRewardId, -1>>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::PlayerRewardsHelper, "PlayerRewardsHelper", void, describePlayerRewardsHelper)
