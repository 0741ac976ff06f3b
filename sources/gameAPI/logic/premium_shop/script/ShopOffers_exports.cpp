// Binding file of the premium shop's classes, all by pointer into the star base's shop.

#include "core/quv_log.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/shop_offers_bindings.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

using gameAPI::ShopOffer;
using gameAPI::ShopOfferReward;
using gameAPI::ShopOffers;
using gameAPI::ShopOffersTab;

void describeRewardItem(LuaMethodTable& t) {
    using I = gameAPI::ShopOfferRewardItem;
    t.add("getType", lua::method<I, &I::getType>);
    t.add("getCount", lua::method<I, &I::getCount>);
    t.add("getModule", lua::method<I, &I::getModule>);
    t.add("getResourceWSType", lua::method<I, &I::getResourceWSType>);
    t.add("getItemType", lua::method<I, &I::getItemType>);
    t.add("getRandomItemType", lua::method<I, &I::getRandomItemType>);
    t.add("getArtifactType", lua::method<I, &I::getArtifactType>);
}

// Only a reward (view or copy) is added; anything else is refused with a logged error.
int addReward(lua_State* L) {
    ShopOfferReward* self = lua::checkSelf<ShopOfferReward>(L);
    if (!self) return 0;
    if (lua_isnil(L, 2) || !lua::is<ShopOfferReward*>(L, 2)) {
        QUV_LOG_ERROR("ShopOfferReward:addReward(): the argument is no ShopOfferReward.\n");
        return 0;
    }
    if (const ShopOfferReward* other = lua::opt<ShopOfferReward*>(L, 2)) self->addReward(*other);
    return 0;
}

void describeReward(LuaMethodTable& t) {
    using R = ShopOfferReward;
    t.add("getItemsCount", lua::method<R, &R::getItemsCount>);
    t.add("getItem", lua::method<R, &R::getItem>);
    t.add("addReward", &addReward);
}

void describeContent(LuaMethodTable& t) {
    using C = gameAPI::ShopOfferContent;
    t.add("getIconMaterial", lua::method<C, &C::getIconMaterial>);
    t.add("getLocalizedName", lua::method<C, &C::getLocalizedName>);
    t.add("createAndGetBackgroundMaterial", lua::method<C, &C::createAndGetBackgroundMaterial>);
}

// A copy the script owns: a value container under the class that views use, so that
// both pass wherever a reward is expected.
int getRewardCopy(lua_State* L) {
    ShopOffer* self = lua::checkSelf<ShopOffer>(L);
    if (!self) return 0;
    new (lua_newuserdata(L, sizeof(LuaValueTypeContainer<ShopOfferReward>)))
        LuaValueTypeContainer<ShopOfferReward>(self->getReward());
    lua::detail::pushContainerMetatable(L, lua::classInfo<ShopOfferReward>());
    return 1;
}
ShopOffersTab* getTabPtr(ShopOffer& o) { return o.getTab().get(); }

void describeOffer(LuaMethodTable& t) {
    using O = ShopOffer;
    t.add("getUid", lua::method<O, &O::getUid>);
    t.add("getAvailableCount", lua::method<O, &O::getAvailableCount>);
    t.add("getRemainedTime", lua::method<O, &O::getRemainedTime>);
    t.add("getLocalizedPrice", lua::method<O, &O::getLocalizedPrice>);
    t.add("getContent", lua::method<O, &O::getContent>);
    t.add("getReward", lua::method<O, lua::addressOf<&O::getReward>>);
    t.add("getRewardCopy", &getRewardCopy);
    t.add("getRandomRewardResult", lua::method<O, lua::addressOf<&O::getRandomRewardResult>>);
    t.add("isReadyToBuy", lua::method<O, &O::isReadyToBuy>);
    t.add("startPurchase", lua::method<O, &O::startPurchase>);
    t.add("getTabPtr", lua::method<O, &getTabPtr>);
    t.add("isCrystals", lua::method<O, &O::isCrystals>);
    t.add("isLinkClick", lua::method<O, &O::isLinkClick>);
    t.add("isWaitingLinkClickReward", lua::method<O, &O::isWaitingLinkClickReward>);
    t.add("getLinkClickRewardRemainedTime", lua::method<O, &O::getLinkClickRewardRemainedTime>);
    t.add("crystalsCount", lua::method<O, &O::crystalsCount>);
    t.add("freeCrystalsCount", lua::method<O, &O::freeCrystalsCount>);
    t.add("normalCrystalsCount", lua::method<O, &O::normalCrystalsCount>);
    t.add("setPopupIsShown", lua::method<O, &O::setPopupIsShown>);
    t.add("isDiscountOffer", lua::method<O, &O::isDiscountOffer>);
    t.add("setSeen", lua::method<O, &O::setSeen>);
}

void describeTab(LuaMethodTable& t) {
    using T = ShopOffersTab;
    t.add("getTitle", lua::method<T, &T::getTitle>);
    t.add("getIconMaterial", lua::method<T, &T::getIconMaterial>);
    t.add("getUid", lua::method<T, &T::getUid>);
    t.add("isCrystals", lua::method<T, &T::isCrystals>);
    t.add("isSeen", lua::method<T, &T::isSeen>);
    t.add("isDiscount", lua::method<T, &T::isDiscount>);
    t.add("setSeen", lua::method<T, &T::setSeen>);
    t.add("getHudModulesImageMaterial", lua::method<T, &T::getHudModulesImageMaterial>);
    t.add("getIconSaleTabMaterial", lua::method<T, &T::getIconSaleTabMaterial>);
    t.add("getIconShopImageMaterial", lua::method<T, &T::getIconShopImageMaterial>);
    t.add("getBannerImageMaterial", lua::method<T, &T::getBannerImageMaterial>);
    t.add("getRemainedTime", lua::method<T, &T::getRemainedTime>);
}

void notifyAboutShowingForcedOffer(ShopOffers&) { ShopOffers::notifyAboutShowingForcedOffer(); }
int32_t cfgOfferInHUDTime(ShopOffers&) { return ShopOffers::cfg_offerInHUDTime(); }

void describeShop(LuaMethodTable& t) {
    using S = ShopOffers;
    t.add("getLoadedOffersCount", lua::method<S, &S::getLoadedOffersCount>);
    t.add("getLoadedOffer", lua::method<S, &S::getLoadedOffer>);
    t.add("getOfferByUid", lua::method<S, &S::getOfferByUid>);
    t.add("getLoadedTabsCount", lua::method<S, &S::getLoadedTabsCount>);
    t.add("getLoadedTab", lua::method<S, &S::getLoadedTab>);
    t.add("getLoadedOfferIndex", lua::method<S, &S::getLoadedOfferIndex>);
    t.add("getTabByUid", lua::method<S, &S::getTabByUid>);
    t.add("getDiscountTab", lua::method<S, &S::getDiscountTab>);
    t.add("getCrystalsTab", lua::method<S, &S::getCrystalsTab>);
    t.add("canShowOfferForcibly", lua::method<S, &S::canShowOfferForcibly>);
    t.add("notifyAboutShowingForcedOffer", lua::method<S, &notifyAboutShowingForcedOffer>);
    t.add("freeOffersMaterials", lua::method<S, &S::freeOffersMaterials>);
    t.add("cfg_offerInHUDTime", lua::method<S, &cfgOfferInHUDTime>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::ShopOfferRewardItem, "ShopOfferRewardItem", void, describeRewardItem)
QUV_LUA_CLASS(gameAPI::ShopOfferReward, "ShopOfferReward", void, describeReward)
QUV_LUA_CLASS(gameAPI::ShopOfferContent, "ShopOfferContent", void, describeContent)
QUV_LUA_CLASS(gameAPI::ShopOffer, "ShopOffer", void, describeOffer)
QUV_LUA_CLASS(gameAPI::ShopOffersTab, "ShopOffersTab", void, describeTab)
QUV_LUA_CLASS(gameAPI::ShopOffers, "ShopOffers", void, describeShop)
