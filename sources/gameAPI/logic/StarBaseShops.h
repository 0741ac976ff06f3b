#pragma once
// What the player buys and holds beside the base's storages: the cards and credits
// shops, the two premium advisors, mini boosts, resources without storage, the shield,
// surfaces, video ads, the authorization offer and the seven special-offer managers.
// The base holds one and loads it from the star-base answer in two steps: the prices
// before the buildings, which read them, and the offers after.

#include <cstdint>
#include <memory>

#include "sources/gameAPI/logic/authorization/Authorization.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/gameAPI/logic/surfaces/Surfaces.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class SpecialOffers;
class BaseContext;
class StarBase;
struct BaseParts;

class Shops {
public:
    static constexpr int32_t kNumSpecialOffers = 7;

    // The shops and offers act on this base.
    explicit Shops(BaseContext* starBase);
    ~Shops();
    Shops(const Shops&) = delete;
    Shops& operator=(const Shops&) = delete;

    // The mini boosts (a battle base's own ones too) and the advisors.
    void loadPrices(const game_logic::profile_data::ProfileData& profile, bool battle);
    // The shield, surfaces, resources without storage, the special offers (set up on the
    // own base only) and the authorization offer (the plain own base only).
    void loadOffers(const game_logic::profile_data::ProfileData& profile, bool own, bool eventOwnMode);
    // Enters the shops' parts in the base's list of parts.
    void listParts(BaseParts& parts);

private:
    // The base answers its parts' question for an offer manager from here.
    friend class StarBase;
    // The special-offer manager of an offer kind (0-6); null outside them.
    SpecialOffers* getSpecialOffers(int32_t type) const;

    BaseContext* mStarBase;
    Shield mShield;
    PremiumAdvisor mPremiumAdvisor;
    PremiumAdvisor mSpecialAdvisor;
    MiniBoosts mMiniBoosts;
    ResourceWS mResourceWS;
    CardsShop mCardsShop;
    CreditsShop mCreditsShop;
    Surfaces mSurfaces;
    VideoAds mVideoAds;
    Authorization mAuthorization;
    std::unique_ptr<SpecialOffers> mSpecialOffers[kNumSpecialOffers];
};

}  // namespace gameAPI
