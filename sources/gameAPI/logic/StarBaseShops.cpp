#include "sources/gameAPI/logic/StarBaseShops.h"

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"

namespace gameAPI {

Shops::Shops(BaseContext* starBase)
    : mStarBase(starBase),
      mPremiumAdvisor(starBase, PremiumAdvisor::atPremium),
      mSpecialAdvisor(starBase, PremiumAdvisor::atSpecial),
      mResourceWS(starBase),
      mCardsShop(starBase),
      mCreditsShop(starBase),
      mSurfaces(starBase),
      mAuthorization(starBase) {}

Shops::~Shops() = default;

void Shops::loadPrices(const game_logic::profile_data::ProfileData& profile, bool battle) {
    mMiniBoosts.load(profile.mini_boosts(), battle ? &profile.attack_mode_data().mini_boosts() : nullptr);
    mPremiumAdvisor.load(profile.advisers().premium_adviser());
    mSpecialAdvisor.load(profile.advisers().special_adviser());
}

void Shops::loadOffers(const game_logic::profile_data::ProfileData& profile, bool own, bool eventOwnMode) {
    mShield.clear();
    mShield.load(profile.shields());
    mSurfaces.load(profile.star_base());

    for (int32_t type = 0; type < SpecialOffers::SOT_END; ++type)
        mSpecialOffers[type] = std::make_unique<SpecialOffers>(mStarBase, type);
    if (own) {
        mSpecialOffers[SpecialOffers::SOT_CRYSTALS_DISCOUNT]->setupOfferDiscount(profile.special_offer_discount());
        mSpecialOffers[SpecialOffers::SOT_CONSTRUCTOR]->setupOffer(profile.special_offer());
        mSpecialOffers[SpecialOffers::SOT_WHELL_OF_FORTUNE]->setupOfferFortune(profile.special_offer_fortune());
        mSpecialOffers[SpecialOffers::SOT_MONETIZER]->setupOfferMonetizer(profile.special_offer_monetizer());
        mSpecialOffers[SpecialOffers::SOT_BUILDINGS]->setupOfferBuildingFinishNow(profile.special_offer_buildings());
        mSpecialOffers[SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2]->setupOfferDiscountV2(
            profile.special_offer_crystals_discount());
    }

    mResourceWS.load(profile.resources_without_storage());
    if (own && !eventOwnMode && profile.has_authorization_special_offer())
        mAuthorization.load(profile.authorization_special_offer());
}

void Shops::listParts(BaseParts& parts) {
    parts.shield = &mShield;
    parts.premiumAdvisor = &mPremiumAdvisor;
    parts.specialAdvisor = &mSpecialAdvisor;
    parts.miniBoosts = &mMiniBoosts;
    parts.resourceWS = &mResourceWS;
    parts.cardsShop = &mCardsShop;
    parts.creditsShop = &mCreditsShop;
    parts.surfaces = &mSurfaces;
    parts.videoAds = &mVideoAds;
    parts.authorization = &mAuthorization;
}

SpecialOffers* Shops::getSpecialOffers(int32_t type) const {
    return type >= 0 && type < SpecialOffers::SOT_END ? mSpecialOffers[type].get() : nullptr;
}

}  // namespace gameAPI
