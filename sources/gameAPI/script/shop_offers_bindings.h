#pragma once
// The script classes of the premium shop: the shop, its tabs and offers, and what an
// offer holds.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"

QUV_LUA_DECLARE_CLASS(gameAPI::ShopOfferRewardItem);
QUV_LUA_DECLARE_CLASS(gameAPI::ShopOfferReward);
QUV_LUA_DECLARE_CLASS(gameAPI::ShopOfferContent);
QUV_LUA_DECLARE_CLASS(gameAPI::ShopOffer);
QUV_LUA_DECLARE_CLASS(gameAPI::ShopOffersTab);
QUV_LUA_DECLARE_CLASS(gameAPI::ShopOffers);
