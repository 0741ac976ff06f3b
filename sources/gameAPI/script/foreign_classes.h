#pragma once
// The classes of other subsystems that the star base's methods hand out, in their
// registration order; each is defined by its own binding file and declared by the
// header included here.

#include "sources/gameAPI/script/authorization_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/corporation_bindings.h"
#include "sources/gameAPI/script/defense_bindings.h"
#include "sources/gameAPI/script/editor_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/shop_offers_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/vip_bindings.h"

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
