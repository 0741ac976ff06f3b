// Binding file of SpecialOffers: an offer manager of the current base and the offer it holds.

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/special_offers/HeldOffer.h"
#include "sources/gameAPI/script/star_base_script.h"

template <>
struct lua::SelfRule<gameAPI::SpecialOffers> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const gameAPI::SpecialOffers* self) {
        gameAPI::BaseContext* base = gameAPI::currentBase();
        if (base && self && base->getSpecialOffers(self->getType()) == self) return true;
        QUV_LOG_ERROR("SpecialOffers: the handle is not an offer manager of the current star base\n");
        debugPrintLuaTraceback(L);
        return false;
    }
};

namespace {

using O = gameAPI::SpecialOffers;
using Offer = O::OfferInfo;
namespace held = gameAPI::held_offer;

constexpr char kNoText[] = "";
template <auto Field, auto Fallback>
constexpr auto checked = lua::fieldOf<&held::checked, Field, Fallback>;

// A flag of the offer held; false, quietly, without one.
template <bool Offer::*Flag>
constexpr auto flag = lua::fieldOf<&O::getOffer, Flag, false>;

template <auto Field, auto Fallback>
constexpr auto fortuneField = lua::fieldOf<&held::fortuneItem, Field, Fallback>;

template <uint32_t Offer::*Field>
constexpr auto buildingField = lua::as<int32_t(O&), checked<Field, 0>>;

template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method offerMethod = lua::guarded<O, F, Fallback>;

void describeSpecialOffers(LuaMethodTable& t) {
    using FI = O::FortuneItem;
    using JW = O::JackpotWinner;
    t.add("getOfferTimeLeft", offerMethod<&O::getOfferTimeLeft>);
    t.add("getOfferDuration", offerMethod<&held::duration>);
    t.add("needShowTimer", offerMethod<&held::needShowTimer>);
    t.add("isOfferActive", offerMethod<&O::isOfferActive>);
    t.add("isPlayerSee", offerMethod<flag<&Offer::isPlayerSee>>);
    t.add("isNeedPlayerRepeatSee", offerMethod<flag<&Offer::needPlayerRepeatSee>>);
    t.add("isNeedShowVideo", offerMethod<&held::needShowVideo>);
    t.add("onNewSpecialOffer", offerMethod<&O::onNewSpecialOffer>);
    t.add("getPurchaseType", offerMethod<&held::purchaseType>);
    t.add("crystalsCountForBuy", offerMethod<&held::crystalsForBuy>);
    t.add("getInAppProductName", offerMethod<&held::inAppProductName>);
    t.add("isPriceOnButton", offerMethod<flag<&Offer::isPriceOnButton>>);
    t.add("setPlayerSee", offerMethod<&O::setPlayerSee>);
    t.add("setPlayerRepeatSee", offerMethod<&O::setPlayerRepeatSee>);
    t.add("getButtonMaterial", offerMethod<&held::buttonMaterial>);
    t.add("getBackgroundMaterial", offerMethod<&held::backgroundMaterial>);
    t.add("getShopImageMaterial", offerMethod<&held::shopImageMaterial>);
    t.add("getProfitability", offerMethod<checked<&Offer::profitability, kNoText>>);
    t.add("startPurchase", offerMethod<&O::startPurchase>);
    t.add("getPurchase", offerMethod<&held::purchase>);
    t.add("getPurchaseV2", offerMethod<&held::purchaseV2>);
    t.add("getPurchaseCrystals", offerMethod<&held::purchaseCrystals>);
    t.add("getPurchaseCrystalsV2", offerMethod<&held::purchaseCrystalsV2>);
    t.add("getPurchaseFreeCrystalsV2", offerMethod<&held::purchaseFreeCrystalsV2>);
    t.add("getPurchaseBonusPercentV2", offerMethod<&held::purchaseBonusPercentV2>);
    t.add("getPurchaseProfitabilityV2", offerMethod<&held::purchaseProfitabilityV2>);
    t.add("getOfferName", offerMethod<&held::name>);
    t.add("requestCrystalsPrice", offerMethod<&O::requestCrystalsPrice>);
    t.add("getDiscountBackgroundType", offerMethod<&held::discountBackgroundType>);
    t.add("getFortuneApplyType", offerMethod<checked<&Offer::fortuneApplyType, O::numFortuneApplyType>>);
    t.add("getFortuneItemsNum", offerMethod<&held::fortuneItemsCount>);
    t.add("getFortuneItemType", offerMethod<fortuneField<&FI::type, O::numSyncActionTypes>>);
    t.add("getFortuneItemResourceType", offerMethod<fortuneField<&FI::resourceType, 3>>);
    t.add("getFortuneItemCount", offerMethod<fortuneField<&FI::count, 0>>);
    t.add("getFortuneItemModuleTier", offerMethod<fortuneField<&FI::moduleTier, 3>>);
    t.add("getJackpotWinnersNum", offerMethod<&held::jackpotWinnersCount>);
    t.add("getJackpotWinnerName", offerMethod<lua::fieldOf<&held::jackpotWinner, &JW::name, kNoText>>);
    t.add("getJackpotWinnerId", offerMethod<lua::fieldOf<&held::jackpotWinner, &JW::id, kNoText>>);
    t.add("getJackpotWinnerTimestamp", offerMethod<lua::fieldOf<&held::jackpotWinner, &JW::timestamp, 0>>);
    t.add("getJackpotWinnerRewardValue", offerMethod<&held::jackpotWinnerReward>);
    t.add("getMonetizerName", offerMethod<checked<&Offer::monetizerName, kNoText>>);
    t.add("getMonetizerDescription", offerMethod<checked<&Offer::monetizerDescription, kNoText>>);
    t.add("getMonetizerGuideline", offerMethod<checked<&Offer::monetizerGuideline, kNoText>>);
    t.add("getMonetizerCrystalsReward", offerMethod<&held::monetizerCrystalsReward>);
    t.add("getBuildingsBuildingUID", offerMethod<buildingField<&Offer::buildingUid>>);
    t.add("getBuildingsBuildingLevel", offerMethod<buildingField<&Offer::buildingLevel>>);
    t.add("getBuildingsDiscountPercent", offerMethod<buildingField<&Offer::buildingDiscountPercent>>);
    t.add("cancelOffer", offerMethod<&O::cancelOffer>);
    t.add("isAdSee", offerMethod<checked<&Offer::isAdSee, false>>);
    t.add("setAdSee", offerMethod<&O::setAdSee>);
    t.add("getOfferKey", offerMethod<checked<&Offer::key, kNoText>>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpecialOffers, "SpecialOffers", void, describeSpecialOffers)
