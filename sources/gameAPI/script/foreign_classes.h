#pragma once
// The classes of other subsystems that the star base's methods hand out, in their
// registration order; each is defined by its own binding file.

#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace gameAPI {
class ShopOfferRewardItem;
class ShopOfferReward;
class ShopOfferContent;
class ShopOffer;
class ShopOffersTab;
}  // namespace gameAPI

#define QUV_STAR_BASE_FOREIGN_CLASSES(X)  \
    X(gameAPI::AttackInfo)                \
    X(gameAPI::PlayerInfo)                \
    X(gameAPI::CorporationInfo)           \
    X(gameAPI::Surfaces)                  \
    X(gameAPI::VideoAds)                  \
    X(gameAPI::PremiumAdvisor)            \
    X(gameAPI::AttackInfoAdsHelper)       \
    X(gameAPI::PlayerLeague)              \
    X(gameAPI::PlayerRank)                \
    X(lua_support::PlayerRating)          \
    X(gameAPI::SpecialOffers)             \
    X(gameAPI::DefenseInfo)               \
    X(gameAPI::Authorization)             \
    X(gameAPI::RewardForChooseOffer)      \
    X(gameAPI::ShopOfferRewardItem)       \
    X(gameAPI::ShopOfferReward)           \
    X(gameAPI::ShopOfferContent)          \
    X(gameAPI::ShopOffer)                 \
    X(gameAPI::ShopOffersTab)             \
    X(gameAPI::ShopOffers)                \
    X(gameAPI::MatchLog)                  \
    X(lua_support::MatchLogsHelper)       \
    X(lua_support::ArtifactsHelper)       \
    X(lua_support::EditorHelper)          \
    X(gameAPI::StarBaseEditor::BuildInfo) \
    X(gameAPI::StarBaseEditor)
