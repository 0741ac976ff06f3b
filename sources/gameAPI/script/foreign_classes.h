#pragma once
// The classes of other subsystems that the star base's methods hand out, in their
// registration order. Those without a binding file of their own (X) are defined here by
// name and metatable alone, below every area that hands them out; a Bound class is
// defined by its own binding file.

#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace gameAPI {
class ShopOfferRewardItem;
class ShopOfferReward;
class ShopOfferContent;
class ShopOffer;
class ShopOffersTab;
}  // namespace gameAPI

#define QUV_STAR_BASE_FOREIGN_CLASSES(Bound, X)          \
    Bound(gameAPI::AttackInfo, "AttackInfo")             \
    Bound(gameAPI::PlayerInfo, "PlayerInfo")             \
    Bound(gameAPI::CorporationInfo, "CorporationInfo")   \
    Bound(gameAPI::Surfaces, "Surfaces")                 \
    Bound(gameAPI::VideoAds, "VideoAds")                 \
    Bound(gameAPI::PremiumAdvisor, "PremiumAdvisor")     \
    Bound(gameAPI::AttackInfoAdsHelper, "AttackInfoAdsHelper") \
    Bound(gameAPI::PlayerLeague, "PlayerLeague")         \
    Bound(gameAPI::PlayerRank, "PlayerRank")             \
    Bound(lua_support::PlayerRating, "PlayerRating")     \
    Bound(gameAPI::SpecialOffers, "SpecialOffers")       \
    Bound(gameAPI::DefenseInfo, "DefenseInfo")           \
    Bound(gameAPI::Authorization, "Authorization")       \
    Bound(gameAPI::RewardForChooseOffer, "RewardForChooseOffer") \
    Bound(gameAPI::ShopOfferRewardItem, "ShopOfferRewardItem") \
    Bound(gameAPI::ShopOfferReward, "ShopOfferReward")   \
    Bound(gameAPI::ShopOfferContent, "ShopOfferContent") \
    Bound(gameAPI::ShopOffer, "ShopOffer")               \
    Bound(gameAPI::ShopOffersTab, "ShopOffersTab")       \
    Bound(gameAPI::ShopOffers, "ShopOffers")             \
    Bound(gameAPI::MatchLog, "MatchLog")                 \
    Bound(lua_support::MatchLogsHelper, "MatchLogsHelper") \
    Bound(lua_support::ArtifactsHelper, "ArtifactsHelper") \
    Bound(lua_support::EditorHelper, "EditorHelper")     \
    Bound(gameAPI::StarBaseEditor::BuildInfo, "StarBaseEditor_BuildInfo") \
    Bound(gameAPI::StarBaseEditor, "StarBaseEditor")
